// The object panel and its picker on the small test catalogue: the type
// buttons, the tabs and rows a picker lists, the choice it hands over and
// remembers, the delayed preview and the node it only borrows.
#include "ObjectPanelKit.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkRoom.h"
#include "platform/input/KeyCodes.h"
#include "voengine/core/root/GtNullScreen.h"
#include "voengine/gui/GadFolderGroup.h"

#include <algorithm>
#include <cmath>

namespace {

using panelkit::PanelFixture;
using panelkit::Pick;
using panelkit::Rows;
using panelkit::WriteObject;

constexpr const char* kStatic = "Game\\Objects\\Static";
constexpr const char* kDynamic = "Game\\Objects\\Dynamic";

class ObjectPanelTest : public PanelFixture {};

// The areas: what each event of each area does.
struct AreaCase {
    int area;
    int event;
    bool pointerShown;
    // What AreaEvent returns. It is true for events that are taken without any effect, so it says
    // nothing about a picker.
    bool accepted;
    bool opens;
    // The current type after the event. A new panel starts at furniture, so the toy button's press
    // and cancel, which open nothing, expect furniture and not toy.
    ObjectType type;
};
const AreaCase kAreaCases[] = {
    {ObjectPanel::kFurniture, HOTAREA_RELEASE, true, true, true, ObjectType::kFurniture},
    {ObjectPanel::kAccessory, HOTAREA_RELEASE, true, true, true, ObjectType::kAccessory},
    {ObjectPanel::kToy, HOTAREA_RELEASE, true, true, true, ObjectType::kToy},
    {ObjectPanel::kToy, HOTAREA_PRESS, true, true, false, ObjectType::kFurniture},
    {ObjectPanel::kToy, HOTAREA_CANCEL, true, true, false, ObjectType::kFurniture},
    // A release while the pointer is hidden (a drag) opens nothing.
    {ObjectPanel::kAccessory, HOTAREA_RELEASE, false, true, false, ObjectType::kFurniture},
    // The editor's other areas that reach the panel are taken, and do
    // nothing; those past them are left.
    {1, HOTAREA_RELEASE, true, true, false, ObjectType::kFurniture},
    {2, HOTAREA_RELEASE, true, true, false, ObjectType::kFurniture},
    {0, HOTAREA_RELEASE, true, false, false, ObjectType::kFurniture},
    {6, HOTAREA_RELEASE, true, false, false, ObjectType::kFurniture},
};

TEST_F(ObjectPanelTest, EachAreaEventOpensThePickerOfItsTypeOnlyOnReleaseWithThePointerShown)
{
    for (const AreaCase& c : kAreaCases) {
        // A new panel for each case, so that neither a picker nor the current type carries over.
        ObjectPanel& p = Open();
        if (!c.pointerShown)
            main.HideMouseCursor();
        EXPECT_EQ(p.AreaEvent(c.area, c.event), c.accepted) << c.area << " " << c.event;
        HeSelectObject* picker = p.GetPicker();
        EXPECT_EQ(picker != nullptr, c.opens) << c.area << " " << c.event;
        EXPECT_EQ(p.GetCurrentType(), c.type) << c.area << " " << c.event;
        // Undoes the hiding of the drag case before the next one runs.
        main.ShowMouseCursor();
        panel.reset();
        EXPECT_EQ(main.GetActiveWindow(), nullptr) << "the panel closes its picker as it goes";
    }
}

TEST_F(ObjectPanelTest, TheDigitKeysPressTheButtonsAndTheCaptionsNameTheTypes)
{
    ObjectPanel& p = Open();
    ASSERT_EQ(p.GetScreen().GetAreas().size(), 3u);
    for (const int area : {ObjectPanel::kFurniture, ObjectPanel::kAccessory, ObjectPanel::kToy})
        ASSERT_NE(p.GetScreen().FindArea(area), nullptr) << area;
    p.Update(0.1f);
    // One past Digit1 is the key 2, which stands for the second button, the accessories. The press
    // also starts the repeat delay.
    Send(INPUT_KEY_DOWN, pl::key::Digit1 + 1);
    EXPECT_FLOAT_EQ(p.GetKeyRepeatDelay(), ObjectPanel::kKeyRepeatDelay);
    p.Update(0.02f);
    EXPECT_EQ(p.GetPicker(), nullptr) << "a press only lights the button";
    // The release is what opens the picker, and it takes effect in the Update that follows.
    Send(INPUT_KEY_UP, pl::key::Digit1 + 1);
    p.Update(0.02f);
    ASSERT_NE(p.GetPicker(), nullptr);
    EXPECT_EQ(p.GetCurrentType(), ObjectType::kAccessory);
    EXPECT_EQ(p.GetPicker()->GetSize().x, HeSelectObject::kWidth);
    EXPECT_EQ(p.GetPicker()->GetSize().y, HeSelectObject::kHeight);
    EXPECT_EQ(main.GetActiveWindow(), p.GetPicker());
    // With the two short updates this makes 0.39 seconds since the press, past the whole delay,
    // which stops at zero and does not go negative.
    p.Update(0.35f);
    EXPECT_FLOAT_EQ(p.GetKeyRepeatDelay(), 0.0f) << "the repeat delay ends after its time";
}

TEST_F(ObjectPanelTest, TheHoverTextIsTheCaptionUnderThePointerWhileTheButtonsAreOn)
{
    ObjectPanel& p = Open();
    // Read from the area itself, so the test does not depend on the wording of the language table.
    const std::string furniture = p.GetScreen().FindArea(ObjectPanel::kFurniture)->GetCaption();
    // At this height x 300 lies on the furniture button and x 100 lies beside it.
    main.SetMousePos(300, 430);
    EXPECT_EQ(p.HoverText(), furniture);
    main.SetMousePos(100, 430);
    EXPECT_EQ(p.HoverText(), "");
    main.SetMousePos(300, 430);
    // The pointer stays on the button, so the text can vanish only because the buttons are off.
    p.SetEnabled(false);
    EXPECT_EQ(p.HoverText(), "");
    p.SetEnabled(true);
    EXPECT_EQ(p.HoverText(), furniture);
}

// Which rows a furniture picker lists with and without cheat 0.
struct HiddenCase {
    bool cheat;
    std::vector<std::string> rows;
};

TEST_F(ObjectPanelTest, HiddenObjectsAreListedOnlyWhileCheatZeroIsOn)
{
    // The hidden object has a category of its own, so that its tab can be told from the tab of its
    // rows.
    ASSERT_TRUE(WriteObject(kStatic, "secret", "Secret", "furniture", "Hidden things", true));
    const HiddenCase cases[] = {
        {false, {"Test: Table", "Test: Chair"}},
        {true, {"Test: Table", "Test: Chair", "Hidden things: Secret"}},
    };
    for (const HiddenCase& c : cases) {
        // The cheat is set before the panel and its picker are made, so the rows are filled under
        // it.
        owner.cheats[0] = c.cheat;
        ObjectPanel& p = Open();
        HeSelectObject* picker = p.OpenPicker(ObjectType::kFurniture);
        std::vector<std::string> rows = Rows(*picker);
        std::vector<std::string> expected = c.rows;
        // Both sides are sorted because this test is about which rows are listed, not about their
        // order.
        std::sort(rows.begin(), rows.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected) << "cheat " << c.cheat;
        // The tabs are "Test" and "Hidden things"; without the cheat the second one is there but
        // has no rows.
        EXPECT_EQ(picker->GetFolders().size(), 2u) << "a hidden object's tab is there either way";
        panel.reset();
    }
}

TEST_F(ObjectPanelTest, OkHandsTheChoiceOverAndTheNextPickerOpensOnItAndItsTab)
{
    // The files are written before Open, since the panel's catalogue reads the folders when it is
    // made.
    ASSERT_TRUE(WriteObject(kStatic, "sofa", "Sofa", "furniture", "Seats"));
    ASSERT_TRUE(WriteObject(kStatic, "stool", "Stool", "furniture", "Seats"));
    ObjectPanel& p = Open();
    ObjectCatalogEntry* sofa = Entry("sofa");
    ASSERT_NE(sofa, nullptr);
    HeSelectObject* picker = p.OpenPicker(ObjectType::kFurniture);
    ASSERT_EQ(picker->GetFolders().size(), 2u);
    ASSERT_TRUE(Pick(*picker, sofa));
    EXPECT_EQ(picker->GetCurrent(), sofa);
    // The event goes straight to the picker with the button's handle, so no layout or pointer
    // position is needed.
    Press(*picker, picker->GetOkHandle());
    ASSERT_EQ(owner.chosen.size(), 1u);
    // The first of the pair is the flag that ObjectChosen was called with.
    EXPECT_EQ(owner.chosen[0], std::make_pair(false, sofa));
    // The choice is kept in the catalogue's group and not in the picker, so it outlives the
    // window.
    EXPECT_EQ(p.GetCurrentGroup().GetLastChosen(), sofa);
    // OK only closes the window. It is deleted here, and the panel must then no longer point to
    // it.
    Sweep();
    EXPECT_EQ(p.GetPicker(), nullptr);

    // The remembered tab opens, whichever would be first.
    for (int round = 0; round < 2; ++round) {
        // The second round follows a Cancel, which must leave the remembered choice as it was.
        picker = p.OpenPicker(ObjectType::kFurniture);
        ObjectFolder* open = picker->GetOpenFolder();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->GetCategory(), "Seats");
        ASSERT_NE(open->GetList()->GetSelected(), nullptr);
        EXPECT_EQ(static_cast<ObjectListEntry*>(open->GetList()->GetSelected())->GetCatalogEntry(), sofa);
        EXPECT_EQ(picker->GetCurrent(), sofa);
        // Exactly one folder is visible, the open one.
        for (ObjectFolder* f : picker->GetFolders())
            EXPECT_EQ(f->IsVisible(), f == open) << f->GetCategory();
        Press(*picker, picker->GetCancelHandle());
        Sweep();
    }
    EXPECT_EQ(owner.chosen.size(), 1u) << "Cancel hands nothing over";

