/*
 * Feeds hand-built wave files to the parser and checks what it accepts, how many data bytes it
 * keeps and which format it reports. Most inputs go to Parse as memory blocks, with sizes that
 * lie, chunks in unusual order or files cut short. The last test goes through Load, which finds
 * the file under the data root and reports the reason for a failure.
 */
#include "SoundFixture.h"
#include "voengine/core/sound/NfWaveFile.h"

using namespace wavetest;

namespace {

// A row with bits 0 expects no usable format. The size and bits are not looked at when the file
// should be refused.
struct WaveCase {
    const char* what;
    Bytes bytes;
    bool loads;
    size_t dataBytes;
    int bits;
};

// Filler that also serves as 8-bit data, since the contents do not matter to these checks.
Chunk Odd(const char* id, size_t n)
{
    return Chunk{id, Bytes(n, 0x55)};
}

} // namespace

TEST(NfWaveFile, ReadsTheFilesTheGameShipsAndBoundsTheRest)
{
    Chunk longData = Constant16(100, 10);
    // The chunk really holds 10 samples, so 20 bytes are expected whatever size it claims.
    longData.declared = 1000;  // more than the file has
    Chunk hugeData = Constant16(100, 10);
    hugeData.declared = 0xFFFFFFFF;
    Chunk tinyFmt = Fmt(1, 22050, 16);
    // Shorter than the 14 bytes of the smallest format: the file still loads, but without a
    // format.
    tinyFmt.data.resize(12);
    Bytes cut = Simple();
    // The RIFF header takes 12 bytes and the chunk header 8, so the cut falls 10 bytes into the 16
    // of the format.
    cut.resize(30);  // inside the "fmt " chunk
    Bytes headerOnly = Simple();
    headerOnly.resize(12);

    const WaveCase cases[] = {
        {"plain PCM", Simple(22050, 100), true, 200, 16},
        {"an odd chunk first, with its pad byte", Riff({Odd("LIST", 3), Fmt(1, 22050, 16), Constant16(1, 7)}), true, 14, 16},
        {"an odd data chunk", Riff({Fmt(1, 8000, 8), Odd("data", 5), Odd("junk", 2)}), true, 5, 8},
        {"no data chunk", Riff({Fmt(1, 22050, 16), Odd("LIST", 4)}), false, 0, 0},
        {"a 14-byte format", Riff({Fmt(2, 22050, 16, 14), Constant16(3, 8)}), true, 16, 16},
        {"an 18-byte format", Riff({Fmt(1, 11025, 8, 18), Odd("data", 4)}), true, 4, 8},
        {"a format too short to use", Riff({tinyFmt, Constant16(3, 4)}), true, 8, 0},
        {"data longer than the file", Riff({Fmt(1, 22050, 16), longData}), true, 20, 16},
        {"data of 4 GB", Riff({Fmt(1, 22050, 16), hugeData}), true, 20, 16},
        {"the format after the data", Riff({Constant16(5, 3), Fmt(1, 22050, 16)}), true, 6, 16},
        {"not RIFF", Riff({Fmt(1, 22050, 16), Constant16(5, 3)}, "AVI "), false, 0, 0},
        {"cut inside the format", cut, false, 0, 0},
        {"only a header", headerOnly, false, 0, 0},
        {"empty", Bytes(), false, 0, 0},
    };
    for (const WaveCase& c : cases) {
        NfWaveFile w;
        std::string why;
        EXPECT_EQ(w.Parse(c.bytes.data(), c.bytes.size(), &why), c.loads) << c.what;
        // A reason is given exactly when the file is refused.
        EXPECT_EQ(why.empty(), c.loads) << c.what << ": " << why;
        if (!c.loads)
            continue;
        EXPECT_EQ(w.data.size(), c.dataBytes) << c.what;
        EXPECT_EQ(w.hasFormat, c.bits != 0) << c.what;
        if (c.bits) {
            EXPECT_EQ(w.format.bitsPerSample, c.bits) << c.what;
        }
    }
}

TEST(NfWaveFile, AFourteenByteFormatTakesNothingOfTheNextChunk)
{
    // Read as an 18-byte record, the format's last fields would be the
    // "data" id that follows it.
    const Bytes b = Riff({Fmt(2, 22050, 16, 14), Constant16(-2, 6)});
    NfWaveFile w;
    ASSERT_TRUE(w.Parse(b.data(), b.size(), nullptr));
    EXPECT_EQ(w.format.channels, 2);
    EXPECT_EQ(w.format.samplesPerSec, 22050u);
    EXPECT_EQ(w.format.blockAlign, 4);
    // The 14-byte record stores no bit depth; 16 agrees with 4 bytes per block shared by 2
    // channels.
    EXPECT_EQ(w.format.bitsPerSample, 16);
    EXPECT_TRUE(w.format.IsPlayable());
    ASSERT_EQ(w.data.size(), 12u);
    EXPECT_EQ(w.data[0], 0xFE);
}

TEST(NfWaveFile, DataSamplesArriveUnchanged)
{
    const Bytes b = Riff({Fmt(1, 22050, 16), Data16({1, -1, 32767, -32768})});
    NfWaveFile w;
    ASSERT_TRUE(w.Parse(b.data(), b.size(), nullptr));
    // Little-endian pairs: -1 is FF FF, 32767 is FF 7F, -32768 is 00 80.
    const Bytes expect{0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80};
    EXPECT_EQ(w.data, expect);
}

using NfWaveLoad = SoundFixture;

TEST_F(NfWaveLoad, ReadsThroughTheDataRootAndNamesWhatIsWrong)
{
    WriteFile("Sound/good.wav", Simple());
    WriteFile("Sound/bad.wav", Riff({Fmt(1, 22050, 16)}));
    NfWaveFile w;
    std::string why = "x";
    // The name differs from the file in case and in its separator, and must still be found.
    EXPECT_TRUE(w.Load("sound\\GOOD.wav", nullptr, &why));
    EXPECT_EQ(w.data.size(), 4410u);
    EXPECT_FALSE(w.Load("Sound\\bad.wav", nullptr, &why));
    EXPECT_EQ(why, "has no \"data\" chunk");
    EXPECT_FALSE(w.Load("Sound\\missing.wav", nullptr, &why));
    EXPECT_EQ(why, "");  // a file that is not there is no fault
}
