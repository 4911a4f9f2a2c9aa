/*
 * Renders known sample values through the mixer in counted frames, then checks what came out:
 * recorded levels, play cursors in bytes, status flags or result codes. Tests that look at samples
 * call Recording last, since it closes the mixer before the file is read back. Rendering happens
 * on request, so a setting changed between two Render calls falls at a known frame of the
 * recording. Expected values are worked out from the inputs, with a small margin where gains or
 * interpolation round.
 */
#include "MixerFixture.h"

#include <cstring>

namespace {

constexpr double kHalf = 16384.0;  // a constant sample of half full scale

// Turns hundredths of a decibel into an amplitude factor. The divisor is the 20 of the decibel
// formula times 100, so -600 gives 10^-0.3, about 0.501, and 0 gives 1.
double Db(long hundredths)
{
    return std::pow(10.0, hundredths / 2000.0);
}

} // namespace

using AudioMixer = MixerFixture;

TEST_F(AudioMixer, RecordedLevelsFollowVolumePanAndMasterVolume)
{
    // Pan only lowers the far channel: 300 takes 3 dB off the left, -2500 takes 25 dB off the
    // right, and the near side is not raised. The last two cases sit at the ends of the scales,
    // where one channel or both fall silent.
    struct Case {
        long volume, pan;
    } cases[] = {{0, 0}, {-600, 0}, {-600, 300}, {-1500, -2500}, {0, 10000}, {-10000, 0}};
    std::unique_ptr<pl::AudioPrimary> primary;
    ASSERT_EQ(mixer.CreatePrimaryBuffer(false, &primary), pl::AudioResult::Ok);
    // Scales every case below by a further factor of about 0.631.
    ASSERT_EQ(primary->SetVolume(-400), pl::AudioResult::Ok);

    // One case after the other, each held for a stretch of the recording.
    constexpr int kStretch = 4096;
    std::vector<std::unique_ptr<pl::AudioBuffer>> keep;
    for (const Case& c : cases) {
        auto b = Constant(kAll2D, 16384);
        ASSERT_EQ(b->SetVolume(c.volume), pl::AudioResult::Ok);
        ASSERT_EQ(b->SetPan(c.pan), pl::AudioResult::Ok);
        ASSERT_EQ(b->Play(pl::kAudioPlayLooping), pl::AudioResult::Ok);
        ASSERT_TRUE(mixer.Render(kStretch));
        // Stopped before the next case starts, so each stretch of the recording holds one voice
        // and not a sum.
        b->Stop();
        keep.push_back(std::move(b));
    }
    const WavRead wav = Recording();
    ASSERT_TRUE(wav.ok);
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.rate, static_cast<uint32_t>(kRate));
    // The stretches are found by index below, so the recording must hold exactly the rendered
    // frames: 6 * 4096 = 24576.
    ASSERT_EQ(wav.Frames(), std::size(cases) * kStretch);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const double level = kHalf * Db(c.volume) * Db(-400);
        // For volume -600 and pan 300 the level is 16384 * 0.501 * 0.631, about 5181. The left
        // channel loses another 3 dB and comes to about 3668, while the right stays at 5181.
        const double left = c.volume <= -10000 || c.pan >= 10000 ? 0.0 : level * (c.pan > 0 ? Db(-c.pan) : 1.0);
        const double right = c.volume <= -10000 ? 0.0 : level * (c.pan < 0 ? Db(c.pan) : 1.0);
        // Skip the first block of a stretch, where the gains ramp.
        const size_t from = i * kStretch + 512, to = (i + 1) * kStretch;
        EXPECT_NEAR(wav.Mean(0, from, to), left, 1.0) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_NEAR(wav.Mean(1, from, to), right, 1.0) << "volume " << c.volume << " pan " << c.pan;
    }
}