    // Another type's picker has no choice yet: its newest tab opens.
    picker = p.OpenPicker(ObjectType::kToy);
    ASSERT_NE(picker->GetOpenFolder(), nullptr);
    // Without a remembered choice the picker opens the front of its folder list.
    EXPECT_EQ(picker->GetOpenFolder(), picker->GetFolders().front());
}

TEST_F(ObjectPanelTest, AnotherTabShowsItsOwnSelectionInThePreview)
{
    ASSERT_TRUE(WriteObject(kStatic, "sofa", "Sofa", "furniture", "Seats"));
    ObjectPanel& p = Open();
    HeSelectObject* picker = p.OpenPicker(ObjectType::kFurniture);
    ASSERT_EQ(picker->GetFolders().size(), 2u);
    // Three rounds go back and forth between the two tabs, so a tab is also entered again after it
    // has been left.
    for (int round = 0; round < 3; ++round) {
        ObjectFolder* open = picker->GetOpenFolder();
        ASSERT_NE(open, nullptr);
        // The one of the two folders that is not open.
        ObjectFolder* other = picker->GetFolders()[open == picker->GetFolders()[0] ? 1 : 0];
        // 300 milliseconds are past the wait of a fifth of a second, so the round starts with a
        // preview shown and the switch has something to take away.
        picker->Refresh(300);
        ASSERT_TRUE(picker->IsPreviewAdded());
        // Turning the tab's button on in its group is what switches folders; the group is used
        // here without a click.
        picker->GetFolderGroup()->SetState(other->GetTab(), true);
        EXPECT_EQ(picker->GetOpenFolder(), other);
        EXPECT_FALSE(open->IsVisible());
        ASSERT_NE(other->GetList()->GetSelected(), nullptr);
        EXPECT_EQ(picker->GetCurrent(),
                  static_cast<ObjectListEntry*>(other->GetList()->GetSelected())->GetCatalogEntry());
        EXPECT_FALSE(picker->IsPreviewAdded()) << "a new preview for the tab's object";
        // The wait starts again at the moment of the switch, even though this object may have been
        // shown in an earlier round.
        EXPECT_FLOAT_EQ(picker->GetSelectionTime(), picker->GetClock());
    }
}

