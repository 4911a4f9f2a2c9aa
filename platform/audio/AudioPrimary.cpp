/*
 * Passes output-wide settings to the mixer core: the format's rate reopens the sink, and the
 * master volume is stored for the next block to read. The listener exists only if asked for at
 * creation and shares the same core.
 */
#include "platform/audio/AudioPrimary.h"

#include "platform/audio/AudioGain.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixerCore.h"

namespace pl {

AudioPrimary::AudioPrimary(std::shared_ptr<AudioMixerCore> core, bool with3D) : core_(std::move(core))
{
    if (with3D)
        listener_.reset(new AudioListener(core_));
}

// Defined here, where AudioListener is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
AudioPrimary::~AudioPrimary() = default;

AudioResult AudioPrimary::SetFormat(const AudioFormat& format)
{
    if (!format.IsPlayable())
        return AudioResult::BadFormat;
    if (format.samplesPerSec < 8000 || format.samplesPerSec > 192000)
        return AudioResult::BadFormat;
    // Only the rate is passed on. Failed also covers a closed output.
    return core_->SetRate(static_cast<int>(format.samplesPerSec)) ? AudioResult::Ok : AudioResult::Failed;
}

AudioResult AudioPrimary::SetVolume(long volume)
{
    if (volume < kAudioVolumeMin || volume > kAudioVolumeMax)
        return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->masterVolume = volume;
    return AudioResult::Ok;
}

AudioResult AudioPrimary::GetVolume(long* volume) const
{
    if (!volume)
        return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(core_->mutex);
    *volume = core_->masterVolume;
    return AudioResult::Ok;
}

} // namespace pl
