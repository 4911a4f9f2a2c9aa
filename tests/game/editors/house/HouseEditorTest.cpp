// The house editor screen on the demo house: what it makes, Escape and the
// exit window, editing held off while a window is open, the cheat words,
// the tooltip, the level dialogs (start marker, save, load, new level) and
// its picture through both render drivers.
#include "HouseEditorKit.h"

#include "app/menus/HotArea.h"
#include "editors/EditorTooltip.h"
#include "editors/house/HeExit.h"
#include "editors/house/HeMessageWindow.h"
#include "editors/house/level/HeLoadLevel.h"
#include "editors/house/level/HeNewLevel.h"
#include "editors/house/level/HePlrStartPos.h"
#include "editors/house/level/HeSaveLevel.h"
#include "editors/house/level/LevelSummary.h"
#include "platform/input/KeyCodes.h"
#include "platform/sys/Path.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadTextEdit.h"
#include "voengine/mission/files/VoUserLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using editorkit::EditorHouse;

// Hands the OFF event for one button straight to the window's callback, so neither the mouse
// position nor a hit test takes part. The window must also be a VoWindowCallback, because the cast
// from one base to the other yields null otherwise. A null window fails the ASSERT, which returns
// from this helper only: the calling test runs on.
void PressButton(VoWindow* window, unsigned handle)
{
    ASSERT_NE(window, nullptr);
    VoWindowEvent e(handle, VOWINDOWEVENT_OFF, nullptr);
    dynamic_cast<VoWindowCallback*>(window)->WindowEvent(&e);
}

// Follows the linked entries and leaves out those that are not file entries. A file entry with a
// null name is listed as "", since a std::string cannot be built from null.
std::vector<std::string> ListedFiles(GadFileListbox* list)
{
    std::vector<std::string> files;
    for (GadListboxEntry* e = list->GetFirstEntry(); e; e = e->GetNextEntry())
        if (auto* file = dynamic_cast<GadFileEntry*>(e))
            files.push_back(file->GetFilename() ? file->GetFilename() : "");
    return files;
}

// Each test gets an editor of its own, as gtest makes a new fixture object every time. Open
// returns an error text, and "" means success; if the ASSERT in SetUp fails, the test body is not
// run.
class EditorScreen : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ed.Open(), ""); }

    // A chair chosen in the picker, dropped in the living room.
    LevelObject* PlaceChair()
    {
        ObjectCatalogEntry* chair = ed.Entry("Chair");
        if (!chair)
            return nullptr;
        ed.Frames(1);
        // Choosing an entry leaves the new object selected but not yet placed. The pointer is
        // taken before Drop, and a null result tells the caller that the entry, the selection or
        // the drop failed.
        ed.editor->ObjectChosen(false, chair);
        LevelObject* o = ed.View().GetSelected();
        return o && ed.Drop() > 0 ? o : nullptr;
    }

    EditorHouse ed;
};

TEST_F(EditorScreen, IsMadeShownOnTheDemoHouse)
{
    EXPECT_TRUE(ed.editor->IsShown());
    EXPECT_TRUE(ed.Main().IsMouseCursorVisible());
    EXPECT_EQ(ed.editor->GetTileCount(), PictureTiles::kTiles);
    HotArea* exit = ed.editor->GetImageMap().FindArea(HouseEditor::AREA_EXIT);
    ASSERT_NE(exit, nullptr);
    // The two lower points differ by one pixel: at y 463 the area still holds x 554 and no longer
    // holds 555, which fixes its right edge.
    EXPECT_TRUE(exit->HitTest(506, 414));
    EXPECT_TRUE(exit->HitTest(554, 463));
    EXPECT_FALSE(exit->HitTest(555, 463));
    EXPECT_EQ(exit->GetCaption(), "Leave the house editor");
    EXPECT_FALSE(ed.editor->IsCheatActive(0));
    EXPECT_FALSE(ed.editor->IsCheatActive(1));
    // The catalogue must hold this entry, because the save dialog's start marker is made from it.
    EXPECT_NE(ed.Entry("HeYellow"), nullptr);
}

