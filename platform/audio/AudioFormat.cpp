/*
 * Builds PCM formats with consistent derived fields and tests whether the mixer can play a given
 * format.
 */
#include "platform/audio/AudioFormat.h"

namespace pl {

AudioFormat AudioFormat::Pcm(uint32_t rate, int channels, int bits)
{
    AudioFormat f;
    f.formatTag = kPcm;
    f.channels = static_cast<uint16_t>(channels);
    f.samplesPerSec = rate;
    f.bitsPerSample = static_cast<uint16_t>(bits);
    // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes a block, so 22050 Hz makes 88200 bytes per
    // second.
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

bool AudioFormat::IsPlayable() const
{
    return formatTag == kPcm && (channels == 1 || channels == 2) &&
           (bitsPerSample == 8 || bitsPerSample == 16) && blockAlign == channels * bitsPerSample / 8 &&
           samplesPerSec >= kMinRate && samplesPerSec <= kMaxRate;
}

} // namespace pl
