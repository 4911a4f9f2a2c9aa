#include "WavRead.h"
#include "TempFolder.h"
#include "platform/audio/Audio.h"
#include "platform/sys/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

// The mixer's own thread against the game thread: these run under
// ThreadSanitizer too.
namespace {

std::unique_ptr<pl::AudioBuffer> Tone(pl::AudioMixer& mixer, uint32_t flags, int frames)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const int16_t s = static_cast<int16_t>((i % 50) * 400 - 10000);
        bytes[2 * i] = static_cast<uint8_t>(s);
        bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
    }
    pl::AudioBufferDesc d;
    d.flags = flags;
    d.format = pl::AudioFormat::Pcm(22050, 1, 16);
    d.bytes = static_cast<uint32_t>(bytes.size());
    d.data = bytes.data();
    std::unique_ptr<pl::AudioBuffer> b;
    EXPECT_EQ(mixer.CreateBuffer(d, &b), pl::AudioResult::Ok);
    return b;
}

bool WaitUntilStopped(const pl::AudioBuffer& b, int ms)
{
    for (int waited = 0; waited < ms; waited += 5) {
        uint32_t status = 1;
        b.GetStatus(&status);
        if (!(status & pl::kAudioStatusPlaying))
            return true;
        pl::SleepMs(5);
    }
    return false;
}

constexpr uint32_t k2D = pl::kAudioBufferCtrlVolume | pl::kAudioBufferCtrlPan | pl::kAudioBufferCtrlFrequency;
constexpr uint32_t k3D = pl::kAudioBufferCtrlVolume | pl::kAudioBufferCtrlFrequency | pl::kAudioBufferCtrl3D;

} // namespace

// The thread mixes into an output that is heard (a recording) and only
// moves the cursors on for one that is not (the null output): the buffers
// must behave the same to the game either way.
void PlayWhileTheGameChangesEverything(const pl::AudioOutput& out, const char* name)
{
    pl::AudioMixer mixer;
    ASSERT_EQ(mixer.Open(out), pl::AudioResult::Ok);
    EXPECT_STREQ(mixer.GetOutputName(), name);
    std::unique_ptr<pl::AudioPrimary> primary;
    ASSERT_EQ(mixer.CreatePrimaryBuffer(true, &primary), pl::AudioResult::Ok);

    // A tenth of a second, and a looping voice moved about meanwhile.
    auto once = Tone(mixer, k2D, 2205);
    auto loop = Tone(mixer, k3D, 500);
    const int64_t start = pl::PerfCounter();
    ASSERT_EQ(once->Play(0), pl::AudioResult::Ok);
    ASSERT_EQ(loop->Play(pl::kAudioPlayLooping), pl::AudioResult::Ok);
    std::vector<std::unique_ptr<pl::AudioBuffer>> copies;
    for (int i = 0; i < 40; ++i) {
        once->SetVolume(-10 * i);
        once->SetPan(i * 100 - 2000);
        loop->SetFrequency(static_cast<uint32_t>(11025 + i * 500));
        loop->Get3D()->SetPosition({static_cast<float>(i), 0.0f, 3.0f}, true);
        primary->GetListener()->SetPosition({0.0f, static_cast<float>(i) * 0.1f, 0.0f}, true);
        primary->GetListener()->CommitDeferredSettings();
        const uint8_t bytes[4] = {1, 2, 3, 4};
        loop->Write(static_cast<uint32_t>(i * 4), bytes, 4);
        std::unique_ptr<pl::AudioBuffer> copy;
        ASSERT_EQ(mixer.DuplicateBuffer(*loop, &copy), pl::AudioResult::Ok);
        copy->Play(0);
        copies.push_back(std::move(copy));
        if (i % 8 == 0)
            copies.erase(copies.begin());  // deleted while the mixer may hold it
        pl::SleepMs(1);
    }
    ASSERT_TRUE(WaitUntilStopped(*once, 8000));
    const double seconds = static_cast<double>(pl::PerfCounter() - start) / pl::PerfFrequency();
    // Played at the pace of the output: not at once, and done in a bounded
    // time (loose both ways: a busy test machine can starve the mixer's
    // thread, which then catches up on the output faster than real time).
    EXPECT_GT(seconds, 0.02);
    EXPECT_LT(seconds, 6.0);
    uint32_t status = 0;
    loop->GetStatus(&status);
    EXPECT_TRUE(status & pl::kAudioStatusLooping);
    mixer.Close();
}