// The window belongs to the release of the key. If the press opened it as well, one stroke would
// leave two windows behind.
TEST_F(EditorScreen, EscapePressedAndReleasedOpensTheExitWindowOnce)
{
    ed.KeyDown(pl::key::Escape);
    EXPECT_EQ(ed.Main().GetActiveWindow(), nullptr) << "not on the press";
    ed.KeyUp(pl::key::Escape);
    HeExit* exit = ed.Active<HeExit>();
    ASSERT_NE(exit, nullptr);
    // These frames leave time for a late second window to open. It would then still be active once
    // the first one has been answered and reaped.
    ed.Frames(30);
    PressButton(exit, exit->GetNoHandle());
    ed.Reap();
    EXPECT_EQ(ed.Main().GetActiveWindow(), nullptr) << "a second exit window";
    EXPECT_TRUE(ed.editor->IsShown());

    ed.Key(pl::key::Escape);
    exit = ed.Active<HeExit>();
    ASSERT_NE(exit, nullptr);
    PressButton(exit, exit->GetYesHandle());
    ed.Reap();
    // Answering yes hides the editor and takes the mouse cursor with it; the editor object itself
    // lives on, so it can still be sent keys below.
    EXPECT_FALSE(ed.editor->IsShown());
    EXPECT_FALSE(ed.Main().IsMouseCursorVisible());
    // Hidden, it takes no input.
    ed.Key(pl::key::Escape);
    EXPECT_EQ(ed.Main().GetActiveWindow(), nullptr);
}

// Escape has two meanings here, and the move comes first. The same stroke must not go on to open
// the exit window, neither at once nor in the thirty frames that follow.
TEST_F(EditorScreen, EscapeWhileMovingCancelsTheMoveNotTheEditor)
{
    ed.Frames(1);
    ed.editor->ObjectChosen(false, ed.Entry("Chair"));
    ASSERT_NE(ed.View().GetSelected(), nullptr);
    ed.Key(pl::key::Escape);
    EXPECT_EQ(ed.View().GetSelected(), nullptr);
    EXPECT_EQ(ed.Placed(), 0) << "a new object cancelled goes";
    EXPECT_EQ(ed.Main().GetActiveWindow(), nullptr);
    ed.Frames(30);
    EXPECT_EQ(ed.Main().GetActiveWindow(), nullptr);

    // The exit works again once the move is over.
    ed.Key(pl::key::Escape);
    EXPECT_NE(ed.Active<HeExit>(), nullptr);
}

TEST_F(EditorScreen, NothingIsEditedWhileAWindowIsOpen)
{
    LevelObject* chair = PlaceChair();
    ASSERT_NE(chair, nullptr);
    // The chair is picked up so that Delete has a target. The same key removes it at the end of
    // the test, which proves that the first Delete was held back by the window and did not merely
    // lack a selection.
    ASSERT_EQ(ed.View().PickUp(chair), chair);
    ed.editor->ShowMessage("Busy", "Message");
    ASSERT_NE(ed.Active<HeMessageWindow>(), nullptr);
    ed.Key(pl::key::Delete);
    ed.Key(pl::key::D);
    EXPECT_EQ(ed.Placed(), 1);
    EXPECT_EQ(ed.View().GetSelected(), chair);

    auto* box = ed.Active<HeMessageWindow>();
    PressButton(box, box->GetOkHandle());
    ed.Reap();
    ed.Key(pl::key::Delete);
    EXPECT_EQ(ed.Placed(), 0);
}