TEST_F(ObjectPanelTest, APressOnThePreviewTakesTheFocusSoThatTheDragReachesIt)
{
    ObjectPanel& p = Open();
    HeSelectObject* picker = p.OpenPicker(ObjectType::kFurniture);
    picker->Refresh(300);
    ASSERT_TRUE(picker->IsPreviewAdded());
    GtNullScreen layout;
    // The windows are drawn to a screen without output so that they are laid out before positions
    // are read from them.
    main.RenderWindows(&layout);
    ObjectPreview* preview = picker->GetPreview();
    const EkCoord2d corner = preview->GetClientScreenPos();
    main.SetMousePos(corner.x + 50.0f, corner.y + 50.0f);
    InputEvent e;
    e.kind = INPUT_MOUSE_DOWN;
    e.code = 0;
    // Sent to the picker, not to the preview: the picker has to find the child under the pointer
    // and make it active, or the later moves would not reach the preview.
    picker->InputWindow(&e);
    EXPECT_EQ(picker->GetActiveChild(), preview);
    EXPECT_TRUE(preview->IsDragging());
    EkNamedSrtNode* node = preview->GetLentNode();
    ASSERT_NE(node, nullptr);
    // The node's up axis before the drag. The angle between it and the later one is the tilt.
    const EkCoord3d up = node->localRot.row1;
    e.kind = INPUT_MOUSE_Y;
    // A move of 20 units tilts by 0.2 radians, a hundredth per unit. The angle from acos has no
    // sign, so the direction is not tested.
    e.code = -20;
    picker->InputWindow(&e);
    // Rounding can bring the dot product just above 1, where acos gives no number; min prevents
    // that.
    EXPECT_NEAR(std::acos(std::min(1.0f, node->localRot.row1.Dot(up))), 0.2f, 1e-3f);
    e.kind = INPUT_MOUSE_UP;
    e.code = 0;
    picker->InputWindow(&e);
    EXPECT_FALSE(preview->IsDragging());
    EXPECT_TRUE(main.IsMouseCursorVisible());
}

