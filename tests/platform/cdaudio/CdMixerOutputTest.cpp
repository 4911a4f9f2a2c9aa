// The CD player's sound through the mixer: a track file of the music
// folder rendered into a WAV recording, its end reported once, a looping
// track read once, and the tracks the mixer cannot play refused with a
// reason.
#include "platform/ScratchDir.h"
#include "platform/audio/Audio.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdMixerOutput.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace pl;

namespace {

// The mixer and the tracks it plays share this rate, so a recorded frame can be compared with the
// track frame of the same index.
constexpr int kRate = 22050;

std::string Le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Le16(uint16_t v) { return std::string{char(v), char(v >> 8)}; }

// The data follows the format chunk directly. The size and block fields are worked out from the
// arguments, so a case is odd only in what it passes.
std::string WavBytes(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data)
{
    const uint32_t block = channels * ((bits + 7u) / 8u);
    const std::string fmt = Le16(format) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(uint16_t(block)) + Le16(bits);
    const std::string body = "WAVEfmt " + Le32(16) + fmt + "data" + Le32(uint32_t(data.size())) + data;
    return "RIFF" + Le32(uint32_t(body.size())) + body;
}

// A stereo 16-bit track whose left channel counts up and right counts down.
std::vector<int16_t> Ramp(int frames)
{
    // For 2205 frames the left side runs from -3000 to 12428 and the right from 3000 to -8020,
    // inside 16 bits. Steps of 7 and 5 are larger than the tolerance of 1, so a shift by one frame
    // or swapped channels would show.
    std::vector<int16_t> out;
    for (int i = 0; i < frames; ++i) {
        out.push_back(int16_t(i * 7 - 3000));
        out.push_back(int16_t(3000 - i * 5));
    }
    return out;
}

// The cast to unsigned keeps the bit pattern of negative samples: -1 becomes FF FF.
std::string Bytes(const std::vector<int16_t>& samples)
{
    std::string out;
    for (int16_t s : samples)
        out += Le16(uint16_t(s));
    return out;
}

// The 16-bit samples of a recording.
std::vector<int16_t> Recorded(const std::string& path)
{
    std::vector<int16_t> out;
    FILE* f = FOpen(path.c_str(), "rb");
    if (!f)
        return out;
    WavPcm pcm;
    std::string error;
    // A recording in another form, or one that cannot be read in full, gives an empty list, which
    // the size checks in the tests then catch.
    if (FindWavPcm(f, &pcm, &error) && pcm.bits == 16 && pcm.channels == 2) {
        std::vector<unsigned char> bytes(pcm.dataBytes);
        std::fseek(f, pcm.dataOffset, SEEK_SET);
        if (std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size())
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                out.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
    }
    std::fclose(f);
    return out;
}

// A mixer that plays only when the test renders, into a recording.
class CdMixer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        AudioOutput out;
        out.kind = AudioOutput::WavFile;
        out.path = "mix.wav";
        // Without a thread, sound moves on only inside Render, so the tests can count frames
        // exactly.
        out.threaded = false;
        out.rate = kRate;
        ASSERT_EQ(mixer.Open(out), AudioResult::Ok);
        // The notice is shared by the whole process; one left over from an earlier test would be
        // taken for this one's.
        CdAudio::TakeNotice();
    }
    void TearDown() override
    {
        // The output was a local of the test body and is gone by now, so the next test must not
        // find it still set.
        CdAudio::SetOutput(nullptr);
        CdAudio::TakeNotice();
    }

    // Declared before the mixer and therefore destroyed after it.
    ScratchDir dir;
    AudioMixer mixer;
};

} // namespace

TEST_F(CdMixer, ATrackPlaysThroughTheMixerAndItsEndIsReportedOnce)
{
    // A tenth of a second, 2205 frames.
    const std::vector<int16_t> track = Ramp(kRate / 10);
    ASSERT_TRUE(ScratchDir::Write("Music/Track01.wav", WavBytes(1, 2, kRate, 16, Bytes(track))));
    CdAudio cd;
    ASSERT_TRUE(cd.Open("Music"));
    CdMixerOutput output(&mixer);
    CdAudio::SetOutput(&output);
    ASSERT_TRUE(cd.Play(1));
    EXPECT_TRUE(output.IsPlaying());

    // 1102 frames, just under half of the track.
    ASSERT_TRUE(mixer.Render(kRate / 20));
    EXPECT_FALSE(CdAudio::TakeNotice()) << "half the track is still to come";
    // 2205 frames more: the first 1103 finish the track and the other 1102 are silence.
    ASSERT_TRUE(mixer.Render(kRate / 10));
    EXPECT_FALSE(output.IsPlaying());
    EXPECT_TRUE(CdAudio::TakeNotice());
    EXPECT_FALSE(CdAudio::TakeNotice()) << "once";
    EXPECT_EQ(cd.GetPlaying(), 1) << "the player plays the track again when told";
    // Recorded goes by the data size in the header, so the recording must be finished before it is
    // read.
    mixer.Close();

    const std::vector<int16_t> mix = Recorded("mix.wav");
    ASSERT_EQ(mix.size(), size_t(kRate / 20 + kRate / 10) * 2);
    // One step of difference is allowed for rounding in the mixer; the silence afterwards must be
    // exact.
    for (size_t i = 0; i < track.size(); ++i)
        ASSERT_NEAR(mix[i], track[i], 1) << "sample " << i;
    for (size_t i = track.size(); i < mix.size(); ++i)
        ASSERT_EQ(mix[i], 0) << "silence after the track, sample " << i;
}