// The cases run in order on one editor, so the flags add up: id 7 sets none, the second case sets
// flag 1, and the third adds flag 0 while flag 1 stays set. CheatCode returns true even for id 7,
// so its result does not tell whether a flag was set.
TEST_F(EditorScreen, TheCheatWordsSetTheirFlagsOnly)
{
    const struct {
        unsigned id;
        bool quilt, spinwheels;
    } cases[] = {{7, false, false}, {HouseEditor::CHEAT_SPINWHEELS, false, true}, {HouseEditor::CHEAT_QUILT, true, true}};
    for (const auto& c : cases) {
        EXPECT_TRUE(ed.editor->CheatCode(c.id));
        EXPECT_EQ(ed.editor->IsCheatActive(0), c.quilt) << c.id;
        EXPECT_EQ(ed.editor->IsCheatActive(1), c.spinwheels) << c.id;
        // Indexes outside the two flags, on either side, read as not active.
        EXPECT_FALSE(ed.editor->IsCheatActive(2));
        EXPECT_FALSE(ed.editor->IsCheatActive(-1));
    }
}

TEST_F(EditorScreen, TheTooltipComesAfterASecondWithoutInput)
{
    ed.Main().SetMousePos(530, 440);
    // The pointer now rests on the exit area. The mouse event counts as input even with a movement
    // of 0, so the waiting time starts from here.
    ed.Send(INPUT_MOUSE_X, 0);
    const auto draw = [&] { ed.house.DrawWith([&](GtScreen* s) { ed.editor->Render(s); }); };
    ed.Frames(49);
    draw();
    EXPECT_EQ(ed.editor->GetTooltip(), "") << "at 0.98 s";
    // That makes 51 frames of 0.02 s, or 1.02 s. Going one frame past the full second keeps the
    // test from resting on how fifty float steps add up.
    ed.Frames(2);
    draw();
    EXPECT_EQ(ed.editor->GetTooltip(), "Leave the house editor");
    // Input clears the text at once, without another draw.
    ed.Send(INPUT_MOUSE_X, 0);
    EXPECT_EQ(ed.editor->GetTooltip(), "");
    // Thirty frames before the window and sixty with it open make 1.8 s, well over the second, so
    // an empty text means the open window held the timer.
    ed.Frames(30);
    ed.editor->ShowMessage("Busy", "Message");
    ed.Frames(60);
    draw();
    EXPECT_EQ(ed.editor->GetTooltip(), "") << "the timer stands while a window is open";
}

// The tip goes 28 right of and 10 below the pointer: (100, 100) gives (128, 110). If its right end
// would pass 630 it goes left instead, ending 12 before the pointer: 523 - 12 - 80 = 431. If its
// lower end would pass 470 it is pushed up to end there: 470 - 16 = 454. The two directions are
// decided separately.
TEST(EditorTooltip, KeepsInsideTheScreensCorner)
{
    const struct {
        float mx, my, w, h;
        float x, y;
    } cases[] = {
        {100, 100, 80, 16, 128, 110},
        {522, 444, 80, 16, 550, 454}, // ends at 630 and 470: stays
        {523, 445, 80, 16, 431, 454}, // one past: left of the pointer, up
        {620, 470, 80, 16, 528, 454},
    };
    for (const auto& c : cases) {
        const EkCoord2d at = EditorTooltip::Place(EkCoord2d(c.mx, c.my), c.w, c.h);
        EXPECT_EQ(at.x, c.x) << c.mx << "," << c.my;
        EXPECT_EQ(at.y, c.y) << c.mx << "," << c.my;
        EXPECT_LE(at.x + c.w, EditorTooltip::kRight);
        EXPECT_LE(at.y + c.h, EditorTooltip::kBottom);
    }
}

