/*
 * Adds one voice's PCM frames to a float stereo mix, resampled by linear interpolation, or only
 * moves its cursor when nothing needs to be heard. Both paths share a cursor whose high 32 bits
 * are the frame and low 32 bits the fraction, and both return false with the cursor at 0 once a
 * voice that does not loop has run out. They wrap and end at the same frame, so a voice can change
 * between them from block to block.
 */
#include "platform/audio/AudioMixerCore.h"

#include "platform/sys/ByteOrder.h"

namespace pl {

namespace {

// 2^-32, which scales the cursor's low 32 bits to a fraction of a frame.
constexpr float kFrac = 1.0f / 4294967296.0f;

// Brings both widths to about -1 to 1: 8-bit samples are unsigned around 128, so 192 gives 0.5,
// while 16-bit ones are signed, so 16384 gives 0.5.
template <int Bits> inline float Sample(const uint8_t* p)
{
    if (Bits == 8)
        return (static_cast<float>(p[0]) - 128.0f) * (1.0f / 128.0f);
    const int16_t s = static_cast<int16_t>(LoadLe16(p));
    return static_cast<float>(s) * (1.0f / 32768.0f);
}

template <int Bits, int Channels>
bool Mix(const uint8_t* bytes, uint32_t frames, bool looping, uint64_t* position, uint64_t step, float left0,
         float right0, float left1, float right1, bool downmix, float* mix, int count)
{
    constexpr int kBytes = Bits / 8;
    constexpr int kBlock = kBytes * Channels;
    const uint64_t end = static_cast<uint64_t>(frames) << 32;
    uint64_t pos = *position;
    // This must come before the modulo below, which would divide by zero for an empty voice.
    if (frames == 0 || (pos >= end && !looping)) {
        *position = 0;
        return false;
    }
    pos %= end;
    // The gains move in equal steps, added before use, so the last frame gets exactly the target:
    // 0 to 1 over 4 frames gives 0.25, 0.5, 0.75, 1. A next block starting from that target has no
    // jump.
    const float dl = (left1 - left0) / static_cast<float>(count);
    const float dr = (right1 - right0) / static_cast<float>(count);
    float gl = left0;
    float gr = right0;
    for (int i = 0; i < count; ++i) {
        const uint32_t at = static_cast<uint32_t>(pos >> 32);
        uint32_t next = at + 1;
        // The last frame blends into the first when looping; otherwise it blends with itself, so
        // nothing past the data is read.
        if (next >= frames)
            next = looping ? 0 : at;
        const float t = static_cast<float>(static_cast<uint32_t>(pos)) * kFrac;
        const uint8_t* a = bytes + static_cast<size_t>(at) * kBlock;
        const uint8_t* b = bytes + static_cast<size_t>(next) * kBlock;
        gl += dl;
        gr += dr;
        float l = Sample<Bits>(a);
        l += (Sample<Bits>(b) - l) * t;
        if (Channels == 1) {
            mix[2 * i] += l * gl;
            mix[2 * i + 1] += l * gr;
        } else {
            float r = Sample<Bits>(a + kBytes);
            r += (Sample<Bits>(b + kBytes) - r) * t;
            if (downmix) {
                const float m = (l + r) * 0.5f;
                mix[2 * i] += m * gl;
                mix[2 * i + 1] += m * gr;
            } else {
                mix[2 * i] += l * gl;
                mix[2 * i + 1] += r * gr;
            }
        }
        pos += step;
        if (pos >= end) {
            if (!looping) {
                *position = 0;
                return false;
            }
            // A modulo, since one step may be longer than the whole loop: 5 frames on in a 3-frame
            // loop lands 2 frames in.
            pos %= end;
        }
    }
    *position = pos;
    return true;
}

} // namespace

bool MixVoiceBlock(const uint8_t* bytes, const AudioFormat& format, uint32_t frames, bool looping,
                   uint64_t* position, uint64_t step, float left0, float right0, float left1, float right1,
                   bool downmix, float* mix, int count)
{
    if (format.bitsPerSample == 8)
        return format.channels == 1
                   ? Mix<8, 1>(bytes, frames, looping, position, step, left0, right0, left1, right1, downmix, mix, count)
                   : Mix<8, 2>(bytes, frames, looping, position, step, left0, right0, left1, right1, downmix, mix, count);
    return format.channels == 1
               ? Mix<16, 1>(bytes, frames, looping, position, step, left0, right0, left1, right1, downmix, mix, count)
               : Mix<16, 2>(bytes, frames, looping, position, step, left0, right0, left1, right1, downmix, mix, count);
}

bool AdvanceVoiceBlock(uint32_t frames, bool looping, uint64_t* position, uint64_t step, int count)
{
    const uint64_t end = static_cast<uint64_t>(frames) << 32;
    uint64_t pos = *position;
    if (frames == 0 || (pos >= end && !looping)) {
        *position = 0;
        return false;
    }
    pos %= end;
    // Frame by frame the cursor gains `step` and wraps at the end, so the
    // whole block's steps wrap the same way at once. Neither sum can
    // overflow: the end is below 2^60 and a block's steps far below that.
    const uint64_t total = step * static_cast<uint64_t>(count > 0 ? count : 0);
    if (!looping) {
        // Reaching the end exactly counts as finished, as in Mix: from frame 8 of 10, two steps of
        // one frame end the voice.
        if (total >= end - pos) {
            *position = 0;
            return false;
        }
        *position = pos + total;
        return true;
    }
    *position = (pos + total % end) % end;
    return true;
}

} // namespace pl
