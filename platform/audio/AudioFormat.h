#pragma once
#include <cstdint>

namespace pl {

// A PCM wave format, field for field as RIFF files store it.
struct AudioFormat {
    uint16_t formatTag = 1;  // 1: PCM
    uint16_t channels = 2;
    uint32_t samplesPerSec = 22050;
    uint32_t avgBytesPerSec = 88200;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;

    static constexpr uint16_t kPcm = 1;
    static constexpr uint32_t kMinRate = 100;     // the range of buffer frequencies
    static constexpr uint32_t kMaxRate = 100000;

    // A consistent PCM format.
    static AudioFormat Pcm(uint32_t rate, int channels, int bits);

    // What the mixer plays: PCM with 1 or 2 channels of 8 (unsigned) or 16
    // (signed) bits, a block of one sample per channel, a rate in
    // kMinRate..kMaxRate. The bytes-per-second field is not used.
    bool IsPlayable() const;
};

} // namespace pl
