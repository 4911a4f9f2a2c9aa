/*
 * Exercises the life of a voice and what reaches its mixer buffer, mostly through the 2D device
 * and at the end through the 3D one. Samples come from a bank, voices come from samples, and
 * callers hold handles that they turn into pointers. Play acts on the buffer at once, while later
 * changes of volume, pitch or position wait for the device's Update, which also drops voices that
 * have ended. Tests therefore alternate Update with Render, which moves the play cursors.
 */
#include "SoundFixture.h"

using namespace wavetest;

namespace {

// An open 2D device with a bank holding "tone": one second of a constant
// at 22050 Hz, and "blip": a tenth of a second.
class Voices : public SoundFixture {
protected:
    void SetUp() override
    {
        // The base creates the directory that the wave files go into, so it has to run first.
        SoundFixture::SetUp();
        WriteFile("tone.wav", Simple(22050, 22050, 8000));
        WriteFile("blip.wav", Simple(22050, 2205, 8000));
        ASSERT_TRUE(Open(device));
        bank.reset(device.CreateSampleBank());
        tone = bank->AddSample("tone");
        blip = bank->AddSample("blip");
        ASSERT_NE(tone, nullptr);
        ASSERT_NE(blip, nullptr);
    }

    // The voice comes back unstarted. Update drops voices that were not played, so callers start
    // it before the next Update.
    NfSound* Voice(NfSample* s, bool positional) { return s->GetSoundByHandle(s->CreateSound(positional)); }

    TestSound<Nf2DSoundDevice> device;
    // Declared after the device, so the bank and its voices are destroyed while the device still
    // exists. The bank also owns the two samples below.
    std::unique_ptr<NfSampleBank> bank;
    NfSample* tone = nullptr;
    NfSample* blip = nullptr;
};

// The expected values are those of the voice's buffer directly after Play, with no Update between.
// Positive pan is to the right.
struct PlaceCase {
    const char* what;
    EkCoord3d at;   // voice position; the listener is at the origin looking along +z
    float volume;   // the voice's
    long hundredths;
    long pan;
};

} // namespace

// With the default radii of 10 and 100 the level falls in a straight line from the voice's own
// volume to -10000. At distance 55 half the way is gone: full volume gives -5000. Half volume
// starts at 1000 x ln(0.5) = -693, has 9307 left to fall, and loses 4653 of that. At distance 20
// the fade is 10/90 of 10000, or 1111.
TEST_F(Voices, TwoDimensionalVoicesFadeLinearlyInDecibelsAndPanBySide)
{
    const PlaceCase cases[] = {
        {"just inside the minimum", {0, 0, 9.999f}, 1.0f, 0, 0},
        {"at the minimum", {0, 0, 10}, 1.0f, 0, 0},
        {"half way", {0, 0, 55}, 1.0f, -5000, 0},
        {"half way, half volume", {0, 0, 55}, 0.5f, -693 - 4653, 0},
        {"exactly at the maximum", {0, 0, 100}, 1.0f, -10000, 0},
        {"beyond the maximum", {0, 0, 100.5f}, 1.0f, -10000, 0},
        {"straight right", {20, 0, 0}, 1.0f, -1111, 10000},
        {"straight left", {-20, 0, 0}, 1.0f, -1111, -10000},
        {"right and ahead", {6, 0, 8}, 1.0f, 0, 643},       // 1000 x -log2(1 - 0.6^2)
        {"left and behind", {-8, 0, -6}, 1.0f, 0, -1473},
        {"above", {0, 30, 0}, 1.0f, -2222, 0},
        {"on the listener", {0, 0.05f, 0}, 1.0f, 0, 0},
        {"too loud", {0, 0, 1}, 1.5f, 0, 0},
        {"below silence", {0, 0, 1}, -1.0f, -10000, 0},
    };
    for (const PlaceCase& c : cases) {
        NfSound* v = Voice(tone, true);
        ASSERT_NE(v, nullptr);
        EkPosition p;
        p.x = c.at.x;
        p.y = c.at.y;
        p.z = c.at.z;
        v->SetPosition(p);
        v->SetVolume(c.volume);
        v->Play(false);
        EXPECT_EQ(Volume(v), c.hundredths) << c.what;
        EXPECT_EQ(Pan(v), c.pan) << c.what;
        v->Destroy();
    }
}

