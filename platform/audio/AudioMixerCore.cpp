/*
 * Mixes the playing voices block by block and runs the sink and thread that carry the result out.
 * Each block copies the shared state under the mutex, works on the copy, then writes the cursors
 * back under the mutex again. Output control is serialised by its own mutex, and the mixer thread
 * is joined before its sink is closed or reopened. The thread feeds the sink as room appears;
 * without a thread, RenderToSink does so on request.
 */
#include "platform/audio/AudioMixerCore.h"

#include "platform/audio/AudioBuffer.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

namespace pl {

void AudioMixerCore::Render(int16_t* out, int frames)
{
    // Process reads a null out as a request to advance only.
    assert(out);
    Process(out, frames);
}

void AudioMixerCore::Advance(int frames)
{
    Process(nullptr, frames);
}

// Locks renderMutex first and mutex inside it, twice and briefly. A caller that already holds
// mutex would deadlock.
void AudioMixerCore::Process(int16_t* out, int frames)
{
    std::lock_guard<std::mutex> render(renderMutex);
    takes_.clear();
    long master = 0;
    AudioListenerParams ear;
    int outRate = 1;
    {
        // The bounded part: a copy of what this block needs.
        std::lock_guard<std::mutex> lock(mutex);
        master = masterVolume;
        ear = listener;
        outRate = rate;
        for (const std::shared_ptr<MixVoice>& v : voices) {
            if (!v->playing)
                continue;
            // The take holds references to the voice and its bytes, so both survive the block even
            // if the game removes the buffer or swaps its samples meanwhile.
            takes_.push_back(Take{v, v->store->bytes, v->position, v->generation, v->looping, v->volume, v->pan,
                                  v->frequency, v->applied, false});
        }
    }

    // Voices add to the mix, so it must start at zero; two floats per frame.
    if (out)
        mix_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    const float masterGain = VolumeToGain(master);
    for (Take& t : takes_) {
        MixVoice& v = *t.voice;
        const float gain = VolumeToGain(t.volume) * masterGain;
        const bool placed = (v.flags & kAudioBufferCtrl3D) && t.params.mode != kAudio3DDisable;
        float left = gain;
        float right = gain;
        float pitch = 1.0f;
        if (placed) {
            const AudioLevel3D level = Compute3DLevel(t.params, ear, (v.flags & kAudioBufferMute3DAtMax) != 0);
            left *= level.gain * level.left;
            right *= level.gain * level.right;
            pitch = level.pitch;
        } else {
            float pl = 1.0f, pr = 1.0f;
            PanToGains(t.pan, &pl, &pr);
            left *= pl;
            right *= pr;
        }
        const double hz = static_cast<double>(t.frequency ? t.frequency : v.format.samplesPerSec) * pitch;
        // Source frames per output frame in 32.32 fixed point: 22050 Hz into 44100 Hz gives 0.5,
        // stored as 2147483648.
        const uint64_t step = static_cast<uint64_t>(hz / outRate * 4294967296.0);
        // Ramp from the last gains only if the voice has played on undisturbed. After a restart or
        // a jump it begins at its new gains, not at a stale level.
        const bool carryOn = v.hasLast && v.lastGeneration == t.generation;
        const float left0 = carryOn ? v.lastLeft : left;
        const float right0 = carryOn ? v.lastRight : right;
        const uint32_t length = t.bytes ? v.frames : 0;
        if (out)
            t.ended = !MixVoiceBlock(t.bytes ? t.bytes->data() : nullptr, v.format, length, t.looping, &t.position,
                                     step, left0, right0, left, right, placed, mix_.data(), frames);
        else
            t.ended = !AdvanceVoiceBlock(length, t.looping, &t.position, step, frames);
        v.lastLeft = left;
        v.lastRight = right;
        v.lastGeneration = t.generation;
        // A voice that ran out must not ramp from its old gains when played again.
        v.hasLast = !t.ended;
    }

    {
        std::lock_guard<std::mutex> lock(mutex);
        // A changed generation means the game's cursor and playing state are newer than this
        // block's. Skipping the voice keeps a sound restarted during the mix from being moved back
        // or stopped.
        for (const Take& t : takes_) {
            MixVoice& v = *t.voice;
            if (v.generation != t.generation)
                continue;  // moved or stopped by the game meanwhile
            v.position = t.position;
            if (t.ended)
                v.playing = false;
        }
    }
    // Drops the references after mutex is released, so freeing a removed voice or replaced samples
    // does not hold up the game thread on it.
    takes_.clear();

    if (!out)
        return;
    for (size_t i = 0; i < mix_.size(); ++i) {
        // Loud sums saturate instead of wrapping: 1.5 would be 49152 and becomes 32767, while -0.5
        // gives -16384.
        const float s = std::clamp(mix_[i] * 32768.0f, -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(s));
    }
}

void AudioMixerCore::CommitDeferred()
{
    // One lock spans the listener and all voices, so a block sees either none of the deferred
    // changes or all of them.
    std::lock_guard<std::mutex> lock(mutex);
    if (listenerChanged) {
        listener = listenerPending;
        listenerChanged = false;
    }
    for (const std::shared_ptr<MixVoice>& v : voices) {
        if (v->pendingChanged) {
            v->applied = v->pending;
            v->pendingChanged = false;
        }
    }
}

// Constant time through the slot. With five voices, removing slot 1 moves the voice of slot 4
// there and renumbers it to 1.
void AudioMixerCore::Remove(const MixVoice* voice)
{
    std::lock_guard<std::mutex> lock(mutex);
    const size_t i = voice->slot;
    if (i >= voices.size() || voices[i].get() != voice)
        return; // not one of this mixer's
    // The last voice takes its place, as it always has: the mixing order
    // stays what it was.
    if (i + 1 != voices.size()) {
        voices[i] = std::move(voices.back());
        voices[i]->slot = i;
    }
    voices.pop_back();
}

bool AudioMixerCore::StartOutput(std::unique_ptr<AudioSink>& sink, bool threaded, int outRate)
{
    std::lock_guard<std::mutex> control(controlMutex_);
    if (sink_ || !sink || !sink->Open(outRate))
        return false;
    sink_ = std::move(sink);
    threaded_ = threaded;
    {
        // The rate is set before the thread starts, because RunThread reads it only once.
        std::lock_guard<std::mutex> lock(mutex);
        rate = outRate;
        open = true;
    }
    if (threaded_)
        StartThread();
    return true;
}

void AudioMixerCore::StopOutput()
{
    std::lock_guard<std::mutex> control(controlMutex_);
    if (!sink_)
        return;
    // The thread uses the sink without controlMutex_, so it must have ended before the sink is
    // closed.
    StopThread();
    sink_->Close();
    sink_.reset();
    std::lock_guard<std::mutex> lock(mutex);
    open = false;
}

bool AudioMixerCore::SetRate(int outRate)
{
    std::lock_guard<std::mutex> control(controlMutex_);
    if (!sink_)
        return false;
    int old = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        old = rate;
    }
    if (old == outRate)
        return true;
    // The mutex is free again here: the thread needs it to finish its block, and joining while
    // holding it would deadlock. The restart below also makes the thread read the new rate.
    StopThread();
    const bool ok = sink_->Open(outRate);
    if (!ok)
        sink_->Open(old);
    {
        std::lock_guard<std::mutex> lock(mutex);
        rate = ok ? outRate : old;
    }
    if (threaded_)
        StartThread();
    return ok;
}