// The cursor counts bytes of the source, not output frames. These are mono 16-bit samples, hence
// the factor of 2 in the expected positions.
TEST_F(AudioMixer, FrequencySetsThePaceOfThePlayCursor)
{
    auto b = Constant(kAll2D, 1000, 44100);
    uint32_t hz = 0;
    ASSERT_EQ(b->GetFrequency(&hz), pl::AudioResult::Ok);
    EXPECT_EQ(hz, 44100u);
    ASSERT_EQ(b->Play(0), pl::AudioResult::Ok);
    ASSERT_TRUE(mixer.Render(4410));
    uint32_t at = 0;
    ASSERT_EQ(b->GetCurrentPosition(&at), pl::AudioResult::Ok);
    EXPECT_EQ(at, 4410u * 2);

    // At half the output rate each output frame moves the cursor half a source frame, so 4410
    // rendered frames add 2205 and the cursor reaches 6615 * 2 = 13230. The part already played is
    // not rescaled.
    ASSERT_EQ(b->SetFrequency(22050), pl::AudioResult::Ok);
    ASSERT_TRUE(mixer.Render(4410));
    ASSERT_EQ(b->GetCurrentPosition(&at), pl::AudioResult::Ok);
    EXPECT_EQ(at, (4410u + 2205u) * 2);

    ASSERT_EQ(b->SetFrequency(0), pl::AudioResult::Ok);  // the format's own rate again
    ASSERT_EQ(b->GetFrequency(&hz), pl::AudioResult::Ok);
    EXPECT_EQ(hz, 44100u);
    // 99 and 100001 are both refused, although 0, lower still, is accepted above with a meaning of
    // its own.
    EXPECT_EQ(b->SetFrequency(99), pl::AudioResult::InvalidParam);
    EXPECT_EQ(b->SetFrequency(100001), pl::AudioResult::InvalidParam);
}

TEST_F(AudioMixer, ResamplingKeepsAToneClean)
{
    // A 441 Hz tone stored at 22050 Hz, played into 44100 Hz.
    const double w = 2.0 * M_PI * 441.0 / 22050.0;
    // One cycle is 50 stored samples. The buffer holds a full second, so the 0.2 seconds rendered
    // below never reach its end.
    auto b = Buffer(kAll2D, 22050, 22050, [w](int i) { return static_cast<int16_t>(std::lrint(16000.0 * std::sin(w * i))); });
    ASSERT_EQ(b->Play(0), pl::AudioResult::Ok);
    ASSERT_TRUE(mixer.Render(8820));
    const WavRead wav = Recording();
    ASSERT_TRUE(wav.ok);
    double worst = 0;
    for (size_t i = 0; i < 8820; ++i) {
        // The same tone computed at the output rate, 100 frames a cycle. Even output frames fall
        // on stored samples and odd ones halfway between two.
        const double ideal = 16000.0 * std::sin(2.0 * M_PI * 441.0 * static_cast<double>(i) / 44100.0);
        worst = std::max(worst, std::fabs(wav.samples[2 * i] - ideal));
    }
    // Linear interpolation of a tone 50 samples long: within 0.3%.
    EXPECT_LT(worst, 50.0);
}

TEST_F(AudioMixer, OneShotBuffersEndAndLoopingOnesWrap)
{
    auto once = Constant(kAll2D, 2000, 1000);
    auto loop = Constant(kAll2D, 2000, 1000);
    ASSERT_EQ(once->Play(0), pl::AudioResult::Ok);
    ASSERT_EQ(loop->Play(pl::kAudioPlayLooping), pl::AudioResult::Ok);
    uint32_t status = 0;
    ASSERT_EQ(loop->GetStatus(&status), pl::AudioResult::Ok);
    EXPECT_EQ(status, pl::kAudioStatusPlaying | pl::kAudioStatusLooping);
    // Two and a half buffer lengths: the one-shot voice ends after 1000 frames, and the looping
    // one is left at 2500 - 2 * 1000 = 500.
    ASSERT_TRUE(mixer.Render(2500));
    ASSERT_EQ(once->GetStatus(&status), pl::AudioResult::Ok);
    EXPECT_EQ(status, 0u);
    // Starts at 1 so that the 0 expected next has to come from the call: a buffer that played to
    // its end has its cursor back at the start.
    uint32_t at = 1;
    ASSERT_EQ(once->GetCurrentPosition(&at), pl::AudioResult::Ok);
    EXPECT_EQ(at, 0u);
    ASSERT_EQ(loop->GetCurrentPosition(&at), pl::AudioResult::Ok);
    EXPECT_EQ(at, 500u * 2);
    loop->Stop();
    const WavRead wav = Recording();
    ASSERT_TRUE(wav.ok);
    // Voices add up, so the first 1000 frames hold 2000 + 2000.
    EXPECT_NEAR(wav.Mean(0, 0, 1000), 4000.0, 1.0);     // both
    EXPECT_NEAR(wav.Mean(0, 1000, 2500), 2000.0, 1.0);  // the looping one
}

