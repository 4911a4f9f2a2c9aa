/*
 * Plays CD tracks as mixer buffers: Start loads the file if it is not the one already held,
 * rewinds the buffer and plays it without looping. Poll compares the started flag with the
 * buffer's status to notice the end, so it has to be called regularly. Loading checks the format
 * and size before any memory is taken for the sound.
 */
#include "platform/cdaudio/CdMixerOutput.h"

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioMixer.h"
#include "platform/sys/Log.h"
#include "platform/sys/Path.h"

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace pl {
namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

CdMixerOutput::~CdMixerOutput()
{
    Stop();
    // A player that outlives this output must not reach it.
    if (CdAudio::GetOutput() == this)
        CdAudio::SetOutput(nullptr);
}

bool CdMixerOutput::Start(const char* path)
{
    Stop();
    if (!path || !m_mixer)
        return false;
    // The path is cleared before loading and set only after success, so a failed load is never
    // taken for the held track on the next Start.
    if (!m_buffer || m_path != path) {
        m_buffer.reset();
        m_path.clear();
        if (!Load(path))
            return false;
        m_path = path;
    }
    if (m_buffer->SetCurrentPosition(0) != AudioResult::Ok || m_buffer->Play(0) != AudioResult::Ok)
        return false;
    m_started = true;
    return true;
}

bool CdMixerOutput::Load(const char* path)
{
    std::unique_ptr<FILE, FileCloser> file(FOpen(path, "rb"));
    WavPcm pcm;
    // This text stands for a file that did not open, as FindWavPcm is then not called to set its
    // own.
    std::string error = "cannot be opened";
    if (!file || !FindWavPcm(file.get(), &pcm, &error)) {
        Log("CD audio: %s: %s", path, error.c_str());
        return false;
    }
    AudioBufferDesc desc;
    desc.flags = kAudioBufferStatic | kAudioBufferCtrlVolume;
    desc.format = AudioFormat::Pcm(pcm.rate, pcm.channels, pcm.bits);
    // The file's frame size must equal the one computed for the mixer's format, or the samples
    // would be read at the wrong stride.
    if (!desc.format.IsPlayable() || pcm.blockAlign != desc.format.blockAlign) {
        Log("CD audio: %s: %u Hz, %u channels of %u bits cannot be played", path, unsigned(pcm.rate),
            unsigned(pcm.channels), unsigned(pcm.bits));
        return false;
    }
    // Whole sample frames only.
    const uint32_t bytes = pcm.dataBytes - pcm.dataBytes % desc.format.blockAlign;
    // Tested on the size rounded down to whole frames, before the allocation, so a huge data chunk
    // costs no memory.
    if (bytes < kAudioBufferMinBytes || bytes > kAudioBufferMaxBytes) {
        Log("CD audio: %s: %u bytes of sound cannot be played", path, unsigned(pcm.dataBytes));
        return false;
    }
    std::vector<uint8_t> data;
    try {
        data.resize(bytes);
    } catch (const std::bad_alloc&) {
        Log("CD audio: %s: no memory for %u bytes of sound", path, unsigned(bytes));
        return false;
    }
    if (std::fseek(file.get(), pcm.dataOffset, SEEK_SET) != 0 || std::fread(data.data(), 1, bytes, file.get()) != bytes) {
        Log("CD audio: %s: cannot be read", path);
        return false;
    }
    desc.bytes = bytes;
    desc.data = data.data();
    const AudioResult made = m_mixer->CreateBuffer(desc, &m_buffer);
    if (made != AudioResult::Ok) {
        Log("CD audio: %s: the mixer takes no buffer (%s)", path, AudioResultName(made));
        m_buffer.reset();
        return false;
    }
    return true;
}

void CdMixerOutput::Stop()
{
    if (m_buffer)
        m_buffer->Stop();
    m_started = false;
}

bool CdMixerOutput::IsPlaying() const
{
    uint32_t status = 0;
    // A missing buffer or a failed status query counts as not playing, which Poll then takes for
    // the track's end.
    return m_buffer && m_buffer->GetStatus(&status) == AudioResult::Ok && (status & kAudioStatusPlaying);
}

void CdMixerOutput::Poll()
{
    // The flag is cleared first, so each start reports at most one end. Stop clears it too, so a
    // track stopped on request reports none.
    if (m_started && !IsPlaying()) {
        m_started = false;
        CdAudio::Finished();
    }
}

} // namespace pl
