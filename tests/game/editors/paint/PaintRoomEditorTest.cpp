/*
 * Sends keys and clicks through the paint room's hot areas and checks what the editor does with
 * its tools, palette, canvas and three sticker slots. An event goes to the screen map, which
 * passes it on to the editor, and the results are read from the editor, the canvas or the windows
 * that opened. Canvas and slots hold the same picture in opposite vertical order, so place and
 * edit each turn it over. A second fixture, which builds no editor of its own, covers devices on
 * which no canvas can be made.
 */
#include "PaintTestKit.h"

#include "app/menus/HotArea.h"
#include "app/menus/ImageMapScreen.h"
#include "editors/paint/PaintRoomEditor.h"
#include "editors/paint/PaintSizeWindow.h"
#include "editors/paint/PrMessageWindow.h"
#include "editors/paint/PrSaveSticker.h"
#include "platform/input/KeyCodes.h"
#include "voengine/gui/GuiTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace painttest;

namespace {

class PaintRoomEditorTest : public guitest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        screenMap.reset(new ImageMapScreen(main.get(), IMAGEMAP_VARIANT::PaintRoom));
        // The callback stands in for the aircraft view and only counts how often a sticker was
        // placed.
        editor.reset(new PaintRoomEditor(main.get(), &device, *screenMap, [this] { ++placed; }));
        screenMap->AdvanceTime(1.0f);
    }
    void TearDown() override
    {
        // Windows opened by a test are closed while the editor still exists, and the editor goes
        // before the map it was built on.
        main->CloseAllWindows();
        editor.reset();
        screenMap.reset();
        GuiTest::TearDown();
    }
    void Dispatch(uint32_t kind, int code)
    {
        InputEvent e;
        e.kind = kind;
        e.code = code;
        screenMap->AdvanceTime(0.02f);
        screenMap->Dispatch(&e);
    }
    void Key(int code)
    {
        Dispatch(INPUT_KEY_DOWN, code);
        Dispatch(INPUT_KEY_UP, code);
    }
    void ClickAt(float x, float y, int button = 0)
    {
        main->SetMousePos(x, y);
        // The move event lets the map take up the new position before the press arrives.
        Dispatch(INPUT_MOUSE_X, 0);
        Dispatch(INPUT_MOUSE_DOWN, button);
        // Draws one frame with the button still down, so that a tool meets press, frame and
        // release in that order.
        editor->Render(&screen);
        Dispatch(INPUT_MOUSE_UP, button);
        screenMap->AdvanceTime(0.5f);  // no double click with the next
    }
    PaintCanvas& Canvas() { return *editor->GetCanvas(); }
    // Only windows still alive count. That lets a test close everything and then ask again about
    // the next key.
    bool MessageShown() const
    {
        for (VoWindow* w = main->GetFirstTopWindow(); w; w = w->GetSibblingWin())
            if (dynamic_cast<PrMessageWindow*>(w) && w->IsAlive())
                return true;
        return false;
    }
    bool SaveDialogShown() const
    {
        for (VoWindow* w = main->GetFirstTopWindow(); w; w = w->GetSibblingWin())
            if (dynamic_cast<PrSaveSticker*>(w) && w->IsAlive())
                return true;
        return false;
    }

    std::unique_ptr<ImageMapScreen> screenMap;
    std::unique_ptr<PaintRoomEditor> editor;
    int placed = 0;
};

TEST_F(PaintRoomEditorTest, StartsWithThePenAndTheTopSlot)
{
    ASSERT_NE(editor->GetCanvas(), nullptr);
    EXPECT_EQ(editor->GetActiveTool()->GetAreaId(), PAINT_TOOL_PEN);
    EXPECT_EQ(editor->GetCurrentSlot(), PaintRoomEditor::SLOT_TOP);
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_NE(editor->GetSlotTexture(slot), nullptr);
        EXPECT_TRUE(editor->GetSlotTexture(slot)->IsEmpty());
    }
    // Slots run from 0 to 2; an index on either side gives nullptr instead of a neighbour.
    EXPECT_EQ(editor->GetSlotTexture(3), nullptr);
    EXPECT_EQ(editor->GetSlotTexture(-1), nullptr);
    EXPECT_FLOAT_EQ(Canvas().GetViewX(), 188.0f);
}

