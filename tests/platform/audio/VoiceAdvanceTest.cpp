// A voice nobody hears is only moved on: its play cursor and its end must
// come out exactly as mixing it would have left them, or a sound would end
// at another time (or a looping one sit elsewhere) in a headless game.
#include "platform/audio/AudioMixerCore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint64_t kOne = uint64_t(1) << 32;  // one source frame per output frame

struct AdvanceCase {
    uint32_t frames;   // the buffer's length
    bool looping;
    uint64_t position; // 32.32
    uint64_t step;     // 32.32
    int count;         // output frames
};

// Around each edge: the last frame of a buffer, a cursor at or past the
// end, steps of zero, below one, fractional and longer than the buffer,
// an empty buffer and an empty block.
const AdvanceCase kCases[] = {
    {1000, false, 0, kOne, 256},
    {1000, false, 0, kOne, 999},
    {1000, false, 0, kOne, 1000},
    {1000, false, 0, kOne, 1001},
    {1000, false, 744 * kOne, kOne, 256},
    {1000, false, 745 * kOne, kOne, 256},
    {1000, false, 999 * kOne + kOne / 2, kOne / 3, 2},
    {1000, false, 1000 * kOne, kOne, 256},
    {1000, false, 5000 * kOne, kOne, 256},
    {1000, false, 10 * kOne, 0, 256},
    {1000, false, 10 * kOne, kOne / 2 + 12345, 256},
    {1000, false, 0, 3 * kOne + 777, 256},
    {100, false, 0, 150 * kOne, 1},
    {100, false, 0, 150 * kOne, 2},
    {1000, true, 0, kOne, 256},
    {1000, true, 900 * kOne, kOne, 256},
    {1000, true, 999 * kOne + 5, kOne / 3 + 1, 256},
    {1000, true, 5000 * kOne + 17, kOne, 256},
    {1000, true, 10 * kOne, 0, 256},
    {7, true, 3 * kOne, 3 * kOne + kOne / 7, 256},
    {100, true, 0, 150 * kOne + 3, 256},
    {0x0FFFFFFF, true, (uint64_t(0x0FFFFFFF) << 32) - 1, 24 * kOne, 256},
    {0x0FFFFFFF, false, (uint64_t(0x0FFFFFFF) << 32) - 1, 24 * kOne, 256},
    {0, false, 0, kOne, 256},
    {0, true, 0, kOne, 256},
    {1000, true, 123 * kOne, kOne, 0},
    {1000, false, 123 * kOne, kOne, 0},
};

} // namespace

TEST(VoiceAdvance, EndsAndCursorsMatchMixingForEveryCase)
{
    for (const AdvanceCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "frames " << c.frames << (c.looping ? " looping" : " once") << " at "
                                        << c.position << " step " << c.step << " count " << c.count);
        uint64_t byMixing = c.position;
        uint64_t byAdvancing = c.position;
        if (c.frames <= 4096) {
            // A mono 8-bit buffer of that length, mixed.
            const std::vector<uint8_t> bytes(c.frames ? c.frames : 1, 0x90);
            std::vector<float> mix(static_cast<size_t>(c.count) * 2 + 2, 0.0f);
            const bool mixingPlays =
                pl::MixVoiceBlock(bytes.data(), pl::AudioFormat::Pcm(22050, 1, 8), c.frames, c.looping, &byMixing,
                                  c.step, 1.0f, 1.0f, 1.0f, 1.0f, false, mix.data(), c.count);
            const bool advancingPlays = pl::AdvanceVoiceBlock(c.frames, c.looping, &byAdvancing, c.step, c.count);
            EXPECT_EQ(advancingPlays, mixingPlays);
            EXPECT_EQ(byAdvancing, byMixing);
        } else {
            // Too long to mix here: the cursor wraps at the end like any
            // other (the sum of the steps, taken modulo the length).
            const uint64_t end = uint64_t(c.frames) << 32;
            const uint64_t expected = (c.position + c.step * uint64_t(c.count)) % end;
            const bool advancingPlays = pl::AdvanceVoiceBlock(c.frames, c.looping, &byAdvancing, c.step, c.count);
            EXPECT_EQ(advancingPlays, c.looping);
            EXPECT_EQ(byAdvancing, c.looping ? expected : 0u);
        }
    }
}
