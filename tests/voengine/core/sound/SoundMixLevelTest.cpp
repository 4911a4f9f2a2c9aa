/*
 * Checks volume and pan at the far end of the sound path, in the samples of a recorded file.
 * Voices of one constant-valued sample are played one after another, each for an equal stretch of
 * frames, so a case's index gives its place in the recording. After the device is closed the file
 * is read back, and the mean of each channel is compared with the level computed from the expected
 * volume and pan.
 */
#include "SoundFixture.h"

#include "platform/audio/WavRead.h"

#include <cmath>

using namespace wavetest;

namespace {

// Turns hundredths of a decibel into a linear factor: -693 gives 10^(-0.3465), about 0.45, so
// 16000 becomes about 7205. At -10000 and below the result is exact silence.
double Gain(long hundredths)
{
    return hundredths <= -10000 ? 0.0 : std::pow(10.0, hundredths / 2000.0);
}

struct LevelCase {
    const char* what;
    bool positional;
    EkCoord3d at;
    float volume;
    long hundredths;  // by the 2D law
    long pan;
};

} // namespace

using NfSoundMix = SoundFixture;

// Each case plays alone for a stretch of the recording; the level measured
// in the file must be what the device's volume and pan laws give.
TEST_F(NfSoundMix, RecordedLevelsMatchTheDeviceLaws)
{
    // With a constant wave the mean over a stretch is the amplitude itself.
    constexpr int16_t kValue = 16000;
    WriteFile("level.wav", Simple(22050, 4096, kValue));
    const std::string recording = root.Path() + "/mix.wav";
    TestSound<Nf2DSoundDevice> device;
    ASSERT_TRUE(Open(device, recording));
    std::unique_ptr<NfSampleBank> bank(device.CreateSampleBank());
    NfSample* level = bank->AddSample("level");
    ASSERT_NE(level, nullptr);

    const LevelCase cases[] = {
        {"full", false, {}, 1.0f, 0, 0},
        {"half volume", false, {}, 0.5f, -693, 0},
        {"a fifth", false, {}, 0.2f, -1609, 0},
        {"inside the radius", true, {0, 0, 5}, 1.0f, 0, 0},
        {"a third of the way out", true, {0, 0, 40}, 1.0f, -3333, 0},
        {"to the right", true, {6, 0, 8}, 1.0f, 0, 643},
        {"far left", true, {-50, 0, 0}, 1.0f, -4444, -10000},
    };
    constexpr int kStretch = 4096;
    for (const LevelCase& c : cases) {
        NfSound* v = level->GetSoundByHandle(level->CreateSound(c.positional));
        ASSERT_NE(v, nullptr);
        EkPosition p;
        p.x = c.at.x;
        p.y = c.at.y;
        p.z = c.at.z;
        v->SetPosition(p);
        v->SetVolume(c.volume);
        v->Play(true);
        ASSERT_TRUE(device.Update());
        Render(device, kStretch);
        // The voice has to go before the next case starts, or two levels would add up in one
        // stretch.
        v->Destroy();
    }
    // The master volume scales everything.
    device.SetVolume(0.5f);
    NfSound* v = level->GetSoundByHandle(level->Play2DSound(1.0f, 1.0f, true));
    ASSERT_TRUE(device.Update());
    Render(device, kStretch);
    NfSound::Destroy(v);
    bank.reset();
    device.Close();

    const WavRead wav(recording);
    ASSERT_TRUE(wav.ok);
    ASSERT_EQ(wav.rate, 22050u);
    // Seven cases and the master volume make 8 stretches, 32768 frames.
    ASSERT_EQ(wav.Frames(), (std::size(cases) + 1) * kStretch);
    for (size_t i = 0; i <= std::size(cases); ++i) {
        long hundredths = -693, pan = 0;  // the master volume case
        const char* what = "master volume";
        if (i < std::size(cases)) {
            hundredths = cases[i].hundredths;
            pan = cases[i].pan;
            what = cases[i].what;
        }
        // Pan weakens the opposite side and leaves the near one alone: 643 scales the left channel
        // by about 0.48 and keeps the right at full level.
        const double left = kValue * Gain(hundredths) * (pan > 0 ? Gain(-pan) : 1.0);
        const double right = kValue * Gain(hundredths) * (pan < 0 ? Gain(pan) : 1.0);
        // The first 256 frames are left out, so the change from the previous voice does not count.
        const size_t from = i * kStretch + 256, to = (i + 1) * kStretch;
        // Within a tenth of a decibel, or one step for quiet levels.
        EXPECT_NEAR(wav.Mean(0, from, to), left, std::max(1.0, left * 0.0116)) << what;
        EXPECT_NEAR(wav.Mean(1, from, to), right, std::max(1.0, right * 0.0116)) << what;
    }
}
