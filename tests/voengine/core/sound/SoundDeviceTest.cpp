/*
 * Checks the sound device from opening to closing: what it reports, how it passes listener changes
 * on to its voices, and what still works while it is closed. Setters only store values; the next
 * Update applies them, and it re-places a positional voice only if the listener or the voice has
 * changed. A device that is not open can still load samples, but it hands out no voices and its
 * Update returns false. Close deletes the banks with their samples and voices, so pointers to them
 * must not be used afterwards.
 */
#include "SoundFixture.h"

#include <cmath>
#include <cstdlib>

using namespace wavetest;

using NfSoundDeviceTest = SoundFixture;

// Volumes are hundredths of a decibel between -10000 and 0. For 0.5 the law gives 1000 * ln 0.5 =
// -693.1, cut to -693; 0.00001 would give -11512 and is held at -10000, and 2.0 would be positive
// and is held at 0. Zero, negative and NaN have no usable logarithm and count as silence.
TEST(NfSoundDeviceLaw, CalcVolumeIsAThousandTimesTheNaturalLog)
{
    struct {
        float v;
        long hundredths;
    } cases[] = {{1.0f, 0}, {0.5f, -693}, {0.1f, -2302}, {0.0001f, -9210}, {0.00001f, -10000},
                 {0.0f, -10000}, {-1.0f, -10000}, {2.0f, 0}, {NAN, -10000}};
    for (const auto& c : cases)
        EXPECT_EQ(TestSound<Nf2DSoundDevice>::CalcVolume(c.v), c.hundredths) << c.v;
}

TEST_F(NfSoundDeviceTest, ListenerSettersMarkOnlyRealChanges)
{
    WriteFile("a.wav", Simple());
    TestSound<Nf2DSoundDevice> device;
    ASSERT_TRUE(Open(device));
    std::unique_ptr<NfSampleBank> bank(device.CreateSampleBank());
    NfSample* sample = bank->AddSample("a");
    ASSERT_NE(sample, nullptr);
    // A positional voice 10 units ahead, radius 5..15: it is re-placed only
    // when the listener or the voice changed.
    NfSound* voice = sample->GetSoundByHandle(sample->CreateSound(true));
    ASSERT_NE(voice, nullptr);
    EkPosition at;
    at.z = 10;
    voice->SetPosition(at);
    voice->SetRadius(5, 15);
    voice->Play(true);
    // The voice is at 10 in a radius of 5 to 15, so it is (10 - 5) / (15 - 5) = half-way out, and
    // half of -10000 is -5000.
    EXPECT_EQ(Volume(voice), -5000);

    // Moving the listener half-way re-places it...
    EkPosition ear;
    ear.z = 5;
    device.SetPosition(ear);
    ASSERT_TRUE(device.Update());
    // From 5 the voice is 5 units away, right on the inner radius, where it has its full volume.
    EXPECT_EQ(Volume(voice), 0);
    // ...a change of room alone is no move...
    const_cast<pl::AudioBuffer*>(voice->GetBuffer())->SetVolume(-1234);  // a marker
    EkPosition sameSpot = ear;
    sameSpot.room = reinterpret_cast<EkRoom*>(&sameSpot);  // any other room; never looked into
    device.SetPosition(sameSpot);
    ASSERT_TRUE(device.Update());
    EXPECT_EQ(Volume(voice), -1234);
    // The call was dropped as a whole: not even the new room was stored.
    EXPECT_EQ(device.GetPosition().room, nullptr);
    // ...nor is the same orientation or speed again.
    EkMatrixRot same;
    device.SetOrientation(same);
    EkCoord3d still;
    device.SetSpeed(still);
    ASSERT_TRUE(device.Update());
    EXPECT_EQ(Volume(voice), -1234);
    // A turn is a change: the voice is re-placed.
    EkMatrixRot turned;
    turned.RotateByYAxis(0.5f);
    device.SetOrientation(turned);
    ASSERT_TRUE(device.Update());
    // The distance is the same, so the volume is 0 again; what counts is that the marker is gone.
    EXPECT_EQ(Volume(voice), 0);
}

TEST_F(NfSoundDeviceTest, OpensAndReportsLikeTheOriginal)
{
    TestSound<Nf2DSoundDevice> two;
    ASSERT_TRUE(Open(two));
    EXPECT_NE(two.GetIDirectSound(), nullptr);
    EXPECT_EQ(two.GetIDirectSound()->GetOutputRate(), 22050);  // the primary buffer's format
    EXPECT_EQ(lines, std::vector<std::string>{"Sound2D: Opened successfully.\n"});
    // The fixture's list collects the reports of every device, so it is emptied before the next
    // one opens.
    lines.clear();

    TestSound<Nf3DSoundDevice> three;
    ASSERT_TRUE(Open(three));
    // The lines are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Sound3D: 256 2D and 256 3D sound buffers available.\n");
    EXPECT_EQ(lines[1], "CreateSoundBuffer successful.\n");
    EXPECT_EQ(lines[2], "Sound3D: Opened successfully.\n");
    lines.clear();

    // An output that cannot open leaves the device closed and silent.
    TestSound<Nf2DSoundDevice> broken;
    pl::AudioOutput out;
    out.kind = pl::AudioOutput::WavFile;
    // The folder does not exist, so the output file cannot be created.
    out.path = "/nonexistent-folder/z/out.wav";
    broken.SetOutput(out);
    broken.SetTextOut(&Collect, &lines);
    EXPECT_FALSE(broken.Open(nullptr));
    EXPECT_EQ(lines, std::vector<std::string>{"Sound2D: Fatal, Unable to initialize DirectSound.\n"});
    EXPECT_EQ(broken.GetIDirectSound(), nullptr);
    EXPECT_FALSE(broken.Update());

    // A device closed on purpose ends in the same state as one that failed to open: no output
    // object, and an Update that returns false.
    two.Close();
    EXPECT_EQ(two.GetIDirectSound(), nullptr);
    EXPECT_FALSE(two.Update());
}

