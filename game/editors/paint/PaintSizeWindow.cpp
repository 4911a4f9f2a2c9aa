/*
 * Lets the player pick a tool's brush size from three check boxes, writing each tick straight into
 * the PaintTool. The constructor has the tool remember its size before a choice can change it,
 * then keeps the handles of the choices and buttons. WindowEvent compares incoming handles with
 * those: a tick calls SetSize, Ok just closes, and Cancel calls RestoreSize first. The window has
 * no size of its own, so the tool always holds the current one.
 */
#include "editors/paint/PaintSizeWindow.h"

#include "editors/paint/PaintTexts.h"
#include "editors/paint/PaintTool.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadButtonGroup.h"
#include "voengine/gui/GadCheckbox.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"

namespace {
constexpr float kTextX = 80, kTextY = 10;
constexpr float kChoicesX = 80, kChoicesY = 25, kChoiceStep = 16;
// The buttons are widened past their places in the original layout, which
// left no room for the toolkit's captions.
constexpr float kOkX = 20, kCancelX = 120, kButtonsY = 80, kButtonW = 90;
// Indexed by brush size, so the order must match PAINT_BRUSH: entry 0 is the single pixel.
constexpr int kChoiceTexts[3] = {PAINT_TEXT_BRUSH_PIXEL, PAINT_TEXT_BRUSH_SMALL, PAINT_TEXT_BRUSH_LARGE};
} // namespace

PaintSizeWindow::PaintSizeWindow(PaintTool& tool)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_tool(tool)
{
    NfMain* main = NfMain::Get();
    const NfZone* zone = main ? &main->GetZone() : nullptr;
    m_layoutName = tool.GetSizeWindowName() ? tool.GetSizeWindowName() : "PrPaintTool";
    SetCaption(NfZone::GetText(zone, PAINT_TEXT_BRUSH_CAPTION));
    // Has to come before the choices can reach SetSize, or Cancel would bring back an already
    // changed size.
    tool.RememberSize();
    new GadText(NfZone::GetText(zone, PAINT_TEXT_BRUSH), kTextX, kTextY, nullptr, GetHandle());
    m_group.reset(new GadButtonGroup(kChoicesX, kChoicesY, 0, kChoiceStep));
    GadCheckbox* boxes[3] = {};
    for (int size = 0; size < 3; ++size) {
        boxes[size] = new GadCheckbox(0, float(size), NfZone::GetText(zone, kChoiceTexts[size]), m_group.get(),
                                      GetHandle(), nullptr);
        m_choices[size] = boxes[size]->GetHandle();
    }
    // SetSize takes only 0 to 2, so the tool's size can index the three boxes.
    m_group->SetState(boxes[tool.GetSize()], true);
    // Events of the choices reach the window only from now on: ticking the
    // current size is no choice.
    for (GadCheckbox* box : boxes)
        box->SetCallback(this);
    auto* ok = new GadTextButton(kOkX, kButtonsY, NfZone::GetText(zone, PAINT_TEXT_OK), nullptr, GetHandle(), this);
    auto* cancel =
        new GadTextButton(kCancelX, kButtonsY, NfZone::GetText(zone, PAINT_TEXT_CANCEL), nullptr, GetHandle(), this);
    ok->RestrictWidth(kButtonW);
    cancel->RestrictWidth(kButtonW);
    m_ok = ok->GetHandle();
    m_cancel = cancel->GetHandle();
    SetActiveChild(ok);
    if (main)
        main->ForceActiveWindow(this, true);
}

// The group goes first and releases its check boxes, which go with the
// window's children.
PaintSizeWindow::~PaintSizeWindow() = default;

bool PaintSizeWindow::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    if (event->event == VOWINDOWEVENT_ON) {
        // A box's index is its brush size: an event from m_choices[2] sets PAINT_BRUSH_LARGE. An
        // ON event from another handle changes nothing.
        for (int size = 0; size < 3; ++size)
            if (event->handle == m_choices[size])
                m_tool.SetSize(size);
        return true;
    }
    if (event->event != VOWINDOWEVENT_OFF)
        return true;
    if (event->handle == m_ok) {
        // The size was applied when it was ticked, so Ok has nothing left to write.
        Destroy();
    } else if (event->handle == m_cancel) {
        m_tool.RestoreSize();
        Destroy();
    }
    return true;
}
