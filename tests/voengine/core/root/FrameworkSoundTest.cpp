// The framework root's sound: the device the variable "sound" asks for,
// its console command, the framework's sample "hidden" that the cheat words
// play, the sample and voice listings, the CD player on the device's mixer
// and the type and mode modules looked for while opening.
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/FrameTestKit.h"
#include "ek/render/RecordingScreen.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdMixerOutput.h"
#include "platform/sys/Path.h"
#include "voengine/core/sound/Nf2DSoundDevice.h"
#include "voengine/core/sound/Nf3DSoundDevice.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCommand.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/sound/NfSound.h"
#include "voengine/core/sound/NfSoundDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using coretest::ConsoleLines;
using coretest::ConsoleShows;
using frametest::DialogScript;
using frametest::DriverFolder;

namespace {

// A short 8-bit mono PCM sound at 22050 samples a second.
std::string WavOfBytes(unsigned bytes)
{
    // Builds a little-endian 32-bit field from a list of characters, so zero bytes stay in the
    // string; a plain literal would end at the first one. 22050 is 0x5622 and becomes 22 56 00 00.
    auto u32 = [](unsigned v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // The RIFF size counts what follows the first eight bytes: 4 for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header make 36. A 4000-byte sound therefore says 4036.
    std::string out = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16);
    // One channel of 8 bits makes a frame one byte, so the byte rate equals the sample rate and
    // 22050 stands twice.
    out += std::string{1, 0, 1, 0} + u32(22050) + u32(22050) + std::string{1, 0, 8, 0};
    // 8-bit WAV samples are unsigned with silence at 0x80, so 0xC0 is a steady positive level that
    // can be told from silence after mixing.
    out += "data" + u32(bytes) + std::string(bytes, '\xC0');
    return out;
}

// Each test gets a fresh framework root over a scratch data folder that already holds the sample.
// The root is not opened here, so a test can set variables, files or the sound output first and
// then call Open.
class VoFrameworkSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body but not TearDown, which then resets a pointer
        // that is still null.
        ASSERT_TRUE(dir.Ok());
        frametest::LinkGeneratedData(dir);
        ASSERT_TRUE(ScratchDir::Write("Sound/Ingame/hidden.wav", WavOfBytes(4000)));
        main.reset(new coretest::TestMain);
    }
    void TearDown() override
    {
        // The root goes first, closing whatever a test left open. The CD output is static and
        // outlasts the root, so it is cleared for the next test.
        main.reset();
        pl::CdAudio::SetOutput(nullptr);
    }

    // Sets the variable before opening, because the device is chosen during Open. A null leaves
    // the variable untouched, which is how the default device is tested.
    bool Open(const char* sound)
    {
        if (sound)
            Console()->Execute("set sound \"%s\"", sound);
        // The script is a local, so it is in force for the whole of main->Open and gone before the
        // caller sees the result.
        DialogScript script("ok");
        return main->Open(nullptr);
    }
    NfConsole* Console() { return main->GetConsole(); }
    bool HasCommand(const char* name)
    {
        // Walks the console's linked list and compares whole names with their case, so a command
        // that merely starts with the name is not taken for it.
        for (NfConsoleCommand* c = Console()->GetFirstCommand(); c; c = c->GetNext())
            if (std::string(c->GetName()) == name)
                return true;
        return false;
    }
    int Voices()
    {
        // Counts by using each voice as the cursor for the next, with null asking for the first.
        // The root must have a sound device, though the device may be closed.
        int n = 0;
        for (NfSound* s = main->GetSoundDevice()->GetNextSound(nullptr); s; s = main->GetSoundDevice()->GetNextSound(s))
            ++n;
        return n;
    }

    ScratchDir dir;
    frametest::BoxCapture boxes;
    DriverFolder drivers{"gttest"};
    // Declared last and so destroyed first, while the scratch folder and the other helpers still
    // exist.
    std::unique_ptr<coretest::TestMain> main;
};

} // namespace

