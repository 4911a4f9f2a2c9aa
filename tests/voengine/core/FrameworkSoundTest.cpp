// The framework root's sound: the device the variable "sound" asks for,
// its console command, the framework's sample "hidden" that the cheat words
// play, the sample and voice listings, the CD player on the device's mixer
// and the type and mode modules looked for while opening.
#include "CoreTestKit.h"
#include "FrameTestKit.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdMixerOutput.h"
#include "voengine/core/Nf2DSoundDevice.h"
#include "voengine/core/Nf3DSoundDevice.h"
#include "voengine/core/NfConsole.h"
#include "voengine/core/NfConsoleCommand.h"
#include "voengine/core/NfDatabase.h"
#include "voengine/core/NfSample.h"
#include "voengine/core/NfSampleBank.h"
#include "voengine/core/NfSound.h"
#include "voengine/core/NfSoundDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using coretest::ConsoleLines;
using coretest::ConsoleShows;
using frametest::DialogScript;
using frametest::DriverFolder;

namespace {

// A short 8-bit mono PCM sound at 22050 samples a second.
std::string Wav(unsigned bytes)
{
    // Writes a number as four bytes, lowest first, as WAV headers need: 22050 is 0x5622 and
    // becomes 22 56 00 00.
    auto u32 = [](unsigned v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // The RIFF size leaves out its own eight-byte header: 4 for WAVE, 24 for the format chunk and
    // 8 for the data chunk's header make 36, plus the samples.
    std::string out = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16);
    // Format 1 is PCM, with one channel. The byte rate equals the sample rate because a sample
    // takes one byte. The short fields are brace lists because a string literal would end at its
    // first zero byte.
    out += std::string{1, 0, 1, 0} + u32(22050) + u32(22050) + std::string{1, 0, 8, 0};
    // Silence in 8-bit PCM is 0x80, so a constant 0xC0 is a signal that differs from silence.
    out += "data" + u32(bytes) + std::string(bytes, '\xC0');
    return out;
}

// Gives each test a scratch data root and a framework root that is built but not yet opened. A
// test first writes the files or sets the variable it needs, then calls Open, because opening is
// what reads them.
class VoFrameworkSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        frametest::LinkGeneratedData(dir);
        ASSERT_TRUE(ScratchDir::Write("Sound/Ingame/hidden.wav", Wav(4000)));
        main.reset(new coretest::TestMain);
    }
    void TearDown() override
    {
        // The root goes first, while the scratch folder and the driver folder still exist. The CD
        // output is static state of pl::CdAudio that outlives the fixture, so it is cleared to
        // keep a pointer from reaching the next test.
        main.reset();
        pl::CdAudio::SetOutput(nullptr);
    }

    bool Open(const char* sound)
    {
        // Null leaves the variable as it is; it does not reset it. The command has to run before
        // main->Open, which chooses the device.
        if (sound)
            Console()->Execute("set sound \"%s\"", sound);
        // The script answers dialogs only while this object lives, so it must be made before
        // main->Open and last until that returns.
        DialogScript script("ok");
        return main->Open(nullptr);
    }
    NfConsole* Console() { return main->GetConsole(); }
    bool HasCommand(const char* name)
    {
        for (NfConsoleCommand* c = Console()->GetFirstCommand(); c; c = c->GetNext())
            if (std::string(c->GetName()) == name)
                return true;
        return false;
    }
    // Counts the device's sounds by passing each one back to get the next, starting from null. The
    // root must be open, since the device pointer is not checked.
    int Voices()
    {
        int n = 0;
        for (NfSound* s = main->GetSoundDevice()->GetNextSound(nullptr); s; s = main->GetSoundDevice()->GetNextSound(s))
            ++n;
        return n;
    }

    ScratchDir dir;
    frametest::BoxCapture boxes;
    DriverFolder drivers{"gttest"};
    std::unique_ptr<coretest::TestMain> main;
};

} // namespace