TEST_F(ObjectPanelTest, AClickOnARowSelectsItsObjectForThePreviewAndOk)
{
    ObjectPanel& p = Open();
    HeSelectObject* picker = p.OpenPicker(ObjectType::kFurniture);
    GtNullScreen layout;
    main.RenderWindows(&layout);
    main.RenderWindows(&layout);
    ObjectFolder* open = picker->GetOpenFolder();
    ASSERT_NE(open, nullptr);
    // The chair and the table, the furniture of the test catalogue.
    ASSERT_EQ(open->GetList()->GetEntryCount(), 2);
    // Both rows are clicked in turn, so at least one click has to change the selection, whichever
    // row was selected at first.
    for (GadListboxEntry* e = open->GetList()->GetFirstEntry(); e; e = e->GetNextEntry()) {
        auto* row = static_cast<ObjectListEntry*>(e);
        ASSERT_TRUE(row->IsVisible());
        const EkCoord2d at = row->GetClientScreenPos();
        // A few units in from the row's corner, so that the click falls inside it.
        main.SetMousePos(at.x + 5.0f, at.y + 3.0f);
        InputEvent click;
        click.kind = INPUT_MOUSE_DOWN;
        click.code = 0;
        picker->InputWindow(&click);
        // The same event serves for the release; its code still names the same button.
        click.kind = INPUT_MOUSE_UP;
        picker->InputWindow(&click);
        EXPECT_EQ(picker->GetCurrent(), row->GetCatalogEntry()) << row->GetText();
    }
    // The row clicked last. OK must hand over this object and not the one selected when the picker
    // opened.
    ObjectCatalogEntry* last = picker->GetCurrent();
    Press(*picker, picker->GetOkHandle());
    ASSERT_EQ(owner.chosen.size(), 1u);
    EXPECT_EQ(owner.chosen[0].second, last);
}

TEST_F(ObjectPanelTest, TheButtonsAreToldApartByHandleWhenTheirTextsAreMissing)
{
    // Without the language table both buttons show the same replacement text, so a picker that
    // compared captions would take Cancel for OK.
    main.GetZone().Free();
    ObjectPanel& p = Open();
    HeSelectObject* picker = p.OpenPicker(ObjectType::kToy);
    ASSERT_NE(picker->GetCurrent(), nullptr);
    EXPECT_STREQ(picker->GetCaption(), main.GetZone().GetText(HeSelectObject::kOkText)) << "every text is missing";
    Press(*picker, picker->GetCancelHandle());
    EXPECT_TRUE(owner.chosen.empty());
    // The cancelled picker is deleted before another is opened.
    Sweep();
    picker = p.OpenPicker(ObjectType::kToy);
    // The sum of both handles plus 1000 equals neither of them.
    Press(*picker, picker->GetOkHandle() + picker->GetCancelHandle() + 1000);
    EXPECT_TRUE(owner.chosen.empty()) << "another handle does nothing";
    EXPECT_EQ(p.GetPicker(), picker);
    Press(*picker, picker->GetOkHandle());
    ASSERT_EQ(owner.chosen.size(), 1u);
    // No row was picked: OK hands over what was selected when the picker opened.
    EXPECT_TRUE(owner.chosen[0].second->IsNamed("ball"));
}

