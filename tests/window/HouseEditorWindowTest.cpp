// The house editor in a real X window, as a player meets it: the blueprint
// on the main menu's wall clicked with the X pointer opens the editor, the
// chair chosen in the furniture picker follows the real mouse over the
// floor and is dropped with a click, the start marker the save asks for
// is placed the same way, and the level is saved under a name typed into
// the save window: the level file is there. Through both render drivers,
// pictures taken from the X server against golden images within a
// tolerance.
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace editorwindow {

using namespace windowkit;

struct Point {
    int x, y;
};
constexpr Point kNameField = {318, 320}, kNewPilotOk = {270, 352}, kLogIn = {318, 378};
constexpr Point kBlueprint = {330, 150};
// The furniture picker's first entry (the chair) and its OK button.
constexpr Point kChairEntry = {112, 120}, kPickerOk = {403, 390};
// Over the house view: where the pointer takes the chair, then the marker.
constexpr Point kChairDrop = {360, 250}, kMarkerDrop = {250, 230};
// The start-position question's Yes.
constexpr Point kPlaceMarker = {275, 268};
// In the half-size picture: the editor's buttons below its view (the view
// turns with the real time the program ran), the picker's list and the
// save window with the typed name.
constexpr Area kButtons = {0, 175, kWidth / 2, kHeight / 2};
constexpr Area kPickerList = {175, 10, 240, 100};
constexpr Area kSaveWindow = {130, 70, 250, 175};
// Long enough for a dropped object to fall and settle.
constexpr int kSettleMs = 2500;

class HouseEditorWindow : public GameInWindow {
protected:
    void ToTheEditor()
    {
        SkipIntro();
        ASSERT_EQ(ShowsGolden(display, Golden("newpilot"), 40.0), "") << Output();
        ASSERT_TRUE(display.ClickAt(Window(), kNameField.x, kNameField.y));
        display.Type(Window(), "Ace");
        ASSERT_TRUE(display.ClickAt(Window(), kNewPilotOk.x, kNewPilotOk.y));
        ASSERT_EQ(ShowsGolden(display, Golden("login"), 10.0), "");
        ASSERT_TRUE(display.ClickAt(Window(), kLogIn.x, kLogIn.y));
        ASSERT_EQ(ShowsGolden(display, Golden("mainmenu"), 10.0), "");
        ASSERT_TRUE(display.ClickAt(Window(), kBlueprint.x, kBlueprint.y));
        ASSERT_EQ(ShowsGolden(display, Golden("houseeditor"), 20.0, kButtons), "") << Output();
    }

    // The pointer swept from one point to another a step at a time, as a
    // hand moves the mouse: the editor moves what it holds by the motion.
    void Sweep(Point from, Point to)
    {
        constexpr int kSteps = 8;
        for (int i = 0; i <= kSteps; ++i) {
            display.MoveTo(Window(), from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps);
            Pause(60);
        }
    }

    std::string SavedLevel() const
    {
        for (const char* folder : {"User/Save/Levels/", "user/Save/Levels/", "user/save/Levels/", "user/save/levels/"})
            if (toolrun::Exists(root.File(std::string(folder) + "my_level.level")))
                return root.File(std::string(folder) + "my_level.level");
        return std::string();
    }
};

TEST_P(HouseEditorWindow, AChairPlacedWithTheMouseIsSaved)
{
    ASSERT_FALSE(Start({}).empty()) << Output();
    ToTheEditor();
    if (HasFatalFailure())
        return;
    // 1 opens the furniture picker; the chair is clicked and taken.
    display.Key(Window(), "1");
    ASSERT_EQ(ShowsGolden(display, Golden("picker"), 10.0, kPickerList), "") << Output();
    ASSERT_TRUE(display.ClickAt(Window(), kChairEntry.x, kChairEntry.y));
    Pause(500);
    ASSERT_TRUE(display.ClickAt(Window(), kPickerOk.x, kPickerOk.y));
    Pause(500);
    // The chair follows the mouse; a left click drops it.
    Sweep(kPickerOk, kChairDrop);
    ASSERT_TRUE(display.ClickAt(Window(), kChairDrop.x, kChairDrop.y));
    Pause(kSettleMs);
    // No start marker yet: the save asks for one, and Yes hands over the
    // marker, which is dropped the same way.
    display.Key(Window(), "s");
    Pause(500);
    ASSERT_TRUE(display.ClickAt(Window(), kPlaceMarker.x, kPlaceMarker.y));
    Pause(500);
    Sweep(kPlaceMarker, kMarkerDrop);
    ASSERT_TRUE(display.ClickAt(Window(), kMarkerDrop.x, kMarkerDrop.y));
    Pause(kSettleMs);
    // Now the save window; the name typed into it, Enter saves.
    display.Key(Window(), "s");
    Pause(500);
    display.Type(Window(), "my level");
    EXPECT_EQ(ShowsGolden(display, Golden("editor_save"), 10.0, kSaveWindow), "") << Output();
    display.Key(Window(), "Return");
    std::string saved;
    for (int i = 0; i < 20 && saved.empty(); ++i) {
        Pause(500);
        saved = SavedLevel();
    }
    ASSERT_FALSE(saved.empty()) << Output();
    // The chair and the marker are in it.
    const std::string bytes = toolrun::ReadAll(saved);
    EXPECT_NE(bytes.find("Chair.object"), std::string::npos);
    EXPECT_NE(bytes.find("HeYellow.object"), std::string::npos);
    EXPECT_EQ(ShowsGolden(display, Golden("editor_saved"), 10.0, kButtons), "") << Output();
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, HouseEditorWindow, ::testing::ValuesIn(kDrivers), DriverName);

} // namespace editorwindow
} // namespace