TEST(AudioThread, PlaysInRealTimeWhileTheGameChangesEverything)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    pl::AudioOutput recording;
    recording.kind = pl::AudioOutput::WavFile;
    recording.path = folder.File("thread.wav");
    recording.rate = 22050;
    pl::AudioOutput silent;
    silent.kind = pl::AudioOutput::Null;
    silent.rate = 22050;
    {
        SCOPED_TRACE("mixed into a recording");
        PlayWhileTheGameChangesEverything(recording, "WAV file");
    }
    {
        SCOPED_TRACE("heard by nobody");
        PlayWhileTheGameChangesEverything(silent, "null");
    }
    // The recording holds what was mixed: the tone, not silence.
    const WavRead wav(recording.path);
    ASSERT_TRUE(wav.ok);
    int loudest = 0;
    for (int16_t sample : wav.samples)
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    EXPECT_GT(loudest, 1000);
}

TEST(AudioThread, OutputRateChangesAndReopeningWhilePlaying)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    pl::AudioMixer mixer;
    pl::AudioOutput out;
    out.kind = pl::AudioOutput::WavFile;
    out.path = folder.File("live.wav");
    ASSERT_EQ(mixer.Open(out), pl::AudioResult::Ok);
    std::unique_ptr<pl::AudioPrimary> primary;
    ASSERT_EQ(mixer.CreatePrimaryBuffer(false, &primary), pl::AudioResult::Ok);
    auto loop = Tone(mixer, k2D, 1000);
    loop->Play(pl::kAudioPlayLooping);
    pl::SleepMs(20);
    ASSERT_EQ(primary->SetFormat(pl::AudioFormat::Pcm(44100, 2, 16)), pl::AudioResult::Ok);
    pl::SleepMs(60);
    uint32_t at = 0;
    loop->GetCurrentPosition(&at);
    EXPECT_LT(at, 2000u);
    mixer.Close();
    const WavRead wav(out.path);
    ASSERT_TRUE(wav.ok);
    EXPECT_EQ(wav.rate, 44100u);
    // About the time it ran (paced, with its lead), not a burst.
    EXPECT_GT(wav.Frames(), 44100u * 40 / 1000);
    EXPECT_LT(wav.Frames(), 44100u * 2);

    ASSERT_EQ(mixer.Open(out), pl::AudioResult::Ok);
    loop->Play(pl::kAudioPlayLooping);
    pl::SleepMs(10);
    mixer.Close();
}

TEST(AudioThread, SoundCardOutputOpensOrFallsBackToSilence)
{
    // Tests run with SDL's dummy audio driver; a machine without any falls
    // back to a null output. Either way the voice runs in real time.
    pl::AudioMixer mixer;
    ASSERT_EQ(mixer.Open(pl::AudioOutput()), pl::AudioResult::Ok);
    EXPECT_TRUE(mixer.IsOpen());
    auto once = Tone(mixer, k2D, 1102);
    ASSERT_EQ(once->Play(0), pl::AudioResult::Ok);
    EXPECT_TRUE(WaitUntilStopped(*once, 3000));
    mixer.Close();
    EXPECT_STREQ(mixer.GetOutputName(), "");
}

TEST(AudioThread, AnUnwritableRecordingFailsToOpen)
{
    pl::AudioMixer mixer;
    pl::AudioOutput out;
    out.kind = pl::AudioOutput::WavFile;
    out.path = "/nonexistent-folder/x/out.wav";
    EXPECT_EQ(mixer.Open(out), pl::AudioResult::Failed);
    EXPECT_FALSE(mixer.IsOpen());
    out.rate = 1000;
    EXPECT_EQ(mixer.Open(out), pl::AudioResult::InvalidParam);
}