TEST_F(Voices, AVoiceDoesNotInheritThePanOfAnEarlierVoiceOfItsSample)
{
    NfSound* placed = Voice(tone, true);
    EkPosition right;
    right.x = 20;
    placed->SetPosition(right);
    placed->Play(true);
    ASSERT_EQ(Pan(placed), 10000);
    NfSound* copy = Voice(tone, false);  // a duplicate of the panned buffer
    // Read before Play, so creating the voice must already have cleared the pan.
    EXPECT_EQ(Pan(copy), 0);
    copy->Destroy();
    // With both voices gone the sample's own buffer is free, still carrying the pan of 10000 from
    // before.
    placed->Destroy();
    NfSound* flat = Voice(tone, false);  // the sample's own buffer again
    flat->Play(true);
    EXPECT_EQ(Pan(flat), 0);
}

// The limit is applied when the volume is stored, as GetVolume shows. Play hands the volume to the
// buffer itself; the later changes need an Update to get there.
TEST_F(Voices, VolumeIsLimitedToZeroToOne)
{
    NfSound* v = Voice(tone, false);
    v->SetVolume(1.5f);
    EXPECT_EQ(v->GetVolume(), 1.0f);
    v->Play(true);
    EXPECT_EQ(Volume(v), 0);
    v->SetVolume(-1.0f);
    EXPECT_EQ(v->GetVolume(), 0.0f);
    ASSERT_TRUE(device.Update());
    EXPECT_EQ(Volume(v), -10000);
    v->SetVolume(0.5f);
    ASSERT_TRUE(device.Update());
    EXPECT_EQ(Volume(v), -693);
}

// Being held by pitch is a state apart from being stopped: the buffer is silent, but the voice
// still counts as playing, keeps its handle and keeps its cursor. The frequency is the sample's
// rate times the pitch, so 22050 x 0.004 is about 88 Hz and falls under the limit.
TEST_F(Voices, PitchBelowAHundredHertzStopsTheVoiceUntilItRisesAgain)
{
    NfSound* v = Voice(tone, false);
    const unsigned handle = v->GetHandle();
    v->Play(true);
    ASSERT_TRUE(device.Update());  // the pitch is applied one frame after Play
    EXPECT_EQ(Frequency(v), 22050u);
    Render(device, 2205);
    const int cursor = v->GetPosition();
    EXPECT_GT(cursor, 0);

    v->SetPitch(0.004f);  // 88 Hz
    ASSERT_TRUE(device.Update());
    EXPECT_TRUE(v->IsStoppedByPitch());
    EXPECT_FALSE(BufferPlays(v));
    EXPECT_TRUE(v->IsPlaying());
    // Time passes while the voice is held; the cursor check further down would catch a buffer that
    // had moved on.
    Render(device, 2205);
    ASSERT_TRUE(device.Update());
    EXPECT_EQ(tone->GetSoundByHandle(handle), v);  // kept, not ended

    v->SetPitch(2.0f);
    ASSERT_TRUE(device.Update());  // resumes where it stopped...
    EXPECT_FALSE(v->IsStoppedByPitch());
    EXPECT_TRUE(BufferPlays(v));
    EXPECT_EQ(v->GetPosition(), cursor);
    ASSERT_TRUE(device.Update());  // ...and takes its pitch a frame later
    EXPECT_EQ(Frequency(v), 44100u);

    v->SetPitch(10.0f);  // 220500 Hz: the top
    ASSERT_TRUE(device.Update());
    EXPECT_EQ(Frequency(v), 100000u);
}

// The master pitch multiplies into the frequency of flat and positional voices alike. Zero puts
// both below the limit, and 0.5 turns 22050 Hz into 11025 Hz.
TEST_F(Voices, AMasterPitchOfZeroHoldsEveryVoiceAndOneReleasesThem)
{
    NfSound* a = Voice(tone, false);
    NfSound* b = Voice(tone, true);
    a->Play(true);
    b->Play(true);
    device.SetPitch(0.0f);
    ASSERT_TRUE(device.Update());
    EXPECT_TRUE(a->IsStoppedByPitch());
    EXPECT_TRUE(b->IsStoppedByPitch());
    EXPECT_FALSE(BufferPlays(a));
    device.SetPitch(1.0f);
    ASSERT_TRUE(device.Update());
    EXPECT_TRUE(BufferPlays(a));
    EXPECT_TRUE(BufferPlays(b));
    device.SetPitch(0.5f);
    ASSERT_TRUE(device.Update());
    ASSERT_TRUE(device.Update());
    EXPECT_EQ(Frequency(a), 11025u);
}