TEST_F(AudioMixer, StopKeepsTheCursorAndPlayGoesOnFromIt)
{
    auto b = Constant(kAll2D, 100, 10000);
    ASSERT_EQ(b->Play(0), pl::AudioResult::Ok);
    ASSERT_TRUE(mixer.Render(300));
    ASSERT_EQ(b->Stop(), pl::AudioResult::Ok);
    // These 300 frames pass while the buffer is stopped and must not move its cursor, which stays
    // at 300 * 2 = 600.
    ASSERT_TRUE(mixer.Render(300));
    uint32_t at = 0;
    ASSERT_EQ(b->GetCurrentPosition(&at), pl::AudioResult::Ok);
    EXPECT_EQ(at, 600u);
    // Play has no rewind in it: another 100 frames bring the cursor from 600 to 800.
    ASSERT_EQ(b->Play(0), pl::AudioResult::Ok);
    ASSERT_TRUE(mixer.Render(100));
    ASSERT_EQ(b->GetCurrentPosition(&at), pl::AudioResult::Ok);
    EXPECT_EQ(at, 800u);
    ASSERT_EQ(b->SetCurrentPosition(11), pl::AudioResult::Ok);  // rounded down to a whole frame
    ASSERT_EQ(b->GetCurrentPosition(&at), pl::AudioResult::Ok);
    EXPECT_EQ(at, 10u);
    // The buffer is 10000 frames of 2 bytes, so 20000 is the first offset past its end.
    EXPECT_EQ(b->SetCurrentPosition(20000), pl::AudioResult::InvalidParam);
}

TEST_F(AudioMixer, DuplicatesShareBytesButNotCursorsOrSettings)
{
    auto original = Constant(kAll2D, 1000, 2000);
    original->SetVolume(-600);
    // The copy starts out with the volume the original had when it was duplicated. From then on a
    // change to one leaves the other alone.
    std::unique_ptr<pl::AudioBuffer> copy;
    ASSERT_EQ(mixer.DuplicateBuffer(*original, &copy), pl::AudioResult::Ok);
    long v = 0;
    ASSERT_EQ(copy->GetVolume(&v), pl::AudioResult::Ok);
    EXPECT_EQ(v, -600);
    copy->SetVolume(0);
    ASSERT_EQ(original->GetVolume(&v), pl::AudioResult::Ok);
    EXPECT_EQ(v, -600);

    // New bytes written through the original play in the copy.
    const uint8_t loud[4] = {0x00, 0x40, 0x00, 0x40};  // 16384, 16384
    // Overwrites the whole buffer, 2000 frames of 2 bytes, two frames at a time.
    for (uint32_t at = 0; at < 4000; at += 4)
        ASSERT_EQ(original->Write(at, loud, 4), pl::AudioResult::Ok);
    ASSERT_EQ(copy->Play(0), pl::AudioResult::Ok);
    ASSERT_TRUE(mixer.Render(1000));
    uint32_t a = 0, b = 0;
    original->GetCurrentPosition(&a);
    copy->GetCurrentPosition(&b);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 2000u);
    const WavRead wav = Recording();
    ASSERT_TRUE(wav.ok);
    // This level needs both halves of the rule: the old bytes would give 1000, and the original's
    // volume of -600 would give about 8211.
    EXPECT_NEAR(wav.Mean(0, 0, 1000), 16384.0, 1.0);
}

