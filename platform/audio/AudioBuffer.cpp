/*
 * Controls one voice of the software mixer: its cursor, play state, volume, pan, frequency and
 * sample bytes. The setters check their arguments, then change the shared MixVoice under the
 * core's mutex; size, format and flags are read without it. Play, Stop and SetCurrentPosition also
 * advance the voice's generation when they change playback, while Write replaces the whole byte
 * vector instead of editing it.
 */
#include "platform/audio/AudioBuffer.h"

#include "platform/audio/AudioBuffer3D.h"
#include "platform/audio/AudioGain.h"
#include "platform/audio/AudioMixerCore.h"

#include <cstring>
#include <new>

namespace pl {

AudioBuffer::AudioBuffer(std::shared_ptr<AudioMixerCore> core, std::shared_ptr<MixVoice> voice)
    : core_(std::move(core)), voice_(std::move(voice))
{
    // The 3D part works on this same voice and lives no longer than the buffer, so a pointer from
    // Get3D must not outlast it.
    if (voice_->flags & kAudioBufferCtrl3D)
        part3D_.reset(new AudioBuffer3D(core_, voice_));
}

AudioBuffer::~AudioBuffer()
{
    core_->Remove(voice_.get());
}

AudioResult AudioBuffer::Play(uint32_t flags)
{
    std::lock_guard<std::mutex> lock(core_->mutex);
    MixVoice& v = *voice_;
    v.looping = (flags & kAudioPlayLooping) != 0;
    // Play on a playing buffer changes the looping flag alone: cursor, generation and deferred 3D
    // settings stay as they are.
    if (!v.playing) {
        // Nothing of a stopped buffer is heard yet: its deferred 3D
        // settings need not wait for the next commit.
        if (v.pendingChanged) {
            v.applied = v.pending;
            v.pendingChanged = false;
        }
        v.playing = true;
        ++v.generation;
    }
    return AudioResult::Ok;
}

AudioResult AudioBuffer::Stop()
{
    std::lock_guard<std::mutex> lock(core_->mutex);
    // The cursor is left alone, and stopping a stopped buffer does not advance the generation.
    if (voice_->playing) {
        voice_->playing = false;
        ++voice_->generation;
    }
    return AudioResult::Ok;
}

AudioResult AudioBuffer::SetCurrentPosition(uint32_t byte)
{
    std::lock_guard<std::mutex> lock(core_->mutex);
    MixVoice& v = *voice_;
    if (byte >= v.size)
        return AudioResult::InvalidParam;
    // The cursor counts whole sample blocks in its upper 32 bits, with the fraction below. With
    // 4-byte blocks, byte 10 becomes block 2, and GetCurrentPosition then returns 8.
    v.position = static_cast<uint64_t>(byte / v.format.blockAlign) << 32;
    ++v.generation;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::GetCurrentPosition(uint32_t* playByte) const
{
    if (!playByte)
        return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(core_->mutex);
    *playByte = static_cast<uint32_t>(voice_->position >> 32) * voice_->format.blockAlign;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::GetStatus(uint32_t* status) const
{
    if (!status)
        return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(core_->mutex);
    *status = 0;
    // Looping is reported only while playing; a stopped buffer gives 0 even if it was last played
    // looping.
    if (voice_->playing)
        *status = kAudioStatusPlaying | (voice_->looping ? kAudioStatusLooping : 0u);
    return AudioResult::Ok;
}

AudioResult AudioBuffer::SetVolume(long volume)
{
    if (!(voice_->flags & kAudioBufferCtrlVolume))
        return AudioResult::ControlUnavailable;
    if (volume < kAudioVolumeMin || volume > kAudioVolumeMax)
        return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(core_->mutex);
    voice_->volume = volume;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::GetVolume(long* volume) const
{
    if (!volume)
        return AudioResult::InvalidParam;
    if (!(voice_->flags & kAudioBufferCtrlVolume))
        return AudioResult::ControlUnavailable;
    std::lock_guard<std::mutex> lock(core_->mutex);
    *volume = voice_->volume;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::SetPan(long pan)
{
    if (!(voice_->flags & kAudioBufferCtrlPan))
        return AudioResult::ControlUnavailable;
    if (pan < kAudioPanLeft || pan > kAudioPanRight)
        return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(core_->mutex);
    voice_->pan = pan;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::GetPan(long* pan) const
{
    if (!pan)
        return AudioResult::InvalidParam;
    if (!(voice_->flags & kAudioBufferCtrlPan))
        return AudioResult::ControlUnavailable;
    std::lock_guard<std::mutex> lock(core_->mutex);
    *pan = voice_->pan;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::SetFrequency(uint32_t frequency)
{
    if (!(voice_->flags & kAudioBufferCtrlFrequency))
        return AudioResult::ControlUnavailable;
    // 0 skips the range check and is stored as it is; GetFrequency then returns the format's own
    // rate.
    if (frequency != 0 && (frequency < AudioFormat::kMinRate || frequency > AudioFormat::kMaxRate))
        return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(core_->mutex);
    voice_->frequency = frequency;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::GetFrequency(uint32_t* frequency) const
{
    if (!frequency)
        return AudioResult::InvalidParam;
    if (!(voice_->flags & kAudioBufferCtrlFrequency))
        return AudioResult::ControlUnavailable;
    std::lock_guard<std::mutex> lock(core_->mutex);
    *frequency = voice_->frequency ? voice_->frequency : voice_->format.samplesPerSec;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::Write(uint32_t offset, const void* data, uint32_t bytes)
{
    const uint32_t size = voice_->size;
    // A write may wrap but not exceed the buffer, so it never overwrites its own start. These
    // checks come before the one for zero bytes: an empty write with null data or an offset at the
    // end still fails.
    if (!data || offset >= size || bytes > size)
        return AudioResult::InvalidParam;
    if (bytes == 0)
        return AudioResult::Ok;
    std::shared_ptr<const std::vector<uint8_t>> old;
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        old = voice_->store->bytes;
    }
    // The mixer may be reading the old bytes: change a copy and publish it.
    std::shared_ptr<std::vector<uint8_t>> fresh;
    try {
        fresh = std::make_shared<std::vector<uint8_t>>(*old);
    } catch (const std::bad_alloc&) {
        // Nothing has been published yet, so the buffer keeps its old bytes.
        return AudioResult::OutOfMemory;
    }
    const uint8_t* src = static_cast<const uint8_t*>(data);
    // Comparing with size - offset avoids an overflow of offset + bytes. With size 100, offset 90
    // and 30 bytes, 10 go to 90..99 and 20 to 0..19.
    const uint32_t first = bytes < size - offset ? bytes : size - offset;
    memcpy(fresh->data() + offset, src, first);
    memcpy(fresh->data(), src + first, bytes - first);
    std::lock_guard<std::mutex> lock(core_->mutex);
    // Replacing the pointer in the shared store shows the write to duplicates too. old still holds
    // the previous bytes, so this assignment does not free them under the mutex.
    voice_->store->bytes = std::move(fresh);
    return AudioResult::Ok;
}

AudioResult AudioBuffer::Restore()
{
    return AudioResult::Ok;
}

uint32_t AudioBuffer::GetSize() const
{
    return voice_->size;
}

const AudioFormat& AudioBuffer::GetFormat() const
{
    return voice_->format;
}

uint32_t AudioBuffer::GetFlags() const
{
    return voice_->flags;
}

} // namespace pl