// Tab texts: the first 31 characters of the category.
TEST_F(ObjectPanelTest, ATabShowsAtMostThirtyOneCharactersOfItsCategory)
{
    // The lengths lie around the limit: 30 and 31 are shown whole, 32 loses one character and 300
    // loses 269.
    const size_t lengths[] = {1, 30, 31, 32, 300};
    for (size_t n : lengths) {
        std::string category(n, 'c');
        category[0] = 'A';
        ASSERT_TRUE(WriteObject(kStatic, "tab" + std::to_string(n), "Tab", "toy", category));
    }
    ObjectPanel& p = Open();
    HeSelectObject* picker = p.OpenPicker(ObjectType::kToy);
    for (ObjectFolder* f : picker->GetFolders()) {
        const std::string caption = f->GetTab()->GetCaption();
        EXPECT_EQ(caption.size(), std::min(f->GetCategory().size(), ObjectFolder::kMaxTabText));
        // The caption is the beginning of the category, with nothing put in to mark the cut.
        EXPECT_EQ(f->GetCategory().compare(0, caption.size(), caption), 0);
    }
    // The categories of 31, 32 and 300 characters all show the same 31, so tabs must be told apart
    // by the full category. The extra one is the tab of the test catalogue's own toy.
    EXPECT_EQ(picker->GetFolders().size(), 1u + std::size(lengths)) << "the long ones keep their own tabs";
}

// More categories than tabs: those past the sixteenth share the tab of text
// 491 (the default category's), one of the sixteen when it is among them.
// The catalogue lists the static folder's objects first: the default
// category's object is there, the others in the dynamic folder.
struct TabCase {
    int categories;
    bool defaultAmongThem;
    size_t tabs;
    // The rows in the tab of the default category, or 0 when there is no such tab.
    size_t sharedRows;
};
// With "Test", 18 categories make 19: sixteen get tabs and the other three share a seventeenth. If
// the default category is among the sixteen, no extra tab is needed, and those three join its own
// object to make 4 rows.
const TabCase kTabCases[] = {
    {15, false, 16, 0}, // with the "Test" tab, sixteen
    {16, false, 17, 1}, // the seventeenth category has the shared tab
    {18, false, 17, 3},
    {18, true, 16, 4},  // the default category's own tab is shared
};

TEST_F(ObjectPanelTest, CategoriesPastTheSixteenthShareTheDefaultCategorysTab)
{
    const std::string shared = main.GetZone().GetText(HeSelectObject::kDefaultCategoryText);
    int round = 0;
    for (const TabCase& c : kTabCases) {
        // A new data folder for each case, so that the objects of the last case are not catalogued
        // again.
        ScratchDir fresh;
        ASSERT_TRUE(housetest::WriteScene());
        ASSERT_TRUE(housetest::WriteCatalog());
        for (int i = 0; i < c.categories; ++i) {
            const std::string category =
                c.defaultAmongThem && i == 0 ? shared : "Category " + std::to_string(100 + i);
            // Only the first object goes to the static folder. It is listed ahead of the dynamic
            // ones, so its category has a tab before the sixteen are used up.
            ASSERT_TRUE(WriteObject(i == 0 ? kStatic : kDynamic, "c" + std::to_string(100 + i), "Thing", "furniture",
                                    category));
        }
        ObjectPanel& p = Open();
        HeSelectObject* picker = p.OpenPicker(ObjectType::kFurniture);
        EXPECT_EQ(picker->GetFolders().size(), c.tabs) << "case " << round;
        // Stays 0 when no folder has the shared category, as the first case expects.
        size_t rows = 0;
        for (ObjectFolder* f : picker->GetFolders())
            if (f->GetCategory() == shared)
                rows = size_t(f->GetList()->GetEntryCount());
        EXPECT_EQ(rows, c.sharedRows) << "case " << round;
        // The two more are the chair and the table.
        EXPECT_EQ(Rows(*picker).size(), size_t(c.categories) + 2) << "every object is listed";
        panel.reset();
        ++round;
    }
}

