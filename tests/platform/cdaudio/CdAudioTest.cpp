// The CD player's stand-in: track files of a music folder, their lengths
// from the WAV headers, bad files, and playing through an output.
#include "platform/ScratchDir.h"
#include "platform/cdaudio/CdAudio.h"

#include "FuzzFixtures.h"
#include "LogCapture.h"

#include <gtest/gtest.h>


#include <string>
#include <thread>

using namespace pl;

namespace {

// Low byte first, as WAV files store numbers.
std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string U16(uint16_t v) { return std::string{char(v), char(v >> 8)}; }

// A PCM WAV file: format fields as given, then `bytes` of data.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t bytes,
                uint32_t claimed = 0xFFFFFFFF)
{
    // Bytes in one frame, with the bits rounded up to whole bytes: 2 channels of 16 bits make 4.
    const uint32_t block = channels * ((bits + 7u) / 8u);
    std::string fmt = U16(format) + U16(channels) + U32(rate) + U32(rate * block) + U16(uint16_t(block)) + U16(bits);
    // A LIST chunk of odd size, with its pad byte, stands before the data. A reader finds the
    // sound only if it walks the chunks and skips the pad.
    std::string body = "WAVEfmt " + U32(16) + fmt + "LIST" + U32(3) + "abc" + std::string(1, '\0') + "data" +
                       U32(claimed == 0xFFFFFFFF ? bytes : claimed) + std::string(bytes, '\0');
    return "RIFF" + U32(uint32_t(body.size())) + body;
}

// Notes each start and stop instead of playing; with accept set to false it refuses the track, as
// a failing output would.
class Output : public CdAudioOutput {
public:
    bool Start(const char* path) override
    {
        started.push_back(path);
        return accept;
    }
    void Stop() override { ++stops; }
    std::vector<std::string> started;
    int stops = 0;
    bool accept = true;
};

} // namespace

TEST(PlCdAudio, WithoutTrackFilesThePlayerDoesNotOpen)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    CdAudio cd;
    EXPECT_FALSE(cd.Open("Music"));
    ASSERT_TRUE(ScratchDir::Write("Music/readme.txt", "no music here"));
    // Neither this name nor the next makes a track: one has no number, the other has four digits.
    ASSERT_TRUE(ScratchDir::Write("Music/track.wav", ""));
    ASSERT_TRUE(ScratchDir::Write("Music/track1000.wav", ""));
    EXPECT_FALSE(cd.Open("Music"));
    EXPECT_FALSE(cd.IsOpen());
    EXPECT_FALSE(cd.Play(1));
}

TEST(PlCdAudio, TracksAreNumberedFilesInAnyCase)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    // 44100 frames of 4 bytes for 3 seconds. The folder and the file name are both spelled in
    // another case than the player asks for.
    ASSERT_TRUE(ScratchDir::Write("music/Track02.WAV", Wav(1, 2, 44100, 16, 44100 * 4 * 3)));
    // One byte a frame at 8000 a second: 61 seconds and 800 bytes more, which is 0.1 s. That gives
    // 1 minute, 1 second and 7 frames, the half frame being dropped.
    ASSERT_TRUE(ScratchDir::Write("music/track7.wav", Wav(1, 1, 8000, 8, 8000 * 61 + 800)));
    // The letter after the number keeps this empty file from being taken for track 7.
    ASSERT_TRUE(ScratchDir::Write("music/track07b.wav", ""));
    CdAudio cd;
    ASSERT_TRUE(cd.Open("Music"));
    // The count is the highest track number, not the number of files: tracks 2 and 7 give 7, and
    // HasTrack tells the gaps.
    EXPECT_EQ(cd.GetTrackCount(), 7);
    EXPECT_TRUE(cd.HasTrack(2));
    EXPECT_FALSE(cd.HasTrack(3));
    CdAudio::Length length;
    ASSERT_TRUE(cd.GetTrackLength(2, &length));
    EXPECT_EQ(length.minutes, 0);
    EXPECT_EQ(length.seconds, 3);
    EXPECT_EQ(length.frames, 0);
    ASSERT_TRUE(cd.GetTrackLength(7, &length));
    EXPECT_EQ(length.minutes, 1);
    EXPECT_EQ(length.seconds, 1);
    EXPECT_EQ(length.frames, 7) << "0.1 s is 7.5 frames of 1/75 s";
    EXPECT_FALSE(cd.GetTrackLength(3, &length));
}

