/*
 * Opens and closes the output and makes the buffers that play into it, all on one shared core.
 * Open picks a sink and hands it to the core; the create calls need an open output, fill in a
 * voice and add it to the core's list, from which the mixing code reads it. Each handle gets a
 * reference to the core, so the state outlives the mixer while buffers remain.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioBuffer3D.h"
#include "platform/audio/AudioMixerCore.h"
#include "platform/sys/Log.h"

#include <cstring>
#include <new>

namespace pl {

AudioMixer::AudioMixer() : core_(std::make_shared<AudioMixerCore>()) {}

AudioMixer::~AudioMixer()
{
    Close();
}

AudioResult AudioMixer::Open(const AudioOutput& output)
{
    // StartOutput refuses while a sink is in place, so the old one goes first. A bad rate
    // therefore also leaves the mixer closed.
    Close();
    const int rate = output.rate;
    if (rate < 8000 || rate > 192000)
        return AudioResult::InvalidParam;
    std::unique_ptr<AudioSink> sink;
    switch (output.kind) {
    case AudioOutput::Sdl: sink = MakeSdlAudioSink(); break;
    case AudioOutput::Null: sink = MakeNullAudioSink(output.threaded); break;
    case AudioOutput::WavFile: sink = MakeWavFileAudioSink(output.path, output.threaded); break;
    }
    // The core takes the sink only on success; after a failure it is still ours, and the log line
    // below can ask it for its error.
    if (core_->StartOutput(sink, output.threaded, rate))
        return AudioResult::Ok;
    Log("Audio: cannot open the %s output (%s)", sink->Name(), sink->Error().c_str());
    if (output.kind != AudioOutput::Sdl)
        return AudioResult::Failed;
    // No sound card: the game goes on, silently, at the pace of one.
    std::unique_ptr<AudioSink> silent = MakeNullAudioSink(output.threaded);
    return core_->StartOutput(silent, output.threaded, rate) ? AudioResult::Ok : AudioResult::Failed;
}

void AudioMixer::Close()
{
    core_->StopOutput();
}

bool AudioMixer::IsOpen() const
{
    std::lock_guard<std::mutex> lock(core_->mutex);
    return core_->open;
}

AudioResult AudioMixer::GetCaps(AudioCaps* caps) const
{
    if (!caps)
        return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(core_->mutex);
    if (!core_->open)
        return AudioResult::Uninitialized;
    int playing = 0;
    for (const std::shared_ptr<MixVoice>& v : core_->voices)
        playing += v->playing;
    // Counts playing voices, not existing ones: 10 playing give 246 free, 300 give 0 rather than a
    // negative number.
    caps->freeMixingBuffers = playing < kVoices ? kVoices - playing : 0;
    caps->free3DBuffers = caps->freeMixingBuffers;
    return AudioResult::Ok;
}

AudioResult AudioMixer::CreatePrimaryBuffer(bool with3D, std::unique_ptr<AudioPrimary>* out)
{
    if (!out)
        return AudioResult::InvalidParam;
    // Cleared before the other checks, so a failed call leaves the caller with null and not with
    // an earlier buffer.
    out->reset();
    if (!IsOpen())
        return AudioResult::Uninitialized;
    out->reset(new (std::nothrow) AudioPrimary(core_, with3D));
    return *out ? AudioResult::Ok : AudioResult::OutOfMemory;
}

AudioResult AudioMixer::CreateBuffer(const AudioBufferDesc& desc, std::unique_ptr<AudioBuffer>* out)
{
    if (!out)
        return AudioResult::InvalidParam;
    out->reset();
    if (!IsOpen())
        return AudioResult::Uninitialized;
    if (!desc.format.IsPlayable())
        return AudioResult::BadFormat;
    // The last test guarantees at least one whole frame.
    if (desc.bytes < kAudioBufferMinBytes || desc.bytes > kAudioBufferMaxBytes || desc.bytes < desc.format.blockAlign)
        return AudioResult::InvalidParam;
    // A placed voice takes its balance from its position and its pan is not read, so the two
    // controls exclude each other.
    if ((desc.flags & kAudioBufferCtrl3D) && (desc.flags & kAudioBufferCtrlPan))
        return AudioResult::InvalidParam;

    auto voice = std::make_shared<MixVoice>();
    auto store = std::make_shared<AudioStore>();
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    try {
        // Silence is the midpoint 0x80 for unsigned 8-bit samples and 0 for 16-bit ones. It is
        // what plays if the caller gives no data.
        bytes->assign(desc.bytes, desc.format.bitsPerSample == 8 ? 0x80 : 0x00);
    } catch (const std::bad_alloc&) {
        return AudioResult::OutOfMemory;
    }
    if (desc.data)
        memcpy(bytes->data(), desc.data, desc.bytes);
    store->bytes = std::move(bytes);
    voice->store = std::move(store);
    voice->format = desc.format;
    voice->flags = desc.flags;
    voice->size = desc.bytes;
    // A trailing partial frame is not played: 10 bytes in blocks of 4 make 2 frames, while size
    // stays 10.
    voice->frames = desc.bytes / desc.format.blockAlign;
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        // The slot must equal the voice's index, as Remove relies on it; number and insertion
        // therefore share one lock.
        voice->slot = core_->voices.size();
        core_->voices.push_back(voice);
    }
    out->reset(new AudioBuffer(core_, std::move(voice)));
    return AudioResult::Ok;
}

AudioResult AudioMixer::DuplicateBuffer(const AudioBuffer& original, std::unique_ptr<AudioBuffer>* out)
{
    if (!out)
        return AudioResult::InvalidParam;
    out->reset();
    if (!IsOpen())
        return AudioResult::Uninitialized;
    // A voice of another mixer is guarded by that mixer's mutex, not by the one locked below.
    if (original.core_ != core_)
        return AudioResult::InvalidParam;
    auto voice = std::make_shared<MixVoice>();
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        const MixVoice& from = *original.voice_;
        // Shares the store, not just its present bytes, so samples swapped into it later are heard
        // from both buffers.
        voice->store = from.store;
        voice->format = from.format;
        voice->flags = from.flags;
        voice->size = from.size;
        voice->frames = from.frames;
        // A duplicate starts stopped at the start, with the original's
        // settings.
        voice->volume = from.volume;
        voice->pan = from.pan;
        voice->frequency = from.frequency;
        voice->applied = from.applied;
        // Starts from the applied settings: deferred changes still waiting on the original are not
        // carried over.
        voice->pending = from.applied;
        voice->slot = core_->voices.size();
        core_->voices.push_back(voice);
    }
    out->reset(new AudioBuffer(core_, std::move(voice)));
    return AudioResult::Ok;
}

// Closing does not reset the rate, so this still gives the last one used.
int AudioMixer::GetOutputRate() const
{
    std::lock_guard<std::mutex> lock(core_->mutex);
    return core_->rate;
}

const char* AudioMixer::GetOutputName() const
{
    return core_->SinkName();
}

bool AudioMixer::Render(int frames)
{
    return core_->RenderToSink(frames);
}

} // namespace pl