TEST_F(VoFrameworkSound, TheVariableSoundChoosesAndOpensTheDevice)
{
    // The 3D value works in either case, an unset variable gives the same device as 2d, and OFF
    // still gives a 2D device object, but one that is not open.
    const struct {
        const char* value;
        bool threeD;
        bool open;
    } cases[] = {
        {nullptr, false, true}, {"2d", false, true}, {"3D", true, true}, {"3d", true, true}, {"OFF", false, false},
    };
    for (const auto& c : cases) {
        // A std::string must not be built from a null pointer, so the unset row gets a printable
        // name for the messages.
        const std::string name = c.value ? c.value : "(unset)";
        ASSERT_TRUE(Open(c.value)) << name;
        NfSoundDevice* device = main->GetSoundDevice();
        ASSERT_NE(device, nullptr) << name;
        // The two casts together show that the device is exactly one of the two classes, not
        // merely a sound device.
        EXPECT_EQ(dynamic_cast<Nf3DSoundDevice*>(device) != nullptr, c.threeD) << name;
        EXPECT_EQ(dynamic_cast<Nf2DSoundDevice*>(device) != nullptr, !c.threeD) << name;
        EXPECT_EQ(device->GetIDirectSound() != nullptr, c.open) << name;
        EXPECT_NE(device->GetPackages(), nullptr) << "samples load through the package chain";
        EXPECT_TRUE(HasCommand(NfSoundDevice::kShowSoundName)) << name;
        // The samples load even while the device is closed.
        ASSERT_NE(main->GetHiddenSample(), nullptr) << name;
        // The cheat must report success with the device closed as well; only the number of voices,
        // 1 or 0, depends on the device.
        EXPECT_TRUE(main->CheatCode(99));
        EXPECT_EQ(Voices(), c.open ? 1 : 0) << "the cheat sample plays while the device is open: " << name;
        // Close has to undo all that Open made, since the next row opens the same root again.
        main->Close();
        EXPECT_EQ(main->GetSoundDevice(), nullptr);
        EXPECT_EQ(main->GetHiddenSample(), nullptr);
        EXPECT_FALSE(HasCommand(NfSoundDevice::kShowSoundName)) << "the command goes with the device";
        Console()->Execute("set sound \"\"");
    }
}

TEST_F(VoFrameworkSound, DeviceMessagesReachTheConsoleAndShowSoundTakesBooleanWords)
{
    ASSERT_TRUE(Open("3d"));
    EXPECT_TRUE(ConsoleShows(Console(), "Sound3D: Opened successfully."));
    Console()->Execute("show_sound yes");
    EXPECT_TRUE(main->GetSoundDevice()->IsShowSound());
    // The flag is on at this point, so a word wrongly read as false would show. After a value that
    // was already false the check would prove nothing.
    Console()->Execute("show_sound maybe");
    EXPECT_TRUE(main->GetSoundDevice()->IsShowSound()) << "no boolean word changes nothing";
    Console()->Execute("show_sound 0");
    EXPECT_FALSE(main->GetSoundDevice()->IsShowSound());
}

TEST_F(VoFrameworkSound, ShowSoundDrawsWithTheFrameworksFontOnTheScreenOfTheMoment)
{
    ASSERT_TRUE(Open("3d"));
    Console()->Execute("screen 640 480 0");
    // Kept so that the root can get its own screen back after the borrowed one.
    GtScreen* own = main->GetScreen();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(main->GetDebugFont(), nullptr);
    // Starts one voice; without it the listing would have no line to draw and the screen would
    // stay empty.
    main->CheatCode(0);
    Console()->Execute("show_sound true");
    // Another screen after the device was made: the listing goes there.
    RecordingScreen screen(640, 480);
    main->SetScreen(&screen);
    EXPECT_TRUE(main->GetSoundDevice()->Update());
    // The recording screen is a local of this test, so the root must let go of it before the test
    // returns and TearDown closes the root.
    main->SetScreen(own);
    EXPECT_FALSE(screen.Triangles().empty()) << "one line for the voice of hidden";
}