TEST_F(AudioMixer, WritesWrapAroundTheEndAndReachAPlayingBuffer)
{
    auto b = Constant(kAll2D, 0, 8);
    ASSERT_EQ(b->Play(pl::kAudioPlayLooping), pl::AudioResult::Ok);
    // Leaves the cursor at frame 4, so the write below lands ahead of it and is heard in the next
    // block.
    ASSERT_TRUE(mixer.Render(4));
    // Frames 6, 7, 0, 1 (bytes 12..15 and 0..3).
    const int16_t s[4] = {600, 700, 800, 900};
    uint8_t bytes[8];
    memcpy(bytes, s, sizeof bytes);  // the machine's byte order is the file's here
    ASSERT_EQ(b->Write(12, bytes, 8), pl::AudioResult::Ok);
    ASSERT_TRUE(mixer.Render(8));
    // An offset equal to the length is refused even for one byte, and so is a write longer than
    // the 16 bytes of the buffer. Only a write that starts inside and fits may wrap.
    EXPECT_EQ(b->Write(16, bytes, 1), pl::AudioResult::InvalidParam);
    EXPECT_EQ(b->Write(0, bytes, 17), pl::AudioResult::InvalidParam);
    b->Stop();
    const WavRead wav = Recording();
    ASSERT_TRUE(wav.ok);
    // Four silent frames from the first block, then source frames 4, 5, 6, 7, 0, 1, 2 and 3 from
    // the second.
    const int16_t expect[12] = {0, 0, 0, 0, 0, 0, 600, 700, 800, 900, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(wav.samples[2 * i], expect[i]) << i;
}

TEST_F(AudioMixer, EightBitAndStereoSourcesDecode)
{
    pl::AudioBufferDesc d;
    d.flags = kAll2D;
    d.format = pl::AudioFormat::Pcm(kRate, 2, 8);
    const uint8_t frames[4] = {192, 64, 192, 64};  // +0.5 left, -0.5 right
    d.bytes = 4;
    d.data = frames;
    std::unique_ptr<pl::AudioBuffer> b;
    ASSERT_EQ(mixer.CreateBuffer(d, &b), pl::AudioResult::Ok);
    ASSERT_EQ(b->Play(pl::kAudioPlayLooping), pl::AudioResult::Ok);
    ASSERT_TRUE(mixer.Render(64));
    b->Stop();
    const WavRead wav = Recording();
    ASSERT_TRUE(wav.ok);
    // 8-bit samples are unsigned around 128: (192 - 128) * 256 = 16384, and (64 - 128) * 256 =
    // -16384.
    EXPECT_NEAR(wav.Mean(0, 0, 64), 16384.0, 1.0);
    EXPECT_NEAR(wav.Mean(1, 0, 64), -16384.0, 1.0);
}

TEST_F(AudioMixer, DeferredThreeDSettingsWaitForTheCommit)
{
    std::unique_ptr<pl::AudioPrimary> primary;
    // Passing true asks for a primary buffer with a listener; with false, GetListener returns
    // null.
    ASSERT_EQ(mixer.CreatePrimaryBuffer(true, &primary), pl::AudioResult::Ok);
    pl::AudioListener* ear = primary->GetListener();
    ASSERT_NE(ear, nullptr);
    ear->SetDopplerFactor(0.0f, false);
    auto b = Constant(kAll3D, 16384);
    pl::AudioBuffer3D* part = b->Get3D();
    ASSERT_NE(part, nullptr);
    // Up to this distance the level is full, and beyond it falls as minimum over distance: 1/2 at
    // 2 units, 1/4 at 4.
    part->SetMinDistance(1.0f, false);
    part->SetMaxDistance(100.0f, false);
    part->SetPosition({0, 0, 2}, false);
    ASSERT_EQ(b->Play(pl::kAudioPlayLooping), pl::AudioResult::Ok);
    ASSERT_TRUE(mixer.Render(2048));                 // 2 units ahead: half level
    part->SetPosition({0, 0, 8}, true);              // waits
    ear->SetPosition({0, 0, 4}, true);
    ASSERT_TRUE(mixer.Render(2048));                 // still 2 ahead
    // GetParams shows the settings in force, not those still waiting.
    EXPECT_FLOAT_EQ(part->GetParams().position.z, 2.0f);
    // One commit on the listener applies its own waiting position and the buffer's together: 8 - 4
    // = 4 units.
    ASSERT_EQ(ear->CommitDeferredSettings(), pl::AudioResult::Ok);
    ASSERT_TRUE(mixer.Render(2048));                 // 4 ahead: quarter level
    // Takes effect without a commit. The distance is now 200 - 4 = 196, past the 100 set above,
    // and kAll3D carries the flag that mutes there.
    part->SetPosition({0, 0, 200}, false);           // beyond the maximum: silent
    ASSERT_TRUE(mixer.Render(2048));
    b->Stop();
    const WavRead wav = Recording();
    ASSERT_TRUE(wav.ok);
    // Each stretch is measured from 512 frames in, after the gains have ramped. The source is
    // straight ahead, so either channel can stand for the level.
    EXPECT_NEAR(wav.Mean(0, 512, 2048), kHalf / 2, 1.0);
    EXPECT_NEAR(wav.Mean(1, 2048 + 512, 4096), kHalf / 2, 1.0);
    EXPECT_NEAR(wav.Mean(0, 4096 + 512, 6144), kHalf / 4, 1.0);
    EXPECT_NEAR(wav.Mean(0, 6144 + 512, 8192), 0.0, 0.5);
}

TEST_F(AudioMixer, AStoppedBufferTakesItsDeferredSettingsWhenItStarts)
{
    std::unique_ptr<pl::AudioPrimary> primary;
    ASSERT_EQ(mixer.CreatePrimaryBuffer(true, &primary), pl::AudioResult::Ok);
    auto b = Constant(kAll3D, 16384);
    b->Get3D()->SetMode(pl::kAudio3DDisable, true);
    // No commit is made in this test: starting the buffer is what brings the waiting mode into
    // force.
    ASSERT_EQ(b->Play(pl::kAudioPlayLooping), pl::AudioResult::Ok);
    EXPECT_EQ(b->Get3D()->GetParams().mode, pl::kAudio3DDisable);
    ASSERT_TRUE(mixer.Render(1024));
    b->Stop();
    const WavRead wav = Recording();
    ASSERT_TRUE(wav.ok);
    EXPECT_NEAR(wav.Mean(0, 0, 1024), kHalf, 1.0);  // at the listener's origin, but not placed
}

TEST_F(AudioMixer, RefusesWhatItCannotPlay)
{
    // A description that is valid as it stands. Flags are left unset, which matters for the
    // control checks further down.
    pl::AudioBufferDesc d;
    d.format = pl::AudioFormat::Pcm(22050, 1, 16);
    d.bytes = 100;
    std::unique_ptr<pl::AudioBuffer> b;
    struct Bad {
        const char* what;
        pl::AudioBufferDesc desc;
        pl::AudioResult result;
    };
    std::vector<Bad> bad;
    // Copies the valid description and spoils one thing in it, so a refusal can be traced to that
    // change.
    auto with = [&](const char* what, pl::AudioResult r, auto change) {
        pl::AudioBufferDesc x = d;
        change(x);
        bad.push_back({what, x, r});
    };
    with("24 bits", pl::AudioResult::BadFormat, [](pl::AudioBufferDesc& x) { x.format = pl::AudioFormat::Pcm(22050, 1, 24); });
    with("six channels", pl::AudioResult::BadFormat, [](pl::AudioBufferDesc& x) { x.format = pl::AudioFormat::Pcm(22050, 6, 16); });
    with("not PCM", pl::AudioResult::BadFormat, [](pl::AudioBufferDesc& x) { x.format.formatTag = 3; });
    with("block mismatch", pl::AudioResult::BadFormat, [](pl::AudioBufferDesc& x) { x.format.blockAlign = 4; });
    with("rate 50", pl::AudioResult::BadFormat, [](pl::AudioBufferDesc& x) { x.format.samplesPerSec = 50; });
    with("empty", pl::AudioResult::InvalidParam, [](pl::AudioBufferDesc& x) { x.bytes = 0; });
    with("too big", pl::AudioResult::InvalidParam, [](pl::AudioBufferDesc& x) { x.bytes = 0x10000000; });
    with("3D with pan", pl::AudioResult::InvalidParam,
         [](pl::AudioBufferDesc& x) { x.flags = pl::kAudioBufferCtrl3D | pl::kAudioBufferCtrlPan; });
    for (const Bad& c : bad) {
        EXPECT_EQ(mixer.CreateBuffer(c.desc, &b), c.result) << c.what;
        EXPECT_EQ(b, nullptr) << c.what;
    }

    // The unchanged description is accepted, but without control flags the volume, pan and
    // frequency calls are refused even for values in range, and there is no 3D part.
    ASSERT_EQ(mixer.CreateBuffer(d, &b), pl::AudioResult::Ok);
    long v = 0;
    EXPECT_EQ(b->SetVolume(-100), pl::AudioResult::ControlUnavailable);
    EXPECT_EQ(b->SetPan(0), pl::AudioResult::ControlUnavailable);
    EXPECT_EQ(b->SetFrequency(8000), pl::AudioResult::ControlUnavailable);
    EXPECT_EQ(b->GetVolume(&v), pl::AudioResult::ControlUnavailable);
    EXPECT_EQ(b->Get3D(), nullptr);

    auto full = Constant(kAll2D, 0, 16);
    // Volume only attenuates, so 1 is already too high; the lowest value is -10000.
    EXPECT_EQ(full->SetVolume(1), pl::AudioResult::InvalidParam);
    EXPECT_EQ(full->SetVolume(-10001), pl::AudioResult::InvalidParam);
    EXPECT_EQ(full->SetPan(10001), pl::AudioResult::InvalidParam);
    auto placed = Constant(kAll3D, 0, 16);
    EXPECT_EQ(placed->Get3D()->SetMinDistance(0.0f, false), pl::AudioResult::InvalidParam);
    EXPECT_EQ(placed->Get3D()->SetMaxDistance(NAN, false), pl::AudioResult::InvalidParam);
    EXPECT_EQ(placed->Get3D()->SetPosition({INFINITY, 0, 0}, false), pl::AudioResult::InvalidParam);
    EXPECT_EQ(placed->Get3D()->SetMode(7, false), pl::AudioResult::InvalidParam);
}

TEST_F(AudioMixer, ClosedMixersMakeNothingAndBuffersOutliveThem)
{
    auto b = Constant(kAll2D, 0, 16);
    mixer.Close();
    EXPECT_FALSE(mixer.IsOpen());
    std::unique_ptr<pl::AudioBuffer> other;
    pl::AudioBufferDesc d;
    d.format = pl::AudioFormat::Pcm(22050, 1, 16);
    d.bytes = 16;
    // The description is a valid one, so the refusal comes from the mixer being closed.
    EXPECT_EQ(mixer.CreateBuffer(d, &other), pl::AudioResult::Uninitialized);
    std::unique_ptr<pl::AudioPrimary> primary;
    EXPECT_EQ(mixer.CreatePrimaryBuffer(false, &primary), pl::AudioResult::Uninitialized);
    pl::AudioCaps caps;
    EXPECT_EQ(mixer.GetCaps(&caps), pl::AudioResult::Uninitialized);
    EXPECT_FALSE(mixer.Render(10));
    // The buffer still answers.
    EXPECT_EQ(b->Play(0), pl::AudioResult::Ok);
    EXPECT_EQ(b->SetVolume(-100), pl::AudioResult::Ok);
}

TEST_F(AudioMixer, ThePrimaryFormatSetsTheOutputRate)
{
    std::unique_ptr<pl::AudioPrimary> primary;
    ASSERT_EQ(mixer.CreatePrimaryBuffer(false, &primary), pl::AudioResult::Ok);
    EXPECT_EQ(primary->GetListener(), nullptr);
    // Set before anything is rendered, so the whole recording, opened at 44100, comes out at
    // 22050.
    ASSERT_EQ(primary->SetFormat(pl::AudioFormat::Pcm(22050, 2, 16)), pl::AudioResult::Ok);
    EXPECT_EQ(mixer.GetOutputRate(), 22050);
    EXPECT_EQ(primary->SetFormat(pl::AudioFormat::Pcm(22050, 2, 12)), pl::AudioResult::BadFormat);
    auto b = Constant(kAll2D, 1000, 22050);
    ASSERT_EQ(b->Play(0), pl::AudioResult::Ok);
    ASSERT_TRUE(mixer.Render(100));
    uint32_t at = 0;
    b->GetCurrentPosition(&at);
    EXPECT_EQ(at, 400u);  // 44100 Hz data at a 22050 Hz output: two frames a frame
    const WavRead wav = Recording();
    ASSERT_TRUE(wav.ok);
    EXPECT_EQ(wav.rate, 22050u);
    EXPECT_EQ(wav.Frames(), 100u);
}

TEST_F(AudioMixer, BuffersEndedInAnyOrderLeaveTheOthersPlaying)
{
    // Each order ends three of six playing buffers: the first, the last, the
    // middle, or one made by duplication; the rest must still be mixed.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {5, 4, 3}, {2, 5, 0}, {3, 0, 5}, {4, 2, 1}};
    for (const std::vector<int>& order : orders) {
        std::vector<std::unique_ptr<pl::AudioBuffer>> buffers;
        for (int i = 0; i < 6; ++i) {
            // The fourth buffer shares its bytes with the first. Some orders end the original
            // while the copy plays on, and {3, 0, 5} ends the copy first.
            if (i == 3) {
                std::unique_ptr<pl::AudioBuffer> copy;
                ASSERT_EQ(mixer.DuplicateBuffer(*buffers[0], &copy), pl::AudioResult::Ok);
                buffers.push_back(std::move(copy));
            } else {
                buffers.push_back(Constant(kAll2D, 1000));
            }
            ASSERT_EQ(buffers.back()->Play(pl::kAudioPlayLooping), pl::AudioResult::Ok);
        }
        int playing = 6;
        for (int i : order) {
            // Destroyed while still playing, with no Stop before it; its voice must be free again
            // at once, as the count below shows.
            buffers[size_t(i)].reset();
            --playing;
            pl::AudioCaps caps;
            ASSERT_EQ(mixer.GetCaps(&caps), pl::AudioResult::Ok);
            EXPECT_EQ(caps.freeMixingBuffers, pl::AudioMixer::kVoices - playing) << "after ending " << i;
        }
        std::vector<uint32_t> before(buffers.size(), 0);
        for (size_t i = 0; i < buffers.size(); ++i)
            if (buffers[i])
                buffers[i]->GetCurrentPosition(&before[i]);
        ASSERT_TRUE(mixer.Render(100));
        for (size_t i = 0; i < buffers.size(); ++i) {
            if (!buffers[i])
                continue;
            uint32_t after = 0;
            buffers[i]->GetCurrentPosition(&after);
            // 100 frames move a cursor by 200 bytes in a loop of 8192, so a mixed buffer cannot
            // come back to where it was.
            EXPECT_NE(after, before[i]) << "buffer " << i << " no longer mixed";
        }
    }
}
