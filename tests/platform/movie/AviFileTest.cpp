/*
 * Checks the AVI reader against files built in memory. Each test shapes a Movie, turns it into
 * bytes with Build and opens them through MovieFiles; AviFile then answers for streams, chunks and
 * times, while AviFrameDecoder and AviAudioReader are opened on it for pictures and sound. Pixels
 * are compared with the Pattern function that drew them, so every expected colour can be worked
 * out from x, y and the frame number. The later tests damage the bytes or make the headers
 * disagree with the contents.
 */
#include "LogCapture.h"
#include "MovieFiles.h"

using namespace avitest;

namespace {

// The frame number goes into the pattern, so a picture taken from the wrong frame can be told
// apart. Header fields and pixels agree here; the tests change one or the other afterwards.
Movie Frames(int w, int h, int bits, int count, bool topDown = false)
{
    Movie m;
    m.width = w;
    m.height = h;
    m.bits = bits;
    m.topDown = topDown;
    for (int f = 0; f < count; ++f)
        m.frames.push_back(Dib(w, h, bits, [f](int x, int y) { return Pattern(x, y, f); }, topDown));
    return m;
}

// The colour a decoded 24- or 32-bit picture holds at (x, y), top-down.
uint32_t At(const pl::AviFrameDecoder& d, const uint8_t* pic, int x, int y)
{
    const int bpp = d.GetBitCount() / 8;
    // Decoded pictures are stored bottom row first, so y = 0 is the last row in memory. Pixels are
    // blue, green, red; a fourth byte is left out of the result.
    const uint8_t* p = pic + static_cast<size_t>(d.GetHeight() - 1 - y) * d.GetStride() + x * bpp;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

} // namespace

TEST(AviFile, ATwentyFourBitMovieDecodesPixelExact)
{
    MovieFiles files;
    ASSERT_TRUE(files.Ok());
    pl::AviFile file;
    // 5 pixels of 3 bytes: rows of 15 bytes stored as 16.
    ASSERT_TRUE(files.Open(&file, Build(Frames(5, 3, 24, 3))));
    EXPECT_EQ(file.GetWidth(), 5);
    EXPECT_EQ(file.GetHeight(), 3);
    const int video = file.FindStream(pl::kAviVideo);
    ASSERT_EQ(video, 0);
    EXPECT_EQ(file.GetStream(video)->length, 3u);
    EXPECT_EQ(file.GetStream(video)->bitmap.Stride(), 16);
    EXPECT_EQ(file.FindStream(pl::kAviAudio), -1);

    for (int bits : {24, 32}) {
        pl::AviFrameDecoder d;
        ASSERT_TRUE(d.Open(&file, video, bits));
        EXPECT_EQ(d.GetStride(), bits == 24 ? 16 : 20);
        // Out of order on purpose: each frame has to decode by itself, whatever was decoded before
        // it.
        for (int f : {2, 0, 1}) {
            const uint8_t* pic = d.Decode(f);
            ASSERT_NE(pic, nullptr);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    ASSERT_EQ(At(d, pic, x, y), Pattern(x, y, f)) << bits << " bits, frame " << f << " at " << x << "," << y;
            if (bits == 32) {
                EXPECT_EQ(pic[3], 0xFF);  // opaque, whatever the file's fourth byte
            }
        }
        EXPECT_EQ(d.Decode(3), nullptr);
        EXPECT_EQ(d.Decode(-1), nullptr);
    }
}

TEST(AviFile, SixteenThirtyTwoEightBitAndTopDownSourcesDecode)
{
    MovieFiles files;
    ASSERT_TRUE(files.Ok());
    struct Case {
        const char* what;
        Movie movie;
        uint32_t mask;  // what survives the source depth
    };
    // The 8-bit movie is checked apart from the table, as its colours come from the palette and
    // not from Pattern.
    Movie eight = Frames(3, 2, 8, 1);
    // Each channel rises at its own pace, so swapped channels show: entry 180 is 0xB56A1C.
    for (int i = 0; i < 256; ++i)
        eight.palette.push_back(static_cast<uint32_t>(i * 0x010203) & 0xFFFFFF);
    // Indices instead of colours. The largest is 2 * 40 + 100 = 180, so none is cut when stored in
    // a byte.
    eight.frames[0] = Dib(3, 2, 8, [](int x, int y) { return static_cast<uint32_t>(x * 40 + y * 100); });
    const Case cases[] = {
        {"16 bits", Frames(3, 2, 16, 1), 0xF8F8F8},
        {"32 bits", Frames(7, 3, 32, 1), 0xFFFFFF},
        {"24 bits top-down", Frames(5, 4, 24, 1, true), 0xFFFFFF},
    };
    for (const Case& c : cases) {
        pl::AviFile file;
        ASSERT_TRUE(files.Open(&file, Build(c.movie))) << c.what;
        pl::AviFrameDecoder d;
        ASSERT_TRUE(d.Open(&file, 0, 32)) << c.what;
        const uint8_t* pic = d.Decode(0);
        ASSERT_NE(pic, nullptr) << c.what;
        for (int y = 0; y < c.movie.height; ++y)
            for (int x = 0; x < c.movie.width; ++x) {
                uint32_t expect = Pattern(x, y) & c.mask;
                // A channel of 0x48 gains 0x48 >> 5 = 2 and becomes 0x4A, and 0xF8 becomes 0xFF.
                // The mask 0x070707 also removes the bits that the shift carries over from the
                // channel above.
                if (c.mask != 0xFFFFFF)  // 5 bits widened by repeating the top bits
                    expect |= (expect >> 5) & 0x070707;
                EXPECT_EQ(At(d, pic, x, y), expect) << c.what << " at " << x << "," << y;
            }
    }
    pl::AviFile file;
    ASSERT_TRUE(files.Open(&file, Build(eight)));
    pl::AviFrameDecoder d;
    ASSERT_TRUE(d.Open(&file, 0, 24));
    const uint8_t* pic = d.Decode(0);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(At(d, pic, 2, 1), static_cast<uint32_t>(180 * 0x010203) & 0xFFFFFF);
    // And down to 16 bits.
    ASSERT_TRUE(d.Open(&file, 0, 16));
    pic = d.Decode(0);
    ASSERT_NE(pic, nullptr);
    const uint16_t v = static_cast<uint16_t>(pic[2] | pic[3] << 8);  // bottom row stored first: (1, 1)
    const uint32_t c = static_cast<uint32_t>(140 * 0x010203) & 0xFFFFFF;
    // Entry 140 is 0x8D19A4; its channels shifted down by 3 are 17, 3 and 20, packed as 17 << 10 |
    // 3 << 5 | 20 = 17524.
    EXPECT_EQ(v, ((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
}

TEST(AviFile, FramesFollowTheStreamClock)
{
    MovieFiles files;
    ASSERT_TRUE(files.Ok());
    Movie m = Frames(2, 2, 24, 10);
    m.rate = 30000;
    m.scale = 1001;  // 29.97 frames a second
    pl::AviFile file;
    ASSERT_TRUE(files.Open(&file, Build(m)));
    struct {
        long ms, frame;
    } cases[] = {{0, 0}, {33, 0}, {34, 1}, {100, 2}, {300, 8}, {333, 9}, {334, -1}, {-1, -1}, {1000000, -1}};
    // The frame is ms * 30000 / (1001 * 1000), rounded down: 33 ms gives 0.99 and so 0, 34 ms
    // gives 1.02 and so 1. 334 ms gives 10.01, past the last of ten frames, and the answer is -1.
    for (const auto& c : cases)
        EXPECT_EQ(file.TimeToSample(0, c.ms), c.frame) << c.ms;
    EXPECT_EQ(file.TimeToSample(5, 0), -1);
}

TEST(AviFile, AnEmptyChunkRepeatsTheFrameBefore)
{
    MovieFiles files;
    ASSERT_TRUE(files.Ok());
    Movie m = Frames(2, 2, 24, 3);
    // The second insert shifts the first, so the stored order is empty, 0, 1, empty, 2. Frame 3
    // must therefore show pattern 1, and frame 0, with nothing before it, black.
    m.frames.insert(m.frames.begin() + 2, Bytes());
    m.frames.insert(m.frames.begin(), Bytes());
    pl::AviFile file;
    ASSERT_TRUE(files.Open(&file, Build(m)));
    ASSERT_EQ(file.GetStream(0)->length, 5u);
    pl::AviFrameDecoder d;
    ASSERT_TRUE(d.Open(&file, 0, 24));
    const uint8_t* black = d.Decode(0);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(At(d, black, 1, 1), 0u);
    EXPECT_EQ(At(d, d.Decode(3), 1, 1), Pattern(1, 1, 1));  // the frame stored before it
    EXPECT_EQ(At(d, d.Decode(4), 1, 1), Pattern(1, 1, 2));
}

TEST(AviFile, RecordListsAndInterleavedSoundAreIndexed)
{
    MovieFiles files;
    ASSERT_TRUE(files.Ok());
    Movie m = Frames(2, 2, 24, 3);
    m.audio = true;
    m.recLists = true;
    // Eight 16-bit values are 16 bytes, or 4 stereo blocks, in each chunk. The values are 1, 2 and
    // 3, so the first byte read tells which chunk it came from.
    for (int i = 0; i < 3; ++i)
        m.audioChunks.push_back(Pcm16(std::vector<int16_t>(8, static_cast<int16_t>(i + 1))));
    pl::AviFile file;
    ASSERT_TRUE(files.Open(&file, Build(m)));
    const int audio = file.FindStream(pl::kAviAudio);
    ASSERT_EQ(audio, 1);
    const pl::AviStream* s = file.GetStream(audio);
    EXPECT_EQ(s->chunks.size(), 3u);
    EXPECT_EQ(s->length, 12u);  // blocks of 4 bytes
    EXPECT_EQ(s->audio.channels, 2);
    EXPECT_EQ(file.GetStream(0)->chunks.size(), 3u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(file.ReadChunk(audio, 2, &bytes));
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_FALSE(file.ReadChunk(audio, 3, &bytes));
    // The vector still held the 16 bytes of the last read; a failed read must empty it.
    EXPECT_TRUE(bytes.empty());
}

TEST(AviAudioReader, ConvertsAnyPcmToStereoAtTheAskedRate)
{
    MovieFiles files;
    ASSERT_TRUE(files.Ok());
    Movie same = Frames(2, 2, 24, 1);
    same.audio = true;
    std::vector<int16_t> all;
    // The right side is the negative of the left, so swapped channels show, and each chunk starts
    // at its own thousand, so a wrong join between chunks shows too.
    for (int c = 0; c < 3; ++c) {
        std::vector<int16_t> s;
        for (int i = 0; i < 10; ++i) {
            s.push_back(static_cast<int16_t>(c * 1000 + i));
            s.push_back(static_cast<int16_t>(-(c * 1000 + i)));
        }
        all.insert(all.end(), s.begin(), s.end());
        same.audioChunks.push_back(Pcm16(s));
    }
    pl::AviFile file;
    ASSERT_TRUE(files.Open(&file, Build(same)));
    pl::AviAudioReader r;
    ASSERT_TRUE(r.Open(&file, 1, 22050));
    EXPECT_EQ(r.GetLength(), 30u);
    std::vector<int16_t> out(80, 7);
    // Positions and counts are in stereo pairs: 30 - 5 = 25 are left of the 40 asked for. They
    // fill 50 values, starting from all[10].
    EXPECT_EQ(r.Read(5, 40, out.data()), 25);  // across the chunks, to the end
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(out[i], all[10 + i]) << i;
    EXPECT_EQ(r.Read(30, 4, out.data()), 0);

    // 11025 Hz mono 8 bits: doubled in rate, widened and copied to both sides.
    Movie small = Frames(2, 2, 24, 1);
    small.audio = true;
    small.channels = 1;
    small.audioBits = 8;
    small.audioRate = 11025;
    // 8-bit samples are unsigned with silence at 128: 192 becomes (192 - 128) * 256 = 16384 and 64
    // becomes -16384. Doubling the rate puts the mean between neighbours, such as 8192 between 0
    // and 16384; the last sample has no neighbour and is repeated.
    small.audioChunks.push_back(Bytes{128, 192, 64, 128});
    ASSERT_TRUE(files.Open(&file, Build(small)));
    ASSERT_TRUE(r.Open(&file, 1, 22050));
    EXPECT_EQ(r.GetLength(), 8u);
    ASSERT_EQ(r.Read(0, 8, out.data()), 8);
    const int16_t expect[8] = {0, 8192, 16384, 0, -16384, -8192, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[2 * i], expect[i]) << i;
        EXPECT_EQ(out[2 * i + 1], expect[i]) << i;
    }
}

TEST(AviFile, DamagedFilesFailCleanlyWithOneLine)
{
    MovieFiles files;
    ASSERT_TRUE(files.Ok());
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Starts from a good movie whose frames are already drawn, so a change of width, height or
    // bits reaches the headers alone and each case has its own fault.
    auto patched = [](const char* what, std::function<void(Movie&)> change) {
        Movie m = Frames(4, 2, 24, 2);
        change(m);
        return Case{what, Build(m)};
    };
    cases.push_back({"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'A', 'V', 'I', ' '}});
    cases.push_back({"a WAVE file", Cat({Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0}, Bytes{'W', 'A', 'V', 'E'}})});
    cases.push_back({"no movie list", Cat({Bytes{'R', 'I', 'F', 'F', 100, 0, 0, 0, 'A', 'V', 'I', ' '},
                                           List("hdrl", Chunk("avih", Bytes(56, 0)))})});
    cases.push_back(patched("a zero rate", [](Movie& m) { m.rate = 0; }));
    cases.push_back(patched("a zero width", [](Movie& m) { m.width = 0; }));
    cases.push_back(patched("a huge height", [](Movie& m) { m.height = 40000; }));
    cases.push_back(patched("a short palette", [](Movie& m) {
        m.bits = 8;
        m.palette = {1, 2, 3};
        m.patchHeader = [](Bytes& h) {
            // Claim 256 colours where three are stored.
            for (size_t i = 0; i + 4 <= h.size(); ++i)
                if (h[i] == 's' && h[i + 1] == 't' && h[i + 2] == 'r' && h[i + 3] == 'f') {
                    // 8 skips the id and size of "strf", and 32 is the offset of the colour count
                    // in the bitmap header. The bytes 0, 1 are 256 in little-endian order.
                    h[i + 8 + 32] = 0;
                    h[i + 8 + 33] = 1;
                    break;
                }
        };
    }));
    cases.push_back(patched("a short main header", [](Movie& m) {
        // Byte 4 is the low byte of the size after the "avih" id; the real size is 56.
        m.patchHeader = [](Bytes& h) { h[4] = 20; };  // "avih" size
    }));
    cases.push_back(patched("a stream header list past its end", [](Movie& m) {
        // The "avih" chunk takes 8 + 56 = 64 bytes, so the stream list starts at 64 and its size
        // at 68. The real size is 116, and 255 runs past the end of the header.
        m.patchHeader = [](Bytes& h) { h[64 + 4] = 0xFF; };  // "strl" list size
    }));
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one line belongs to that file alone.
        LogCapture log;
        pl::AviFile file;
        EXPECT_FALSE(files.Open(&file, c.bytes)) << c.what;
        EXPECT_FALSE(file.IsOpen()) << c.what;
        EXPECT_EQ(log.Lines().size(), 1u) << c.what;
    }
    // A missing file is no damage: no line.
    LogCapture log;
    pl::AviFile file;
    EXPECT_FALSE(file.Open("/nonexistent-folder/movie.avi"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(AviFile, CountsAreCheckedAgainstWhatTheFileHolds)
{
    MovieFiles files;
    ASSERT_TRUE(files.Ok());
    // More frames claimed than stored: the stored ones play.
    Movie claims = Frames(4, 2, 24, 2);
    claims.length = 1000;
    pl::AviFile file;
    ASSERT_TRUE(files.Open(&file, Build(claims)));
    EXPECT_EQ(file.GetStream(0)->length, 2u);
    // 250 ms at 10 frames a second is frame 2, which the header claims but the file does not hold.
    EXPECT_EQ(file.TimeToSample(0, 250), -1);

    // A file cut inside its second frame: the first still plays.
    Bytes cut = Build(Frames(4, 2, 24, 2));
    // The index chunk takes 8 + 16 bytes; 12 more cut away the second of the last frame's two
    // rows.
    cut.resize(cut.size() - 16 - 8 - 12);  // idx1, part of the last frame
    ASSERT_TRUE(files.Open(&file, cut));
    EXPECT_EQ(file.GetStream(0)->length, 1u);

    // A frame chunk shorter than its picture does not decode.
    Movie shortFrame = Frames(4, 2, 24, 2);
    // Ten bytes where the picture needs 2 rows of 12. The chunk itself is sound, so the file opens
    // and the fault shows only when that frame is decoded.
    shortFrame.frames[1].resize(10);
    ASSERT_TRUE(files.Open(&file, Build(shortFrame)));
    pl::AviFrameDecoder d;
    ASSERT_TRUE(d.Open(&file, 0, 32));
    EXPECT_NE(d.Decode(0), nullptr);
    EXPECT_EQ(d.Decode(1), nullptr);

    // A picture size no frame holds: nothing is set aside for it.
    Movie huge = Frames(4, 2, 24, 2);
    // At 24 bits this would need 192,000,000 bytes, while the stored frames have 24 each. The file
    // still opens; it is the decoder that refuses.
    huge.width = 8000;
    huge.height = 8000;
    ASSERT_TRUE(files.Open(&file, Build(huge)));
    EXPECT_FALSE(d.Open(&file, 0, 32));

    // The main header's size gives way to the picture format's.
    Movie bigHeader = Frames(4, 2, 24, 1);
    // 8 skips the chunk's id and size, and eight 4-byte fields come before the width.
    bigHeader.patchHeader = [](Bytes& h) { h[8 + 32] = 0; h[8 + 33] = 4; };  // avih width 1024
    ASSERT_TRUE(files.Open(&file, Build(bigHeader)));
    EXPECT_EQ(file.GetWidth(), 4);

    // A RIFF size past the end of the file reads what is there.
    Movie longRiff = Frames(4, 2, 24, 1);
    longRiff.riffSize = 0x7FFFFFFF;
    ASSERT_TRUE(files.Open(&file, Build(longRiff)));

    // Pictures the decoder does not make.
    Movie mjpg = Frames(4, 2, 24, 1);
    mjpg.compression = 0x47504A4D;  // "MJPG"
    // The container is in order, so opening works; the compression matters only to the decoder.
    ASSERT_TRUE(files.Open(&file, Build(mjpg)));
    EXPECT_FALSE(d.Open(&file, 0, 32));
    Movie rgb = Frames(4, 2, 24, 1);
    ASSERT_TRUE(files.Open(&file, Build(rgb)));
    // The decoder gives 16, 24 or 32 bits elsewhere in these tests; 8 and 15 are refused, as is
    // stream 1, which a movie without sound does not have.
    EXPECT_FALSE(d.Open(&file, 0, 8));
    EXPECT_FALSE(d.Open(&file, 0, 15));
    EXPECT_FALSE(d.Open(&file, 1, 32));
}