TEST_F(CdMixer, ALoopingTrackIsReadOnceAndStoppingReportsNoEnd)
{
    // Mono 8-bit: both channels carry it.
    ASSERT_TRUE(ScratchDir::Write("Music/track02.wav", WavBytes(1, 1, kRate, 8, std::string(kRate / 10, char(0xC0)))));
    CdAudio cd;
    ASSERT_TRUE(cd.Open("Music"));
    CdMixerOutput output(&mixer);
    CdAudio::SetOutput(&output);
    ASSERT_TRUE(cd.Play(2));
    // The buffer's address stands for the loaded file: the same address after the second Play
    // shows that it was kept.
    const AudioBuffer* loaded = output.GetBuffer();
    ASSERT_NE(loaded, nullptr);
    // 4410 frames, twice the track's 2205, so the second half is silence and the end has been
    // reported.
    ASSERT_TRUE(mixer.Render(kRate / 5));
    ASSERT_TRUE(CdAudio::TakeNotice());
    // What the framework does on the notice: the same track again.
    ASSERT_TRUE(cd.Play(2));
    EXPECT_EQ(output.GetBuffer(), loaded) << "the file is not read again";
    // 551 frames, a quarter of the track, so that Stop comes in the middle.
    ASSERT_TRUE(mixer.Render(kRate / 40));
    cd.Stop();
    // Longer than what was left of the track: had it still been playing, it would have ended here
    // and given a notice.
    ASSERT_TRUE(mixer.Render(kRate / 5));
    EXPECT_FALSE(CdAudio::TakeNotice()) << "a stopped track did not end";
    mixer.Close();

    const std::vector<int16_t> mix = Recorded("mix.wav");
    ASSERT_EQ(mix.size(), size_t(kRate / 5 + kRate / 40 + kRate / 5) * 2);
    // 0xC0 is half way up from the 8-bit middle: 0x4000 in 16 bits.
    EXPECT_NEAR(mix[0], 0x4000, 1);
    EXPECT_EQ(mix[0], mix[1]);
    // The left sample of the last frame in the first render. Two places further on, at 8820, the
    // second render begins.
    EXPECT_EQ(mix[size_t(kRate / 5) * 2 - 2], 0) << "silence between the end and the replay";
    EXPECT_NEAR(mix[size_t(kRate / 5) * 2], 0x4000, 1) << "the replay starts at the track's start";
    EXPECT_EQ(mix.back(), 0) << "silent after the stop";
}

TEST_F(CdMixer, TracksTheMixerCannotPlayAreRefusedWithAReason)
{
    // The 24-bit file and the one at 50 Hz are PCM, but outside what the mixer takes. The last
    // file holds 2 bytes where one stereo 16-bit frame needs 4.
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"RIFF", "too short"},
        {WavBytes(3, 2, kRate, 32, std::string(64, '\0')), "not PCM"},
        {WavBytes(1, 2, kRate, 24, std::string(60, '\0')), "cannot be played"},
        {WavBytes(1, 1, 50, 8, std::string(60, '\0')), "cannot be played"},
        {WavBytes(1, 2, kRate, 16, std::string(2, '\0')), "bytes of sound"},
    };
    CdMixerOutput output(&mixer);
    for (const auto& c : cases) {
        ASSERT_TRUE(ScratchDir::Write("Music/track03.wav", c.bytes));
        // A new capture for each file, so the count of one line covers this file alone.
        LogCapture log;
        EXPECT_FALSE(output.Start("Music/track03.wav")) << c.reason;
        ASSERT_EQ(log.Lines().size(), 1u) << c.reason;
        EXPECT_NE(log.Lines()[0].find(c.reason), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("track03.wav"), std::string::npos) << log.Lines()[0];
    }
    LogCapture log;
    EXPECT_FALSE(output.Start("Music/missing.wav"));
    EXPECT_EQ(log.Lines().size(), 1u);

    // A closed mixer takes no track.
    ASSERT_TRUE(ScratchDir::Write("Music/track04.wav", WavBytes(1, 1, kRate, 8, std::string(100, '\x80'))));
    mixer.Close();
    EXPECT_FALSE(output.Start("Music/track04.wav"));
    // Nothing was started, so polling must not make up an end.
    output.Poll();
    EXPECT_FALSE(CdAudio::TakeNotice());
}