TEST_F(ObjectPanelTest, ASelectionLoadsAfterAFifthOfASecondAndASecondOneBeforeThatShowsOnlyItself)
{
    ObjectPanel& p = Open();
    ObjectCatalogEntry* chair = Entry("chair");
    ObjectCatalogEntry* table = Entry("Table");
    HeSelectObject* picker = p.OpenPicker(ObjectType::kFurniture);
    // Three selections with no time between them: none may load anything yet.
    ASSERT_TRUE(Pick(*picker, chair));
    ASSERT_TRUE(Pick(*picker, table));
    ASSERT_TRUE(Pick(*picker, chair));
    const float start = picker->GetClock();
    EXPECT_FALSE(chair->IsLoaded());
    // Refresh takes milliseconds while the clock runs in seconds, so this adds 0.1.
    picker->Refresh(100);
    ASSERT_TRUE(Pick(*picker, table));
    EXPECT_FLOAT_EQ(picker->GetSelectionTime(), start + 0.1f);
    // 250 milliseconds have now passed since the chair was picked but only 150 since the table, so
    // a wait that did not start again would load here.
    picker->Refresh(150);
    EXPECT_FALSE(table->IsLoaded());
    EXPECT_FALSE(picker->IsPreviewAdded());
    EXPECT_EQ(picker->GetPreview()->GetLentNode(), nullptr);
    // 210 milliseconds after the table was picked, just past the wait.
    picker->Refresh(60);
    EXPECT_TRUE(table->IsLoaded());
    EXPECT_FALSE(chair->IsLoaded()) << "the first selection was never loaded";
    ASSERT_TRUE(picker->IsPreviewAdded());
    // The preview shows the entry's own node, not a copy, which is why it has to be given back
    // later.
    EXPECT_EQ(picker->GetPreview()->GetLentNode(), table->GetPreviewNode());

    // A loaded object shows at once.
    ASSERT_TRUE(chair->Load());
    // The room where the catalogue keeps its preview nodes, read before the chair is lent out.
    EkRoom* home = chair->GetPreviewNode()->GetRoom();
    ASSERT_TRUE(Pick(*picker, chair));
    // One millisecond is enough, as the wait is only for objects that still have to be loaded.
    picker->Refresh(1);
    EXPECT_EQ(picker->GetPreview()->GetLentNode(), chair->GetPreviewNode());
    EXPECT_EQ(chair->GetPreviewNode()->GetRoom(), picker->GetPreview()->GetRoom());
    EXPECT_EQ(table->GetPreviewNode()->GetRoom(), home) << "the other one went back";
}