TEST_F(NfSoundDeviceTest, SoundOffLoadsSamplesButMakesNoVoices)
{
    WriteFile("Sound/Ingame/hidden.wav", Simple(11025, 1000));
    TestSound<Nf2DSoundDevice> device;  // never opened, as with "sound off"
    std::unique_ptr<NfSampleBank> bank(device.CreateSampleBank());
    bank->AddSearchPath("Sound\\Ingame");
    NfSample* hidden = bank->AddSample("hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_STREQ(hidden->GetFilename(), "Sound\\Ingame\\hidden.wav");
    // The size is in bytes: 1000 samples of two bytes each. Size and rate are known although no
    // playing buffer was made.
    EXPECT_EQ(hidden->GetSize(), 2000);
    EXPECT_EQ(hidden->GetRate(), 11025);
    EXPECT_FALSE(hidden->HasBuffer());
    // 0 is the handle that stands for no voice, and each way to start a sound returns it here.
    EXPECT_EQ(hidden->CreateSound(false), 0u);
    EXPECT_EQ(hidden->Play2DSound(1.0f, 1.0f, false), 0u);
    EkPosition p;
    EXPECT_EQ(hidden->Play3DSound(p, false), 0u);
    EXPECT_EQ(hidden->PlaySoundA(true, true), 0u);
    EXPECT_EQ(device.GetNextSound(nullptr), nullptr);
    // Setters only store.
    device.SetVolume(0.5f);
    device.SetPitch(2.0f);
    EXPECT_FALSE(device.Update());
    EXPECT_EQ(device.GetVolume(), 0.5f);
}

TEST_F(NfSoundDeviceTest, ShowSoundTakesOneBooleanWord)
{
    TestSound<Nf2DSoundDevice> device;
    // The rows run on one device and build on each other. "NO" and "False" switch the list off in
    // any case of letters, and "1" and "yes" switch it on again; "off" is not a word for false,
    // and two words or none leave the list on as it was.
    struct {
        std::vector<const char*> args;
        bool after;
    } cases[] = {{{"true"}, true}, {{"maybe"}, true}, {{"NO"}, false}, {{"1"}, true},
                 {{"0", "1"}, true}, {{}, true}, {{"off"}, true}, {{"False"}, false}, {{"yes"}, true}};
    for (const auto& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        EXPECT_TRUE(device.ConsoleCommand(NfSoundDevice::kShowSound, static_cast<int>(argv.size()), argv.data(), true));
        EXPECT_EQ(device.IsShowSound(), c.after);
    }
    char word[] = "false";
    char* one[] = {word};
    // A command of another number is still answered with true. The word "false" would have
    // switched the list off, so its staying on shows that the call was ignored.
    EXPECT_TRUE(device.ConsoleCommand(99, 1, one, false));  // not its command: nothing changes
    EXPECT_TRUE(device.IsShowSound());
    EXPECT_FALSE(device.ConsoleVariable(1, nullptr, false));
}

TEST_F(NfSoundDeviceTest, CloseDeletesBanksSamplesAndVoicesAndAReopenStartsEmpty)
{
    WriteFile("a.wav", Simple());
    TestSound<Nf3DSoundDevice> device;
    ASSERT_TRUE(Open(device));
    // Held as a plain pointer, because Close deletes the bank and an owning pointer would delete
    // it again.
    NfSampleBank* bank = device.CreateSampleBank();  // left to the device
    NfSample* a = bank->AddSample("a");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->Play2DSound(1, 1, true), 0u);
    device.Close();
    EXPECT_EQ(device.GetNextSampleBank(nullptr), nullptr);
    EXPECT_EQ(device.GetNextSound(nullptr), nullptr);
    ASSERT_TRUE(Open(device));
    EXPECT_EQ(device.GetNextSampleBank(nullptr), nullptr);
}

// Without a sound card the device still opens (the game goes on silently)
// and says so, instead of "Opened successfully".
TEST_F(NfSoundDeviceTest, WithoutASoundCardItOpensAndSaysNothingWillBeHeard)
{
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // The value is copied, since the pointer from getenv may no longer be good once setenv has
    // changed the variable.
    const std::string kept = before ? before : "";
    // SDL finds no driver of this name, which stands in for a machine without a sound card. It has
    // to be set before the device opens.
    setenv("SDL_AUDIODRIVER", "no_such_audio_driver", 1);
    TestSound<Nf2DSoundDevice> device;
    pl::AudioOutput out;
    out.kind = pl::AudioOutput::Sdl;
    out.threaded = false;
    device.SetOutput(out);
    device.SetTextOut(&Collect, &lines);
    EXPECT_TRUE(device.Open(nullptr));
    EXPECT_EQ(lines, std::vector<std::string>{"Sound2D: Opened without a sound card: nothing will be heard.\n"});
    device.Close();
    // The environment is shared by all tests of the process, so the old state is put back; a
    // variable that was not set is removed again rather than left empty.
    if (before)
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