TEST_F(Voices, PlayRestartsAndPlayAfterPauseResumes)
{
    NfSound* v = Voice(tone, false);
    v->Play(false);
    Render(device, 1000);
    // Positions are in bytes: 1000 frames of mono 16-bit sound are 2000.
    EXPECT_EQ(v->GetPosition(), 2000);
    v->Play(false);  // from the start again
    EXPECT_EQ(v->GetPosition(), 0);
    Render(device, 1000);
    v->Pause();
    EXPECT_TRUE(v->IsPaused());
    // Rendering during the pause must leave the cursor at 2000; the 500 frames after resuming then
    // bring it to 3000.
    Render(device, 1000);
    EXPECT_EQ(v->GetPosition(), 2000);
    ASSERT_TRUE(device.Update());  // paused voices are kept
    EXPECT_EQ(device.GetNextSound(nullptr), v);
    v->Play(false);  // continues
    EXPECT_FALSE(v->IsPaused());
    Render(device, 500);
    EXPECT_EQ(v->GetPosition(), 3000);
}

// Update is the point where voices disappear: one that has run out, one that was stopped, and one
// that was made but not started. A handle then resolves to null, both through the sample and
// through the device, and the static forms of the voice calls accept that null.
TEST_F(Voices, EndedVoicesGoAtTheNextUpdateAndTheirHandlesFindNothing)
{
    const unsigned once = blip->Play2DSound(1.0f, 1.0f, false);
    const unsigned looped = blip->Play2DSound(1.0f, 1.0f, true);
    const unsigned idle = blip->CreateSound(false);  // made, never played
    ASSERT_NE(once, 0u);
    // Handles count up by one with each voice made, and 0 stands for no voice.
    EXPECT_EQ(looped, once + 1);
    EXPECT_EQ(idle, once + 2);
    ASSERT_TRUE(device.Update());
    EXPECT_EQ(blip->GetSoundByHandle(idle), nullptr);
    EXPECT_NE(blip->GetSoundByHandle(once), nullptr);
    // The blip has 2205 frames; the extra 100 take the single shot past its end and the loop into
    // its second round.
    Render(device, 2205 + 100);
    ASSERT_TRUE(device.Update());
    EXPECT_EQ(blip->GetSoundByHandle(once), nullptr);
    EXPECT_EQ(device.GetSoundByHandle(once), nullptr);
    NfSound* loop = blip->GetSoundByHandle(looped);
    ASSERT_NE(loop, nullptr);

    // A soft stop lets the loop run to its end.
    loop->Stop(true);
    EXPECT_TRUE(BufferPlays(loop));
    // The loop is 100 frames into its round, so 2205 more cover the 2105 that remain.
    Render(device, 2205);
    ASSERT_TRUE(device.Update());
    EXPECT_EQ(blip->GetSoundByHandle(looped), nullptr);

    // A hard stop ends at once, also when paused.
    NfSound* paused = blip->GetSoundByHandle(blip->PlaySoundA(true, false));
    paused->Pause();
    paused->Stop(false);
    ASSERT_TRUE(device.Update());
    EXPECT_EQ(device.GetNextSound(nullptr), nullptr);

    // What callers do with a handle that is gone does nothing.
    NfSound* gone = blip->GetSoundByHandle(once);
    EkPosition p;
    EkCoord3d s;
    EXPECT_FALSE(NfSound::Play(gone, true));
    NfSound::Pause(gone);
    NfSound::Stop(gone, false);
    NfSound::SetVolume(gone, 0.5f);
    NfSound::SetPitch(gone, 2.0f);
    NfSound::SetRadius(gone, 1, 2);
    NfSound::SetPosition(gone, p);
    NfSound::SetSpeed(gone, s);
    EXPECT_FALSE(NfSound::IsPlaying(gone));
    EXPECT_EQ(NfSound::GetPosition(gone), 0);
    EXPECT_EQ(NfSound::GetSample(gone), nullptr);
    NfSound::Destroy(gone);
    EXPECT_EQ(blip->GetSoundByHandle(0), nullptr);
}