TEST_F(VoFrameworkSound, ListingsNameTheSamplesAndTheVoices)
{
    ASSERT_TRUE(Open(nullptr));
    main->CheatCode(0);
    Console()->Execute("list_samples");
    std::vector<std::string> lines = ConsoleLines(Console());
    const auto header = std::find(lines.begin(), lines.end(), "[            Name              ] [  Size ]");
    ASSERT_NE(header, lines.end());
    // The world container's samples are listed too.
    const auto hidden = std::find_if(header, lines.end(),
                                     [](const std::string& l) { return l.find("hidden.wav") != std::string::npos; });
    // The search began at the header, so an earlier console line that mentions the file cannot
    // pass for its listing entry.
    ASSERT_NE(hidden, lines.end());
    // 4000 bytes are 3.9 Kb and the listing cuts the fraction, hence 3.
    EXPECT_NE(hidden->find("] [   3 Kb]"), std::string::npos) << *hidden;
    Console()->Execute("list_sounds");
    lines = ConsoleLines(Console());
    // One voice is playing, so the last line is that voice and the line before it is the header.
    EXPECT_EQ(lines[lines.size() - 2], "[No] [            Name              ] [ Pos/Size   ]");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of the line's prefix.
    EXPECT_EQ(lines.back().rfind("[ 0] [", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find("hidden"), std::string::npos) << lines.back();
}

TEST_F(VoFrameworkSound, TheCdPlayerPlaysThroughTheDevicesMixerUntilItCloses)
{
    // A tenth of a second of track, then as long again of silence.
    ASSERT_TRUE(ScratchDir::Write("Music/Track01.wav", WavOfBytes(2205)));
    pl::AudioOutput recording;
    recording.kind = pl::AudioOutput::WavFile;
    recording.path = "mix.wav";
    // Without a thread nothing is mixed until the test calls Render, so the number of frames in
    // the file is exact.
    recording.threaded = false;
    // The same rate as the track, so one track sample becomes one output frame and the end of the
    // track falls on frame 2205.
    recording.rate = 22050;
    // Must come before Open, which makes the device and its mixer.
    main->SetSoundOutput(recording);
    ASSERT_TRUE(Open(nullptr));
    auto* output = dynamic_cast<pl::CdMixerOutput*>(pl::CdAudio::GetOutput());
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(main->IsCdOpen()) << "cd_init at start-up found the music folder";
    Console()->Execute("cd_play 1");
    EXPECT_EQ(main->GetCdTrack(), 1);
    EXPECT_TRUE(output->IsPlaying());
    pl::AudioMixer* mixer = main->GetSoundDevice()->GetIDirectSound();
    ASSERT_NE(mixer, nullptr);
    // 4410 frames are twice the track's 2205: the first half plays it out and the second is
    // silence, after which the output has stopped.
    ASSERT_TRUE(mixer->Render(4410));
    EXPECT_FALSE(output->IsPlaying());
    ASSERT_TRUE(pl::CdAudio::TakeNotice()) << "the end of the track is noticed";
    // The mixer only leaves a notice at the end of the track; this call starts it again. Nothing
    // is rendered after it, so the file holds one pass.
    main->CdNotify();
    EXPECT_TRUE(output->IsPlaying()) << "the track loops";
    // From here the output pointer must not be used.
    main->Close();
    EXPECT_EQ(pl::CdAudio::GetOutput(), nullptr) << "the output went with the mixer";

    // Read after Close, when the mixer that writes the file is gone.
    FILE* file = pl::FOpen("mix.wav", "rb");
    ASSERT_NE(file, nullptr);
    pl::WavPcm pcm;
    std::string error;
    ASSERT_TRUE(pl::FindWavPcm(file, &pcm, &error)) << error;
    ASSERT_EQ(pcm.bits, 16);
    ASSERT_EQ(pcm.channels, 2);
    std::vector<unsigned char> bytes(pcm.dataBytes);
    std::fseek(file, pcm.dataOffset, SEEK_SET);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    // 4410 frames of two channels with two bytes each, 17640 bytes.
    ASSERT_EQ(bytes.size(), 4410u * 4u);
    // Joins the low and high byte of a frame's first channel; the cast restores the sign.
    auto sample = [&](size_t frame) { return int16_t(bytes[frame * 4] | bytes[frame * 4 + 1] << 8); };
    // 0xC0 is half way up from the 8-bit middle.
    EXPECT_NEAR(sample(0), 0x4000, 1);
    // 0xC0 lies 0x40 above the middle, which is 0x4000 in 16 bits. Frame 2204 is the track's last
    // and 2205 the first silent one.
    EXPECT_NEAR(sample(2204), 0x4000, 1);
    EXPECT_EQ(sample(2205), 0);
    EXPECT_EQ(sample(4409), 0);


    // An output set by the program is left alone.
    struct Silent : pl::CdAudioOutput {
        bool Start(const char*) override { return true; }
        void Stop() override {}
    } own;
    pl::CdAudio::SetOutput(&own);
    ASSERT_TRUE(Open(nullptr));
    EXPECT_EQ(pl::CdAudio::GetOutput(), &own);
    main->Close();
    EXPECT_EQ(pl::CdAudio::GetOutput(), &own);
}

TEST_F(VoFrameworkSound, OpeningLooksForTypeAndModeModulesBehindLoadingScreens)
{
    // The game program's frame, asked for by every change of a loading
    // screen.
    struct Loop : NfConsoleCallback {
        // The comma expression counts the call and reports the command as handled.
        bool ConsoleCommand(unsigned, int, char**, bool) override { return ++passes, true; }
        int passes = 0;
    } loop;
    Console()->AddCommand("invoke_update", &loop, 1, NFCMD_HIDDEN);
    ASSERT_TRUE(Open(nullptr));
    EXPECT_FALSE(main->GetDatabase()->TypesAdded()) << "no type folder";
    EXPECT_FALSE(main->GetDatabase()->MissionsAdded());
    EXPECT_EQ(loop.passes, 1) << "only \"Loading Vorlane Wingbrawl...\"";
    main->Close();

    // Files that are no modules are passed over.
    ASSERT_TRUE(ScratchDir::Write("game/types/a.type", "not a module"));
    // Two files give the loading step two positions, 0 and 50 percent, which the count of passes
    // below depends on.
    ASSERT_TRUE(ScratchDir::Write("game/types/b.type", "not a module"));
    ASSERT_TRUE(ScratchDir::Write("game/modes/broken.mode", "not a module"));
    loop.passes = 0;
    ASSERT_TRUE(Open(nullptr));
    // The flags tell that files were looked through, not that a module was loaded: they are set
    // although none of these is one.
    EXPECT_TRUE(main->GetDatabase()->TypesAdded());
    EXPECT_TRUE(main->GetDatabase()->MissionsAdded());
    // Types: searching at 0, loading at 0 and 50; modes: searching and
    // loading at 0; then the framework's own.
    EXPECT_EQ(loop.passes, 6);
    main->Close();
    // The callback is a local of this test while the console lives on until TearDown, so the
    // command has to go first.
    Console()->DelCommand("invoke_update");
}