TEST_F(VoFrameworkSound, TheVariableSoundChoosesAndOpensTheDevice)
{
    // The unset case comes first because Open(nullptr) would keep a value set by an earlier case.
    // "3D" and "3d" must act alike. "OFF" still makes a 2D device object, but one that is not
    // opened.
    const struct {
        const char* value;
        bool threeD;
        bool open;
    } cases[] = {
        {nullptr, false, true}, {"2d", false, true}, {"3D", true, true}, {"3d", true, true}, {"OFF", false, false},
    };
    // All cases share one root, so every pass after the first also checks that it can be opened
    // again after Close.
    for (const auto& c : cases) {
        const std::string name = c.value ? c.value : "(unset)";
        ASSERT_TRUE(Open(c.value)) << name;
        NfSoundDevice* device = main->GetSoundDevice();
        ASSERT_NE(device, nullptr) << name;
        EXPECT_EQ(dynamic_cast<Nf3DSoundDevice*>(device) != nullptr, c.threeD) << name;
        EXPECT_EQ(dynamic_cast<Nf2DSoundDevice*>(device) != nullptr, !c.threeD) << name;
        EXPECT_EQ(device->GetIDirectSound() != nullptr, c.open) << name;
        EXPECT_NE(device->GetPackages(), nullptr) << "samples load through the package chain";
        EXPECT_TRUE(HasCommand(NfSoundDevice::kShowSoundName)) << name;
        // The samples load even while the device is closed.
        ASSERT_NE(main->GetHiddenSample(), nullptr) << name;
        // The cheat handler is called directly, without typing a word. It must return true even
        // with the device closed, where no voice starts.
        EXPECT_TRUE(main->CheatCode(99));
        EXPECT_EQ(Voices(), c.open ? 1 : 0) << "the cheat sample plays while the device is open: " << name;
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
    // The flag is on at this point, so a word wrongly read as false would show up as a change.
    Console()->Execute("show_sound maybe");
    EXPECT_TRUE(main->GetSoundDevice()->IsShowSound()) << "no boolean word changes nothing";
    Console()->Execute("show_sound 0");
    EXPECT_FALSE(main->GetSoundDevice()->IsShowSound());
}

TEST_F(VoFrameworkSound, ListingsNameTheSamplesAndTheVoices)
{
    ASSERT_TRUE(Open(nullptr));
    // Starts the hidden sample, so that list_sounds has a voice to show further down.
    main->CheatCode(0);
    Console()->Execute("list_samples");
    std::vector<std::string> lines = ConsoleLines(Console());
    // The search for the sample starts at this header, so an earlier console line that mentions
    // the file cannot satisfy it.
    const auto header = std::find(lines.begin(), lines.end(), "[            Name              ] [  Size ]");
    ASSERT_NE(header, lines.end());
    // The world container's samples are listed too.
    const auto hidden = std::find_if(header, lines.end(),
                                     [](const std::string& l) { return l.find("hidden.wav") != std::string::npos; });
    ASSERT_NE(hidden, lines.end());
    // Sizes are cut to whole kilobytes, not rounded: 4000 bytes of samples are about 3.9 Kb and
    // show as 3.
    EXPECT_NE(hidden->find("] [   3 Kb]"), std::string::npos) << *hidden;
    Console()->Execute("list_sounds");
    lines = ConsoleLines(Console());
    // With the header second to last, exactly one voice line follows it. ConsoleLines leaves out
    // the open line, so back() is the last finished line.
    EXPECT_EQ(lines[lines.size() - 2], "[No] [            Name              ] [ Pos/Size   ]");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(lines.back().rfind("[ 0] [", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find("hidden"), std::string::npos) << lines.back();
}

TEST_F(VoFrameworkSound, TheCdPlayerPlaysThroughTheDevicesMixerUntilItCloses)
{
    // The track must exist before Open, because cd_init looks for the music folder during
    // start-up. 2205 bytes at 22050 a second last a tenth of a second.
    ASSERT_TRUE(ScratchDir::Write("Music/Track01.wav", Wav(2205)));
    ASSERT_TRUE(Open(nullptr));
    auto* output = dynamic_cast<pl::CdMixerOutput*>(pl::CdAudio::GetOutput());
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(main->IsCdOpen()) << "cd_init at start-up found the music folder";
    Console()->Execute("cd_play 1");
    EXPECT_EQ(main->GetCdTrack(), 1);
    EXPECT_TRUE(output->IsPlaying());
    main->Close();
    EXPECT_EQ(pl::CdAudio::GetOutput(), nullptr) << "the output went with the mixer";

    // An output set by the program is left alone.
    struct Silent : pl::CdAudioOutput {
        // Reports success without playing, so the object can stand in as an output.
        bool Start(const char*) override { return true; }
        void Stop() override {}
    } own;
    // The first Close left no output set. Installing this one before Open shows that opening fills
    // only an empty place, and the last check shows that closing removes only what opening put
    // there.
    pl::CdAudio::SetOutput(&own);
    ASSERT_TRUE(Open(nullptr));
    EXPECT_EQ(pl::CdAudio::GetOutput(), &own);
    main->Close();
    EXPECT_EQ(pl::CdAudio::GetOutput(), &own);
}

TEST_F(VoFrameworkSound, OpeningLooksForTypeAndModeModules)
{
    // Files that are no modules are passed over.
    ASSERT_TRUE(ScratchDir::Write("game/types/broken.type", "not a module"));
    ASSERT_TRUE(ScratchDir::Write("game/modes/broken.mode", "not a module"));
    ASSERT_TRUE(Open(nullptr));
    // Both flags must be set although the files this test adds are plain text: a file that cannot
    // be loaded must not stop the search or make Open fail.
    EXPECT_TRUE(main->GetDatabase()->TypesAdded());
    EXPECT_TRUE(main->GetDatabase()->MissionsAdded());
}