TEST_F(PaintRoomEditorTest, ToolKeysChooseOneToolAtATime)
{
    // The pen comes last because it is already chosen at the start. Its key then has to bring it
    // back from another tool.
    const int keys[] = {pl::key::F1 + 1, pl::key::F1 + 2, pl::key::F1 + 3, pl::key::F1 + 4, pl::key::F1 + 5, pl::key::F1};
    const int tools[] = {PAINT_TOOL_LINE, PAINT_TOOL_FILL, PAINT_TOOL_ERASER, PAINT_TOOL_CIRCLE, PAINT_TOOL_SQUARE,
                         PAINT_TOOL_PEN};
    for (int i = 0; i < 6; ++i) {
        Key(keys[i]);
        EXPECT_EQ(editor->GetActiveTool()->GetAreaId(), tools[i]);
        int active = 0;
        // Tool ids are consecutive from the eraser to the fill, so adding up the flags counts the
        // active tools, and exactly one may be.
        for (int id = PAINT_TOOL_ERASER; id <= PAINT_TOOL_FILL; ++id)
            active += editor->GetTool(id)->IsActive();
        EXPECT_EQ(active, 1);
    }
}

TEST_F(PaintRoomEditorTest, PaletteClicks)
{
    struct Case {
        float x, y;
        int index;
    };
    // Indices run down a column of eight and then on to the next column: 10 pixels to the right
    // add 8, and 8 pixels down add 1. The point (548, 212) lies in column 4, row 3, which gives 4
    // * 8 + 3 = 35. That case must stay last, since the colour checked after the loop is its
    // colour.
    const Case cases[] = {{587, 247, 63}, {508, 184, 0}, {518, 184, 8}, {508, 192, 1}, {548, 212, 35}};
    for (const Case& c : cases) {
        ClickAt(c.x, c.y);
        EXPECT_EQ(editor->GetPalette().GetCurrent(), c.index) << c.x << "," << c.y;
    }
    EXPECT_EQ(editor->GetColour(), 0xFFFFFF00u);  // yellow, its full shade
}

TEST_F(PaintRoomEditorTest, FillThenUndoAndRedo)
{
    Key(pl::key::F1 + 2);
    // The click falls on canvas pixel (10, 10), turned into screen coordinates. The fill covers an
    // empty canvas, so one undo empties it again.
    ClickAt(ScreenX(10), ScreenY(10));
    EXPECT_FALSE(Canvas().IsEmpty());
    Key(pl::key::Z);
    EXPECT_TRUE(Canvas().IsEmpty());
    // The same key does undo and redo, because each press swaps the canvas with the undo copy.
    Key(pl::key::Z);
    EXPECT_FALSE(Canvas().IsEmpty());
}

TEST_F(PaintRoomEditorTest, PlaceFlipsIntoTheSlotAndEditFlipsBack)
{
    // A pixel in the top row makes the flip visible: placed, row 0 becomes row 63 - 0 = 63 while
    // column 3 stays.
    Canvas().SetPixel(0xFFFF0000u, 3, 0);
    Key(pl::key::Digit1 + 1);  // the bottom slot
    EXPECT_EQ(editor->GetCurrentSlot(), PaintRoomEditor::SLOT_BOTTOM);
    Key(pl::key::P);
    EXPECT_EQ(placed, 1);
    PaintCanvas* slot = editor->GetSlotTexture(PaintRoomEditor::SLOT_BOTTOM);
    EXPECT_EQ(slot->GetRawPixel(3, 63), Canvas().GetRawPixel(3, 0));
    EXPECT_EQ(slot->GetRawPixel(3, 0), 0u);
    EXPECT_TRUE(editor->GetSlotTexture(PaintRoomEditor::SLOT_TOP)->IsEmpty());

    Key(pl::key::Backspace);
    EXPECT_TRUE(Canvas().IsEmpty());
    // Gives the canvas a file name so that the loss of it can be seen. A picture fetched from a
    // slot belongs to no file and counts as unmodified.
    Canvas().SetFileName("User\\Save\\Stickers\\old.tga");
    Key(pl::key::E);
    EXPECT_NE(Canvas().GetRawPixel(3, 0), 0u) << "the picture as it was before place";
    EXPECT_EQ(Canvas().GetRawPixel(3, 63), 0u);
    EXPECT_EQ(Canvas().GetFilename(), nullptr);
    EXPECT_FALSE(Canvas().IsModified());
    // The canvas had been cleared before E, so undo has to return to the empty one.
    Key(pl::key::Z);  // edit can be undone
    EXPECT_TRUE(Canvas().IsEmpty());
}

TEST_F(PaintRoomEditorTest, PlacingAnEmptyCanvasEmptiesTheSlot)
{
    Canvas().SetPixel(0xFFFF0000u, 9, 9);
    Key(pl::key::P);
    EXPECT_FALSE(editor->GetSlotTexture(0)->IsEmpty());
    Key(pl::key::Backspace);
    // An empty canvas is placed like any other: it overwrites the slot's picture and the callback
    // runs a second time.
    Key(pl::key::P);
    EXPECT_TRUE(editor->GetSlotTexture(0)->IsEmpty());
    EXPECT_EQ(placed, 2);
    Canvas().SetPixel(0xFFFF0000u, 9, 9);
    Key(pl::key::P);
    Key(pl::key::D);
    EXPECT_TRUE(editor->GetSlotTexture(0)->IsEmpty());
    EXPECT_FALSE(Canvas().IsEmpty()) << "delete empties the slot, not the canvas";
}

