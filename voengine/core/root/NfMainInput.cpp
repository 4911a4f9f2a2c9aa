// Input for the GUI: modifier and button state, key repeat, the cursor and
// activation of the window under it.
#include "voengine/core/root/NfMain.h"

#include "ek/render/device/GtScreen.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/console/NfConsole.h"

#include <algorithm>

namespace {

constexpr unsigned kControl = 29, kRightControl = 157;
constexpr unsigned kShift = 42, kRightShift = 54;
constexpr unsigned kAlt = 56, kRightAlt = 184;

bool IsModifier(unsigned code)
{
    return code == kControl || code == kRightControl || code == kShift || code == kRightShift || code == kAlt ||
           code == kRightAlt;
}

} // namespace

// Clearing the key as well as the countdown means a later key-up of the old key no longer matches
// m_heldKey in Input.
void NfMain::StopKeyRepeat()
{
    m_heldKey = 0;
    m_repeatCountdown = 0;
}

void NfMain::SetMousePos(float x, float y)
{
    m_cursorX = x;
    m_cursorY = y;
}

// Updates the button, key and cursor state first and delivers the event afterwards, so the windows
// that handle it already find the new state. A null event is ignored.
void NfMain::Input(InputEvent* event)
{
    if (!event)
        return;
    bool deliver = true;
    const unsigned code = unsigned(event->code);
    switch (event->kind) {
    case INPUT_KEY_DOWN:
        if (IsModifier(code)) {
            if (code == kControl || code == kRightControl)
                m_control = true;
            else if (code == kShift || code == kRightShift)
                m_shift = true;
            else
                m_alt = true;
            StopKeyRepeat();
        } else {
            // The newest key takes over the repeat. Press A, then B, and B repeats; releasing A
            // does not stop it, because key-up compares its code with m_heldKey.
            m_heldKey = code;
            m_repeatCountdown = kRepeatDelay;
        }
        break;
    case INPUT_KEY_UP:
        if (IsModifier(code)) {
            if (code == kControl || code == kRightControl)
                m_control = false;
            else if (code == kShift || code == kRightShift)
                m_shift = false;
            else
                m_alt = false;
            StopKeyRepeat();
        } else if (code == m_heldKey) {
            StopKeyRepeat();
        }
        break;
    case INPUT_MOUSE_DOWN:
        if (event->code == 0)
            m_leftButton = true;
        else
            m_rightButton = true;
        // The active window, if one is left, gets the press: one that
        // refused to give up the focus sees presses outside itself.
        m_desk->HitTest(m_cursorX, m_cursorY, true);
        break;
    case INPUT_MOUSE_UP:
        if (event->code == 0)
            m_leftButton = false;
        else
            m_rightButton = false;
        break;
    case INPUT_MOUSE_X:
    case INPUT_MOUSE_Y: {
        // Without a screen there is no size to keep the cursor within, so the movement is dropped
        // and not delivered. Closed windows are still deleted below.
        if (!m_screen) {
            deliver = false;
            break;
        }
        if (m_cursorVisible && !m_cursorFollowsPointer) {
            const int sensitivity = m_console ? m_console->GetValueVariable("mouse_sensitivity") : 100;
            const float d = float(event->code);
            // The step grows with the square of the movement: at sensitivity 100, a movement of 3
            // gives 0.9 and one of 10 gives 10. Squaring loses the sign, so it is put back for
            // negative movements.
            float step = float(sensitivity) * 0.001f * d * d;
            if (d < 0)
                step = -step;
            if (event->kind == INPUT_MOUSE_X)
                m_cursorX = std::clamp(m_cursorX + step, 0.0f, float(m_screen->width - 1));
            else
                m_cursorY = std::clamp(m_cursorY + step, 0.0f, float(m_screen->height - 1));
        }
        // While a button is held, movement does not hit-test, so dragging across other windows
        // does not activate them.
        if (!m_leftButton && !m_rightButton)
            m_desk->HitTest(m_cursorX, m_cursorY, false);
        break;
    }
    default:
        break;
    }
    if (deliver)
        m_desk->Deliver(event);
    // Deleting waits until delivery is over, so a window that closes itself while handling the
    // event is not destroyed under its own code.
    m_desk->DeleteClosed();
}