// A sample's first voice uses the sample's own buffer, and further voices get buffers of their
// own. The sample lists its voices newest first. Destroying one voice must not silence another
// that shares the bytes.
TEST_F(Voices, TheFirstVoicePlaysTheSamplesBufferAndOthersShareItsBytes)
{
    NfSound* first = Voice(tone, false);
    NfSound* second = Voice(tone, false);
    ASSERT_NE(first->GetBuffer(), nullptr);
    ASSERT_NE(second->GetBuffer(), nullptr);
    EXPECT_NE(first->GetBuffer(), second->GetBuffer());
    EXPECT_EQ(tone->GetNextSound(nullptr), second);
    EXPECT_EQ(tone->GetNextSound(second), first);
    first->Play(true);
    second->Play(true);
    Render(device, 100);
    second->Destroy();
    EXPECT_TRUE(BufferPlays(first));
    first->Destroy();  // stops the sample's own buffer
    NfSound* third = Voice(tone, false);
    EXPECT_FALSE(BufferPlays(third));
    // 100 rendered frames of 2 bytes each.
    EXPECT_EQ(third->GetPosition(), 200);  // the sample's buffer, where it stopped
    // Deleting the bank deletes its samples and their voices.
    const unsigned h = blip->Play2DSound(1, 1, true);
    EXPECT_NE(device.GetSoundByHandle(h), nullptr);
    // From here the sample and voice pointers dangle, so the checks go through the device.
    bank.reset();
    EXPECT_EQ(device.GetSoundByHandle(h), nullptr);
    EXPECT_EQ(device.GetNextSound(nullptr), nullptr);
}

using Voices3D = SoundFixture;

// The 3D device leaves placement to the mixer: the buffer's volume holds the voice's 0.5 (-693)
// without a distance fade, although the voice at 3 lies outside its minimum of 2. Starting a voice
// sends its 3D parameters immediately, and later moves are held until Update.
TEST_F(Voices3D, PositionalVoicesAndTheListenerReachTheMixerTogether)
{
    WriteFile("tone.wav", Simple(22050, 22050, 8000));
    TestSound<Nf3DSoundDevice> device;
    ASSERT_TRUE(Open(device));
    std::unique_ptr<NfSampleBank> bank(device.CreateSampleBank());
    NfSample* tone = bank->AddSample("tone");
    ASSERT_NE(tone, nullptr);
    EkPosition at;
    at.x = 3;
    EkCoord3d speed(1, 2, 3);
    NfSound* placed = tone->GetSoundByHandle(tone->Play3DSound(at, speed, 2.0f, 40.0f, 0.5f, 1.0f, true));
    NfSound* flat = tone->GetSoundByHandle(tone->Play2DSound(1.0f, 1.0f, true));
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(placed->IsHardware3D());
    EXPECT_FALSE(flat->IsHardware3D());
    EXPECT_EQ(Volume(placed), -693);

    const pl::AudioBuffer3D* part = placed->GetBuffer()->Get3D();
    ASSERT_NE(part, nullptr);
    // Taken when the voice started; the frame's changes wait for Update.
    EXPECT_EQ(part->GetParams().position.x, 3.0f);
    EXPECT_EQ(part->GetParams().minDistance, 2.0f);
    EXPECT_EQ(part->GetParams().maxDistance, 40.0f);
    EXPECT_EQ(part->GetParams().velocity.z, 3.0f);
    EXPECT_EQ(part->GetParams().mode, pl::kAudio3DNormal);
    // A flat voice has a 3D part as well, switched off by its mode.
    EXPECT_EQ(flat->GetBuffer()->Get3D()->GetParams().mode, pl::kAudio3DDisable);

    at.x = 7;
    placed->SetPosition(at);
    EkPosition ear;
    ear.y = 4;
    EkMatrixRot look;
    look.RotateByYAxis(1.0f);
    device.SetPosition(ear);
    device.SetOrientation(look);
    // Setting the voice's position must not show in the mixer's parameters before Update.
    EXPECT_EQ(part->GetParams().position.x, 3.0f);  // nothing sent yet
    ASSERT_TRUE(device.Update());
    EXPECT_EQ(part->GetParams().position.x, 7.0f);
    Render(device, 256);
}