TEST_F(PaintRoomEditorTest, SavingAnEmptyStickerOnlyTellsSo)
{
    Key(pl::key::S);
    EXPECT_TRUE(MessageShown());
    EXPECT_FALSE(SaveDialogShown());
    // Clears away the first message, which would otherwise still be found when the second save is
    // checked.
    main->CloseAllWindows();
    Canvas().SetPixel(0xFFFF0000u, 1, 1);
    Key(pl::key::S);
    EXPECT_FALSE(MessageShown());
    EXPECT_TRUE(SaveDialogShown());
}

TEST_F(PaintRoomEditorTest, RightPressesOpenSizeWindowsAndTheFillsMessage)
{
    // Button 1 is the right one. On the pen it opens the size window; the fill has no size to
    // choose, so it answers with a message.
    ClickAt(517, 48, 1);  // the pen
    bool sizeWindow = false;
    for (VoWindow* w = main->GetFirstTopWindow(); w; w = w->GetSibblingWin())
        sizeWindow = sizeWindow || (dynamic_cast<PaintSizeWindow*>(w) && w->IsAlive());
    EXPECT_TRUE(sizeWindow);
    EXPECT_FALSE(MessageShown());
    main->CloseAllWindows();
    ClickAt(583, 48, 1);  // the fill
    EXPECT_TRUE(MessageShown());
    EXPECT_EQ(editor->GetActiveTool()->GetAreaId(), PAINT_TOOL_PEN) << "a right press chooses no tool";
}

TEST_F(PaintRoomEditorTest, DrawsThePaletteAndTheCanvas)
{
    Canvas().SetPixel(0xFFFF0000u, 1, 1);
    // Forgets what was drawn before, so the counts below belong to a single frame.
    screen.drawn.clear();
    editor->Render(&screen);
    int cells = 0, canvasViews = 0, previews = 0;
    for (const guitest::Drawn& d : screen.drawn) {
        // Each comparison adds 1 when it holds. The palette must give 8 x 8 = 64 cells, and the
        // canvas must appear twice: stretched to 256 pixels, four for each of its 64, and once
        // more unscaled as the preview.
        cells += d.kind == guitest::Drawn::kFill && d.w == PaintPalette::kCellW && d.h == PaintPalette::kCellH;
        canvasViews += d.texture == &Canvas() && d.kind == guitest::Drawn::kStretch && d.x == 188 && d.w == 256;
        previews += d.texture == &Canvas() && d.kind == guitest::Drawn::kBlit && d.x == 53 && d.y == 31;
    }
    EXPECT_EQ(cells, 64);
    EXPECT_EQ(canvasViews, 1);
    EXPECT_EQ(previews, 1);
}

class PaintRoomEditorDeviceTest : public guitest::GuiTest {};

TEST_F(PaintRoomEditorDeviceTest, WithoutCanvasTheAreasDoNothing)
{
    ImageMapScreen map(main.get(), IMAGEMAP_VARIANT::PaintRoom);
    {
        // Without a device there is no canvas and there are no slots. The editor still answers
        // true for the areas it knows, with nothing behind them to change, and false for an id it
        // does not know. The inner scope ends this editor before the second one is built on the
        // same map.
        PaintRoomEditor editor(main.get(), nullptr, map, nullptr);
        EXPECT_EQ(editor.GetCanvas(), nullptr);
        EXPECT_EQ(editor.GetSlotTexture(0), nullptr);
        for (int id : {8, 11, 12, 13, 15, 16, 18, 20, 21})
            for (int event : {HOTAREA_PRESS, HOTAREA_RELEASE})
                EXPECT_TRUE(editor.AreaEvent(id, event)) << id;
        EXPECT_FALSE(editor.AreaEvent(99, HOTAREA_PRESS));
        editor.Render(&screen);
    }
    main->CloseAllWindows();  // load opens its dialog also without a canvas
    // A device that is there but built with only these two palette formats leaves the editor
    // without a canvas as well.
    TestDevice palettes({GT_FMT_P8, GT_FMT_AP88});
    PaintRoomEditor editor(main.get(), &palettes, map, nullptr);
    EXPECT_EQ(editor.GetCanvas(), nullptr);
    // Without a canvas, save is taken but opens neither its dialog nor the message for an empty
    // sticker. The windows were closed above so that this check starts from none.
    EXPECT_TRUE(editor.AreaEvent(PaintRoomEditor::AREA_SAVE, HOTAREA_RELEASE));
    EXPECT_EQ(main->GetFirstTopWindow(), nullptr);
}

} // namespace
