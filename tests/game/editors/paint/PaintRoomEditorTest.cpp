#include "PaintTestKit.h"

#include "HotArea.h"
#include "ImageMapScreen.h"
#include "editors/paint/PaintRoomEditor.h"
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
        editor.reset(new PaintRoomEditor(main.get(), &device, *screenMap, [this] { ++placed; }));
        screenMap->AdvanceTime(1.0f);
    }
    void TearDown() override
    {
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
        Dispatch(INPUT_MOUSE_X, 0);
        Dispatch(INPUT_MOUSE_DOWN, button);
        editor->Render(&screen);
        Dispatch(INPUT_MOUSE_UP, button);
        screenMap->AdvanceTime(0.5f);  // no double click with the next
    }
    PaintCanvas& Canvas() { return *editor->GetCanvas(); }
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
    EXPECT_EQ(editor->GetSlotTexture(3), nullptr);
    EXPECT_EQ(editor->GetSlotTexture(-1), nullptr);
    EXPECT_FLOAT_EQ(Canvas().GetViewX(), 188.0f);
}

TEST_F(PaintRoomEditorTest, ToolKeysChooseOneToolAtATime)
{
    const int keys[] = {pl::key::F1 + 1, pl::key::F1 + 2, pl::key::F1 + 3, pl::key::F1 + 4, pl::key::F1 + 5, pl::key::F1};
    const int tools[] = {PAINT_TOOL_LINE, PAINT_TOOL_FILL, PAINT_TOOL_ERASER, PAINT_TOOL_CIRCLE, PAINT_TOOL_SQUARE,
                         PAINT_TOOL_PEN};
    for (int i = 0; i < 6; ++i) {
        Key(keys[i]);
        EXPECT_EQ(editor->GetActiveTool()->GetAreaId(), tools[i]);
        int active = 0;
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
    ClickAt(ScreenX(10), ScreenY(10));
    EXPECT_FALSE(Canvas().IsEmpty());
    Key(pl::key::Z);
    EXPECT_TRUE(Canvas().IsEmpty());
    Key(pl::key::Z);
    EXPECT_FALSE(Canvas().IsEmpty());
}

} // namespace