TEST(PlCdAudio, BadWaveFilesHaveNoLength)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    // Each reason is a part of the message the file must give. The last file is 20 bytes long but
    // claims a chunk of 0x7FFFFFFF, so skipping that chunk has to end the search.
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"RIFF", "too short"},
        {"RIFX" + std::string(40, '\0'), "not a RIFF WAVE"},
        {Wav(2, 1, 8000, 8, 100), "not PCM"},
        {Wav(1, 0, 8000, 8, 100), "do not agree"},
        {Wav(1, 1, 0, 8, 100), "do not agree"},
        {"RIFF" + U32(16) + "WAVEdata" + U32(4) + "abcd", "data comes before the format"},
        {"RIFF" + U32(12) + "WAVEfmt " + U32(16) + "abcd", "cut short"},
        {"RIFF" + U32(4) + "WAVELIST" + U32(0x7FFFFFFF), "no format chunk"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ScratchDir::Write("bad.wav", c.bytes));
        int64_t ms = -1;
        std::string error;
        EXPECT_FALSE(WavDurationMs("bad.wav", &ms, &error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A data chunk that claims more than the file holds plays what is there.
    ASSERT_TRUE(ScratchDir::Write("cut.wav", Wav(1, 1, 1000, 8, 500, 0x7FFFFFF0)));
    int64_t ms = 0;
    std::string error;
    ASSERT_TRUE(WavDurationMs("cut.wav", &ms, &error)) << error;
    // The 500 bytes really there, at 1000 a second, and not the claimed size.
    EXPECT_EQ(ms, 500);
    EXPECT_FALSE(WavDurationMs("missing.wav", &ms, &error));

    // The name alone makes it a track, so Open succeeds and the bad header shows only when the
    // length is asked for.
    ASSERT_TRUE(ScratchDir::Write("Music/track01.wav", "RIFF"));
    CdAudio cd;
    ASSERT_TRUE(cd.Open("Music"));
    LogCapture log;
    EXPECT_FALSE(cd.GetTrackLength(1, nullptr));
    ASSERT_EQ(log.Lines().size(), 1u) << "one line says why";
    EXPECT_NE(log.Lines()[0].find("track 1"), std::string::npos);
}

TEST(PlCdAudio, PlayingGoesThroughTheOutputAndEndsWithANotice)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(ScratchDir::Write("Music/track05.wav", Wav(1, 1, 1000, 8, 10)));
    CdAudio cd;
    ASSERT_TRUE(cd.Open("Music"));
    EXPECT_FALSE(cd.Play(5)) << "no output: nothing plays";
    Output output;
    CdAudio::SetOutput(&output);
    // Track 6 has no file, so the output must not hear of it; the single entry in started below
    // proves that.
    EXPECT_FALSE(cd.Play(6));
    ASSERT_TRUE(cd.Play(5));
    EXPECT_EQ(cd.GetPlaying(), 5);
    ASSERT_EQ(output.started.size(), 1u);
    EXPECT_NE(output.started[0].find("track05.wav"), std::string::npos);
    // The output tells of the end from its own thread.
    EXPECT_FALSE(CdAudio::TakeNotice());
    // The join makes sure Finished has run before the notice is looked for. Both calls are static,
    // so the notice belongs to no single player.
    std::thread mixer([] { CdAudio::Finished(); });
    mixer.join();
    EXPECT_TRUE(CdAudio::TakeNotice());
    EXPECT_FALSE(CdAudio::TakeNotice()) << "once";
    cd.Stop();
    EXPECT_EQ(cd.GetPlaying(), 0);
    EXPECT_EQ(output.stops, 1);
    output.accept = false;
    // A start the output refuses must leave no track marked as playing.
    EXPECT_FALSE(cd.Play(5));
    EXPECT_EQ(cd.GetPlaying(), 0);
    cd.Close();
    // The output is a local of this test, so the pointer to it must be gone before the next test
    // runs.
    CdAudio::SetOutput(nullptr);
}

TEST(PlCdAudio, FuzzFindingsAreReadWithoutHarm)
{
    for (const std::string& fixture : FuzzFixtures(VO_TEST_SOURCE_DIR "/fuzz")) {
        SCOPED_TRACE(fixture);
        int64_t ms = 0;
        std::string error;
        const bool ok = WavDurationMs(fixture.c_str(), &ms, &error);
        // A refusal must say why, and a length is never negative, whether the file was read or
        // not.
        EXPECT_TRUE(ok || !error.empty());
        EXPECT_GE(ms, 0);
        // The fuzzer's seeds are sound files: they must still read.
        if (fixture.find("/seed_") != std::string::npos) {
            EXPECT_TRUE(ok) << error;
            EXPECT_GT(ms, 0);
        }
    }
}