TEST_F(ObjectPanelTest, ThePreviewIsLitFromFiveSidesAndCirclesTheObjectUnlessDragged)
{
    ObjectPanel& p = Open();
    ObjectCatalogEntry* chair = Entry("chair");
    HeSelectObject* picker = p.OpenPicker(ObjectType::kFurniture);
    ASSERT_TRUE(Pick(*picker, chair));
    // Exactly the length of the wait, which already counts as over.
    picker->Refresh(200);
    ASSERT_TRUE(picker->IsPreviewAdded());
    ObjectPreview* preview = picker->GetPreview();
    EkCamera* camera = preview->GetCamera();
    const EkCoord3d at = camera->localPos;
    // The camera's distance from the origin, around which it turns; the lights must stand equally
    // far off.
    const float d = std::sqrt(at.LengthSq());
    EXPECT_GT(at.y, 0.0f) << "the camera looks down on the object";
    int lights = 0;
    for (EkLight* l = preview->GetRoom()->lights; l; l = l->next) {
        ++lights;
        EXPECT_TRUE(l->on);
        EXPECT_FLOAT_EQ(l->range, HeSelectObject::kLightRange);
        EXPECT_NEAR(std::sqrt(l->localPos.LengthSq()), d, 1e-4f);
    }
    EXPECT_EQ(lights, HeSelectObject::kPreviewLights);

    // Half a second at one radian a second gives the 0.5 expected below, at an unchanged height.
    picker->Refresh(500);
    const EkCoord3d turned = camera->localPos;
    EXPECT_NEAR(turned.y, at.y, 1e-4f);
    const float angle = std::atan2(turned.x, turned.z) - std::atan2(at.x, at.z);
    // The angles from atan2 jump at half a turn: from 3.0 to -2.78 the difference is -5.78, which
    // remainder brings back to 0.5. The sign is dropped, so either direction passes.
    EXPECT_NEAR(std::fabs(std::remainder(angle, 6.2831853f)), 0.5f, 1e-3f) << "one radian a second";

    // A drag tilts the object about the camera's X axis and holds the turn.
    const EkCoord2d corner = preview->GetClientScreenPos();
    main.SetMousePos(corner.x + 10.0f, corner.y + 10.0f);
    InputEvent down;
    down.kind = INPUT_MOUSE_DOWN;
    down.code = 0;
    // Given to the preview directly; the way through the picker has its own test.
    preview->Input(&down);
    EXPECT_TRUE(preview->IsDragging());
    // The pointer is hidden for the length of the drag and must be back after the release.
    EXPECT_FALSE(main.IsMouseCursorVisible());
    EkNamedSrtNode* node = chair->GetPreviewNode();
    const EkCoord3d up = node->localRot.row1;
    InputEvent move;
    move.kind = INPUT_MOUSE_Y;
    // Ten units, so a tilt of 0.1 radians.
    move.code = 10;
    preview->Input(&move);
    EXPECT_NEAR(std::acos(std::min(1.0f, node->localRot.row1.Dot(up))), 0.1f, 1e-3f);
    // The same half second that turned the camera before must leave it in place while the drag
    // lasts.
    picker->Refresh(500);
    EXPECT_NEAR(camera->localPos.x, turned.x, 1e-5f);
    EXPECT_NEAR(camera->localPos.z, turned.z, 1e-5f);
    InputEvent release;
    release.kind = INPUT_MOUSE_UP;
    release.code = 0;
    preview->Input(&release);
    EXPECT_FALSE(preview->IsDragging());
    EXPECT_TRUE(main.IsMouseCursorVisible());
}

TEST_F(ObjectPanelTest, ClosingThePickerGivesTheCataloguesNodeBackAlive)
{
    ObjectPanel& p = Open();
    ObjectCatalogEntry* chair = Entry("chair");
    ASSERT_TRUE(chair->Load());
    // Noted before any picker borrows the node, to compare with the room it comes back to.
    EkRoom* home = chair->GetPreviewNode()->GetRoom();
    // Both ways of closing are tried on the same node, so the second round also shows that it can
    // be lent again.
    for (const bool viaOk : {false, true}) {
        HeSelectObject* picker = p.OpenPicker(ObjectType::kFurniture);
        ASSERT_TRUE(Pick(*picker, chair));
        picker->Refresh(250);
        // Without this check the test could pass with a node that was never lent.
        ASSERT_EQ(picker->GetPreview()->GetLentNode(), chair->GetPreviewNode());
        Press(*picker, viaOk ? picker->GetOkHandle() : picker->GetCancelHandle());
        Sweep();
        ASSERT_EQ(p.GetPicker(), nullptr);
        EkNamedSrtNode* node = chair->GetPreviewNode();
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(chair->IsLoaded());
        EXPECT_EQ(node->GetRoom(), home);
        // Moving the node and working out its world position uses it and its place in the scene,
        // which would fail if it had been deleted along with the picker's room.
        node->localPos = EkCoord3d(1.0f, 2.0f, 3.0f);
        node->NotifyChange();
        EXPECT_TRUE(node->GetWorldRelation());
    }
    // The panel goes with a picker open on the node: both go cleanly.
    HeSelectObject* picker = p.OpenPicker(ObjectType::kFurniture);
    ASSERT_TRUE(Pick(*picker, chair));
    picker->Refresh(250);
    // No button is pressed and nothing is swept here: the panel itself has to close the picker
    // while the node is still lent.
    panel.reset();
    EXPECT_EQ(main.GetActiveWindow(), nullptr);
}

} // namespace
