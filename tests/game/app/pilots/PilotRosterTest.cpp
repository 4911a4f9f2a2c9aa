// The pilot roster: titles by score, campaign progress that never falls,
// the names a pilot may have, the roster screen's statistics, and which
// deletion unbinds the logged-in pilot.
#include "app/ingame/ImMissionEnd.h"
#include "app/pilots/MmLoginDel.h"
#include "app/pilots/MmPilotRoster.h"
#include "app/pilots/PilotRoster.h"

#include "TempFolder.h"
#include "platform/sys/Path.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/root/NfMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These tests check the roster's rules on chunk containers in memory, then pilot creation and
// deletion on real files in a temporary data root. A roster is a list of chunks found by a
// four-letter ID; ReplaceInt and WriteProgress change it, and ReadInt falls back to a default when
// an ID is missing. A container that has read a file stays bound to its path, so that a later
// Write goes there, until deleting that pilot clears the path.
TEST(PilotRoster, TheTitleIsTheFirstRowWhoseThresholdIsAboveTheScore)
{
    const struct {
        int score, text;
    } cases[] = {
        {0, 442},       {999, 442},     {1000, 443},    {-1000, 442},   {-1001, 441},   {-150000, 435},
        {-150001, 434}, {-2147483647 - 1, 434},         {424999, 454},  {425000, 455},  {549999, 455},
        {550000, 455},  {600000, 455},  {2147483647, 455},
    };
    // A threshold belongs to the next title: 999 is below 1000 and gives 442, while 1000 itself
    // gives 443. Likewise -1000 gives 442 and -1001 gives 441.
    for (const auto& c : cases)
        EXPECT_EQ(PilotRoster::TitleText(c.score), c.text) << c.score;
    int threshold = 0, text = 0;
    // The last row has no upper limit. Scores of 550000 and more find no threshold above them and
    // still get its text.
    PilotRoster::TitleRow(PilotRoster::kTitles - 1, &threshold, &text);
    EXPECT_EQ(threshold, 550000);
    EXPECT_EQ(text, 455);
}

TEST(PilotRoster, ProgressRisesAndNeverFalls)
{
    // One roster goes through all the steps, so each row of the table builds on the progress left
    // by the row before.
    VoChunkContainer roster;
    const struct {
        const char* thread;
        int mission;  // counted from 0
        int thrd, almi, axmi;
    } steps[] = {
        {"allied", 4, 1, 5, -1}, {"Allied", 2, 1, 5, -1}, {"ALLIED", 5, 1, 6, -1},
        {"axis", 0, 0, 6, 1},    {"anything", 1, 0, 6, 2}, {nullptr, 0, 0, 6, 2},
    };
    for (const auto& s : steps) {
        // The mission counts from 0 but is stored as one more: allied 4 stores 5, and a later 2
        // would store 3, so 5 stays. Case does not matter, and a thread other than allied, even
        // null, counts as axis.
        ImMissionEnd::WriteProgress(&roster, s.thread, s.mission);
        EXPECT_EQ(PilotRoster::ReadInt(&roster, "THRD", -1), s.thrd) << s.mission;
        EXPECT_EQ(PilotRoster::ReadInt(&roster, "ALMI", -1), s.almi) << s.mission;
        EXPECT_EQ(PilotRoster::ReadInt(&roster, "AXMI", -1), s.axmi) << s.mission;
        // The last thread played is replaced in place; a second THRD chunk would leave two answers
        // in the file.
        EXPECT_EQ(roster.CountChunksByID(VoChunk::MakeID("THRD")), 1);
    }
}

TEST(PilotRoster, NamesAreOneToSixteenPlainLetters)
{
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"Ace", true},   {std::string(16, 'a'), true}, {std::string(17, 'a'), false}, {"", false},
        {"a b", false},  {"a\"b", false},              {"a;b", false},                {"\xE5ke", true},
        {"\xE9", false}, {"under_score9", true},       {"..", false},
    };
    // The name also becomes the file's name, as in Ace.roster, so dots, blanks, quotes and
    // semicolons are refused. Byte E5 is accepted but E9 is not: bytes above 127 do not pass as a
    // group.
    for (const auto& c : cases)
        EXPECT_EQ(PilotRoster::IsValidName(c.name), c.valid) << c.name;
}

TEST(PilotRoster, OnlyPlainMedalNamesAreShown)
{
    const struct {
        std::string name;
        bool shown;
    } cases[] = {
        {"medal_rookie", true},
        {"medal-2", true},
        {std::string(MmPilotRoster::kMaxMedalName, 'm'), true},
        {std::string(MmPilotRoster::kMaxMedalName + 1, 'm'), false},
        {"", false},
        {"..\\..\\x", false},
        {"../x", false},
        {"medals.txt", false},
        {"C:x", false},
        {"me dal", false},
    };
    VoChunkContainer roster;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        auto* medal = new VoChunk;
        medal->SetID(VoChunk::MakeID("MEDA"));
        // The name has to be added before the number, as a chunk's values are read in the order
        // they were added.
        medal->AddString(c.name.c_str());
        medal->AddInt(1);
        roster.AddChunk(medal);
        if (c.shown)
            expected.push_back(c.name);
        EXPECT_EQ(MmPilotRoster::IsMedalName(c.name), c.shown) << c.name;
    }
    // The refused names are skipped, and the others keep the order of their chunks.
    EXPECT_EQ(MmPilotRoster::MedalNames(&roster), expected);
    // The description of a name that is none is not looked for.
    NfMain main{VoAssembly::MakeLayers()};
    std::string text = "untouched";
    EXPECT_FALSE(MmPilotRoster::ReadMedalText(&main, "..\\..\\x", &text));
    // On failure the caller's string is left as it was.
    EXPECT_EQ(text, "untouched");
}