// An empty result means the name is refused. Leading and trailing blanks are turned into
// underscores, not trimmed. Fifty characters pass and fifty-one do not, and separators, "..",
// quotes, semicolons and bytes outside ASCII are refused, so a name cannot lead out of the level
// folder.
TEST(LevelNames, BlanksBecomeUnderscoresAndOnlySafeNamesPass)
{
    // Round brackets matter here: with braces this would be a string of two characters.
    const std::string fifty(50, 'a');
    const struct {
        std::string typed, saved;
    } cases[] = {
        {"my level", "my_level"}, {"Level_2", "Level_2"}, {" a ", "_a_"}, {fifty, fifty},
        {fifty + "b", ""},        {"", ""},               {"a/b", ""},    {"..", ""},
        {"a\\b", ""},             {"caf\xe9", ""},        {"x;rm", ""},   {"a\"b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HouseLevelSession::LevelName(c.typed), c.saved) << c.typed;
}

TEST_F(EditorScreen, SavingWantsAStartMarkerThenANameAndKeepsFailedSavesOpen)
{
    // The chair shows that having some object placed is not enough: the question about the start
    // marker still comes.
    LevelObject* chair = PlaceChair();
    ASSERT_NE(chair, nullptr);
    ed.editor->OpenDialog(HouseViewHost::Dialog::SaveLevel);
    auto* ask = ed.Active<HePlrStartPos>();
    ASSERT_NE(ask, nullptr);
    PressButton(ask, ask->GetNoHandle());
    ed.Reap();
    EXPECT_FALSE(ed.editor->GetSession().HasStartMarker());

    ed.editor->OpenDialog(HouseViewHost::Dialog::SaveLevel);
    ask = ed.Active<HePlrStartPos>();
    PressButton(ask, ask->GetYesHandle());
    ed.Reap();
    // After yes the marker is only in hand, as the selected object. It has to be dropped like any
    // other before the next request reaches the save window.
    ASSERT_NE(ed.View().GetSelected(), nullptr);
    EXPECT_TRUE(ed.View().GetSelected()->GetEntry()->IsNamed("HeYellow"));
    ASSERT_GT(ed.Drop(), 0);
    EXPECT_TRUE(ed.editor->GetSession().HasStartMarker());

    ed.editor->OpenDialog(HouseViewHost::Dialog::SaveLevel);
    auto* save = ed.Active<HeSaveLevel>();
    ASSERT_NE(save, nullptr);
    // The field's limit equals the longest name that LevelName accepts.
    EXPECT_EQ(save->GetField()->GetMaxLength(), 50u);
    PressButton(save, save->GetSaveHandle());
    EXPECT_TRUE(save->IsAlive()) << "an empty name keeps the window";
    save->GetField()->SetText("my level");
    PressButton(save, save->GetSaveHandle());
    EXPECT_FALSE(save->IsAlive());
    ed.Reap();
    // One save writes two files with the same stem, and the blank typed in the name has become an
    // underscore in both.
    EXPECT_TRUE(pl::IsFile("User\\Save\\Levels\\my_level.level"));
    EXPECT_TRUE(pl::IsFile("User\\Save\\Levels\\my_level.vos"));
    EXPECT_EQ(ed.editor->GetSession().GetLevelPath(), "User\\Save\\Levels\\my_level.level");

    // The current level is preselected next time, its name in the field.
    ed.editor->OpenDialog(HouseViewHost::Dialog::SaveLevel);
    save = ed.Active<HeSaveLevel>();
    ASSERT_NE(save, nullptr);
    // The underscore is shown as a blank again. Saved unchanged, "my level" turns back into
    // my_level and so names the same file.
    EXPECT_STREQ(save->GetField()->GetText(), "my level");
    PressButton(save, save->GetCancelHandle());
    ed.Reap();
}

TEST_F(EditorScreen, ANewLevelAndTheSavedOneLoadedBack)
{
    ASSERT_NE(PlaceChair(), nullptr);
    ed.editor->GetSession().AddStartMarker();
    ASSERT_GT(ed.Drop(), 0);
    VoUserLevel before;
    // The snapshot is taken before the new level clears the objects, to be compared with what the
    // loaded file gives.
    ed.editor->GetSession().GetFile().Collect(&before);
    ASSERT_TRUE(ed.editor->GetSession().SaveLevel("User\\Save\\Levels\\round_trip.level"));

    ed.editor->OpenDialog(HouseViewHost::Dialog::NewLevel);
    auto* fresh = ed.Active<HeNewLevel>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(ListedFiles(fresh->GetList()), std::vector<std::string>{"df_1.world"});
    PressButton(fresh, fresh->GetNewHandle());
    ed.Reap();
    // A new level drops the placed objects and the level path, so what is found after loading can
    // come from the file alone.
    EXPECT_EQ(ed.Placed(), 0);
    EXPECT_EQ(ed.editor->GetSession().GetLevelPath(), "");
    EXPECT_EQ(ed.View().GetWorldPath(), "Game\\Worlds\\Dogfights\\df_1.world");

    ed.editor->OpenDialog(HouseViewHost::Dialog::LoadLevel);
    auto* load = ed.Active<HeLoadLevel>();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetLoadObjectsHandle(), 0u) << "objects-only loading is the cheat's";
    ASSERT_TRUE(load->GetList()->SelectFile("round_trip.level"));
    // The count of 2 is the chair and the start marker: the marker is an object like the others.
    EXPECT_EQ(load->GetDescriptionText(), "House:\n Demo house\n\nObjects:\n 2\n");
    PressButton(load, load->GetLoadHandle());
    ed.Reap();
    EXPECT_EQ(ed.Placed(), 2);
    VoUserLevel after;
    ed.editor->GetSession().GetFile().Collect(&after);
    EXPECT_EQ(after.Checksum(), before.Checksum());
    ASSERT_EQ(after.objects.size(), before.objects.size());
}

TEST_F(EditorScreen, TheCheatOffersTheBuildersWorldsAndObjectsOnlyLoading)
{
    // The cheat is set before the dialogs open. The list then holds two worlds where it held one
    // without it, and the load window has a handle other than 0 for loading objects only.
    ed.editor->CheatCode(HouseEditor::CHEAT_QUILT);
    ed.editor->OpenDialog(HouseViewHost::Dialog::NewLevel);
    auto* fresh = ed.Active<HeNewLevel>();
    ASSERT_NE(fresh, nullptr);
    const std::vector<std::string> worlds = ListedFiles(fresh->GetList());
    EXPECT_EQ(worlds.size(), 2u);
    ASSERT_TRUE(fresh->GetList()->SelectFile("test_house.world"));
    PressButton(fresh, fresh->GetNewHandle());
    ed.Reap();
    EXPECT_EQ(ed.View().GetWorldPath(), "Game\\Worlds\\test_house.world");
    EXPECT_NE(ed.View().GetCamera(), nullptr);

    ed.editor->OpenDialog(HouseViewHost::Dialog::LoadLevel);
    auto* load = ed.Active<HeLoadLevel>();
    ASSERT_NE(load, nullptr);
    EXPECT_NE(load->GetLoadObjectsHandle(), 0u);
    PressButton(load, load->GetCancelHandle());
    ed.Reap();
}

// The editor's picture: the house through the view's window, the
// background with its buttons, through each driver.
class EditorGolden : public ::testing::TestWithParam<housekit::Driver> {};

TEST_P(EditorGolden, TheEditorOnTheDemoHouse)
{
    EditorHouse ed;
    ASSERT_EQ(ed.Open(GetParam()), "");
    // This is outside the 640 by 480 screen, of which the picture is half the size, so the pointer
    // touches no button. Five frames are also too few for a tooltip.
    ed.Main().SetMousePos(700, 700);
    ed.Frames(5);
    const std::vector<uint32_t> half = ed.house.DrawWith([&](GtScreen* s) { ed.editor->Render(s); });
    ASSERT_EQ(half.size(), size_t(320 * 240));
    // The driver's name is part of the picture's name, so each driver is compared with a picture
    // of its own.
    const std::string name = std::string("houseeditor_") + GetParam().name;
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, name.c_str(), half.data(), 320, 320, 240, 6, 120), "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, EditorGolden, ::testing::ValuesIn(housekit::kDrivers),
                         [](const ::testing::TestParamInfo<housekit::Driver>& info) {
                             // gtest makes this part of the test's name, so driver names have to
                             // be unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