bool AudioMixerCore::RenderToSink(int frames)
{
    std::lock_guard<std::mutex> control(controlMutex_);
    if (!sink_ || threaded_ || frames < 0)
        return false;
    std::vector<int16_t> block(static_cast<size_t>(kBlock) * 2);
    // Splits the request into blocks: 600 frames are mixed as 256, 256 and 88.
    while (frames > 0) {
        const int n = std::min(frames, kBlock);
        Render(block.data(), n);
        sink_->Write(block.data(), n);
        frames -= n;
    }
    return true;
}

const char* AudioMixerCore::SinkName() const
{
    return sink_ ? sink_->Name() : "";
}

void AudioMixerCore::StartThread()
{
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        // Still true from the last StopThread; left so, the new thread would end at once.
        stop_ = false;
    }
    thread_ = std::thread(&AudioMixerCore::RunThread, this);
}

void AudioMixerCore::StopThread()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AudioMixerCore::RunThread()
{
    // The sink belongs to this thread while it runs: the control side stops
    // the thread before it touches the sink again.
    std::vector<int16_t> block(static_cast<size_t>(kBlock) * 2);  // silence unless heard
    const bool heard = sink_->Heard();
    int outRate = 1;
    {
        std::lock_guard<std::mutex> lock(mutex);
        outRate = rate;
    }
    // An output nobody hears is moved on a few blocks at a wake-up (about
    // kUnheardStepMs, well within a paced sink's lead) instead of one: the
    // play cursors still end sounds in time, and the thread wakes two to
    // five times less often.
    const int blocks = heard ? 1 : std::max(1, static_cast<int>(int64_t(outRate) * kUnheardStepMs / 1000 / kBlock));
    const int step = blocks * kBlock;
    const long longestWaitUs = heard ? 10000L : kUnheardStepMs * 1000L;
    std::unique_lock<std::mutex> wake(wakeMutex_);
    while (!stop_) {
        // Released while mixing, so StopThread can set the flag without waiting for a block.
        wake.unlock();
        const int room = sink_->Room();
        long waitUs = 0;
        if (room >= step) {
            for (int n = 0; n < blocks; ++n) {
                if (heard)
                    Render(block.data(), kBlock);
                else
                    Advance(kBlock);
                sink_->Write(block.data(), kBlock);
            }
        } else {
            // Time until the missing frames have played: room 100 of 256 at 44100 Hz waits about
            // 3.5 ms. The lower limit of 1 ms keeps the loop from spinning.
            waitUs = static_cast<long>((step - room) * 1000000LL / outRate);
            waitUs = std::clamp(waitUs, 1000L, longestWaitUs);
        }
        wake.lock();
        // After a write there is no wait, so the loop goes on until the sink lacks room for a
        // step. The predicate catches a stop set before the wait began.
        if (waitUs > 0)
            wake_.wait_for(wake, std::chrono::microseconds(waitUs), [this] { return stop_; });
    }
}

} // namespace pl