TEST(PilotRoster, TheStatisticsShowNameTitleAndCountersWithZeroForMissingOnes)
{
    NfMain main{VoAssembly::MakeLayers()};
    VoChunkContainer roster;
    auto* name = new VoChunk;
    name->SetID(VoChunk::MakeID("NAME"));
    name->AddString("Ace");
    roster.AddChunk(name);
    PilotRoster::ReplaceInt(&roster, "SCOR", 1000);
    PilotRoster::ReplaceInt(&roster, "ACKI", 7);
    const std::string text = MmPilotRoster::Statistics(main.GetZone(), &roster);
    EXPECT_NE(text.find("Ace\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(main.GetZone().GetText(443)) + " "), std::string::npos) << text;
    // The literal is split because a hex escape takes every hex digit after it: unsplit, the 4 and
    // the digits of 1000 would become part of the escape.
    EXPECT_NE(text.find("\xA4" "41000"), std::string::npos) << text;
    // The line break after the digit makes sure that 7 is the whole number and not the start of a
    // longer one.
    EXPECT_NE(text.find("\xA4" "47\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\xA4" "40\n"), std::string::npos) << "a missing counter reads 0: " << text;
}

// Each test gets a data root of its own with two pilots in it. The root is a process-wide setting,
// so the old one is put back afterwards for the tests that follow.
class PilotDeletion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.Ok());
        oldRoot = pl::DataRoot();
        pl::SetDataRoot(folder.Path());
        ASSERT_TRUE(PilotRoster::Create("Ace", "ace"));
        ASSERT_TRUE(PilotRoster::Create("Baron", "baron"));
    }
    void TearDown() override { pl::SetDataRoot(oldRoot); }

    TempFolder folder;
    std::string oldRoot;
    NfMain main{VoAssembly::MakeLayers()};
};

TEST_F(PilotDeletion, DeletingAnotherPilotKeepsTheLoggedInOneBound)
{
    VoChunkContainer* pilot = main.GetPilotChunks();
    // Reading the file is what logs the pilot in here: it fills the program's own pilot container
    // and binds it to Ace.roster.
    ASSERT_TRUE(pilot->Read(PilotRoster::FilePath("Ace.roster").c_str()));
    EXPECT_TRUE(MmLoginDel::DeletePilot(&main, "Baron.roster"));
    EXPECT_FALSE(pl::FileExists(PilotRoster::FilePath("Baron.roster").c_str()));
    PilotRoster::ReplaceInt(pilot, "SCOR", 250);
    EXPECT_TRUE(pilot->Write()) << "the logged-in pilot's results are still written";
    // A second container reads the file again, which shows that the score reached the disk and not
    // only memory.
    VoChunkContainer again;
    ASSERT_TRUE(again.Read(PilotRoster::FilePath("Ace.roster").c_str()));
    EXPECT_EQ(PilotRoster::ReadInt(&again, "SCOR"), 250);
}

TEST_F(PilotDeletion, DeletingTheLoggedInPilotUnbindsItSoItsFileStaysDeleted)
{
    VoChunkContainer* pilot = main.GetPilotChunks();
    ASSERT_TRUE(pilot->Read(PilotRoster::FilePath("Ace.roster").c_str()));
    EXPECT_TRUE(MmLoginDel::DeletePilot(&main, "Ace.roster"));
    // Without a path the next Write has nowhere to go and fails; with it, the write would bring
    // the deleted file back.
    EXPECT_EQ(pilot->GetPath(), nullptr);
    EXPECT_EQ(PilotRoster::ReadString(pilot, "NAME"), "Ace") << "its data stays in memory";
    EXPECT_FALSE(pilot->Write());
    EXPECT_FALSE(pl::FileExists(PilotRoster::FilePath("Ace.roster").c_str()));
    EXPECT_FALSE(MmLoginDel::DeletePilot(&main, "Ace.roster")) << "nothing left to delete";
}

TEST_F(PilotDeletion, ANewPilotIsNotMadeOverAnExistingOne)
{
    EXPECT_FALSE(PilotRoster::Create("Ace", "kid"));
    VoChunkContainer ace;
    ASSERT_TRUE(ace.Read(PilotRoster::FilePath("Ace.roster").c_str()));
    // The picture is still the one from SetUp, so the refused call did not touch the file.
    EXPECT_EQ(PilotRoster::ReadString(&ace, "PICT"), "ace");
    // A new pilot's file: NAME, PICT and the rookie medal, in that order.
    const VoChunk* c = ace.GetFirstChunk();
    for (const char* id : {"NAME", "PICT", "MEDA"}) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetID(), VoChunk::MakeID(id));
        c = c->GetNext();
    }
    // The list ends here, so a new pilot has no counters yet; readers supply their own defaults
    // for those.
    EXPECT_EQ(c, nullptr);
}

} // namespace
