// The roster screen's medal row: which of the pilot's medal records it
// shows, in which order, which one it opens with, and which description
// a chosen medal brings up.
#include "app/pilots/MmPilotRoster.h"

#include "platform/ScratchDir.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadImage.h"
#include "voengine/gui/GadImageListbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test hands out records with Give, then makes a screen and reads its row back through Shown
// and Selected.
class RosterMedals : public ::testing::Test {
protected:
    // Only these two medals get a description, so any other name, such as medal_kitchen, has no
    // text to show. The secret file really exists: from game/missions/medals, two folders up is
    // game, so an empty description for "..\\..\\secret" can't be put down to a missing file.
    void SetUp() override
    {
        ASSERT_TRUE(root.Ok());
        ASSERT_TRUE(ScratchDir::Write("game/missions/medals/medal_rookie.txt", "First flight over the carpet."));
        ASSERT_TRUE(ScratchDir::Write("game/missions/medals/medal_ace.txt", "Five kills in one sortie."));
        // What a medal name with folder parts would reach.
        ASSERT_TRUE(ScratchDir::Write("game/secret.txt", "not a medal"));
    }
    // The tests make their screens with new and never delete them; they leave that to main's
    // windows.
    void TearDown() override { main.CloseAllWindows(); }

    void Give(const std::string& name)
    {
        auto* medal = new VoChunk;
        medal->SetID(VoChunk::MakeID("MEDA"));
        medal->AddString(name.c_str());
        medal->AddInt(1);
        main.GetPilotChunks()->AddChunk(medal);
    }
    // Walks the row's linked entries in display order. The cast holds only while the medal row
    // contains nothing but GadImage entries. A null image name becomes "(none)", as a std::string
    // can't be built from null.
    static std::vector<std::string> Shown(const MmPilotRoster& screen)
    {
        std::vector<std::string> names;
        for (GadListboxEntry* e = screen.GetMedals()->GetFirstEntry(); e; e = e->GetNextEntry()) {
            const char* image = static_cast<GadImage*>(e)->GetImage();
            names.push_back(image ? image : "(none)");
        }
        return names;
    }
    // An empty row has no selection, and the cast keeps that null, so both no selection and an
    // entry without an image come back as "".
    static std::string Selected(const MmPilotRoster& screen)
    {
        auto* image = static_cast<GadImage*>(screen.GetMedals()->GetSelected());
        return image && image->GetImage() ? image->GetImage() : "";
    }

    // Declared before main, so the scratch folder is there before the game is built and outlasts
    // it.
    ScratchDir root;
    NfMain main{VoAssembly::MakeLayers()};
};

TEST_F(RosterMedals, TheRowShowsThePlainNamedRecordsInFileOrderAndOpensOnTheLast)
{
    // The selection is the last medal shown, not the last record: of "medal_ace" and two names
    // with folder parts, only the first is shown and it is also the one selected.
    const struct {
        const char* name;
        std::vector<std::string> records;
        std::vector<std::string> shown;
        std::string selected;
        std::string description;
    } cases[] = {
        {"no medals", {}, {}, "", ""},
        {"the new pilot's one", {"medal_rookie"}, {"medal_rookie"}, "medal_rookie", "First flight over the carpet."},
        {"two, the newest last", {"medal_rookie", "medal_ace"}, {"medal_rookie", "medal_ace"}, "medal_ace",
         "Five kills in one sortie."},
        {"a name with folder parts is left out",
         {"medal_ace", "..\\..\\secret", "../secret"},
         {"medal_ace"},
         "medal_ace",
         "Five kills in one sortie."},
        {"a medal without a description shows none", {"medal_ace", "medal_kitchen"}, {"medal_ace", "medal_kitchen"},
         "medal_kitchen", ""},
        {"a name of 63 letters is shown, one of 64 is not",
         {std::string(MmPilotRoster::kMaxMedalName, 'm'), std::string(MmPilotRoster::kMaxMedalName + 1, 'n')},
         {std::string(MmPilotRoster::kMaxMedalName, 'm')},
         std::string(MmPilotRoster::kMaxMedalName, 'm'),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one main, so the previous case's records must go first. Asking for the
        // first chunk anew each time avoids stepping on from a deleted one.
        while (VoChunk* first = main.GetPilotChunks()->GetFirstChunk())
            delete first; // a chunk leaves its container as it goes
        for (const std::string& r : c.records)
            Give(r);
        // Made after the records are in place, since nothing here tells an open screen about later
        // ones.
        auto* screen = new MmPilotRoster(&main, 0);
        EXPECT_EQ(Shown(*screen), c.shown);
        EXPECT_EQ(Selected(*screen), c.selected);
        EXPECT_EQ(screen->GetDescriptionText(), c.description);
        main.CloseAllWindows();
    }
}

TEST_F(RosterMedals, ChoosingAMedalShowsItsDescriptionAndANameWithFolderPartsShowsNothing)
{
    Give("medal_rookie");
    Give("medal_ace");
    auto* screen = new MmPilotRoster(&main, 0);
    ASSERT_EQ(screen->GetDescriptionText(), "Five kills in one sortie.");
    screen->GetMedals()->Select(screen->GetMedals()->GetFirstEntry(), true);
    EXPECT_EQ(Selected(*screen), "medal_rookie");
    EXPECT_EQ(screen->GetDescriptionText(), "First flight over the carpet.");
    // Called directly because the row would not offer such a name. A description is showing
    // beforehand, so the empty text proves that it was cleared.
    screen->ShowMedal("..\\..\\secret");
    EXPECT_EQ(screen->GetDescriptionText(), "");
    screen->ShowMedal("medal_ace");
    EXPECT_EQ(screen->GetDescriptionText(), "Five kills in one sortie.");
}

} // namespace
