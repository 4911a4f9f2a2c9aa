/*
 * Turns input events into state that can be asked for at any time. Each key and button slot holds
 * the clock value of its press and goes back to 0 on release, so one number tells both whether it
 * is down and since when. Codes outside the tables are ignored.
 */
#include "app/menus/ImageMapInput.h"

#include "app/menus/FrontFrame.h"

#include "voengine/core/root/VoRoot.h"

ImageMapInput::ImageMapInput(NfMain* main) : m_main(main) { ImageMapInput::Reset(); }

void ImageMapInput::Reset()
{
    m_time = 0.0f;
    for (float& t : m_keyTime)
        t = 0.0f;
    for (float& t : m_buttonTime)
        t = 0.0f;
    m_lastKey = -1;
    m_mouseFactor = 0.1f;
    m_movedX = m_movedY = 0.0f;
}

void ImageMapInput::HandleInput(const InputEvent* event)
{
    const int code = event->code;
    switch (event->kind) {
    case INPUT_KEY_DOWN:
        if (code >= 0 && code < kKeys) {
            m_lastKey = code;
            m_keyTime[code] = m_time;
        }
        break;
    case INPUT_KEY_UP:
        if (code >= 0 && code < kKeys) {
            // Any key's release clears the last key, even while another key is still held.
            m_lastKey = -1;
            m_keyTime[code] = 0.0f;
        }
        break;
    case INPUT_MOUSE_DOWN:
        if (code >= 0 && code < kButtons)
            m_buttonTime[code] = m_time;
        break;
    case INPUT_MOUSE_UP:
        if (code >= 0 && code < kButtons)
            m_buttonTime[code] = 0.0f;
        break;
    case INPUT_MOUSE_X:
    case INPUT_MOUSE_Y: {
        const float v = float(code);
        // Squares the step but keeps its sign, so fast movement counts for more: 5 adds 2.5, -5
        // adds -2.5 and 10 adds 10.
        const float moved = (v < 0 ? -v * v : v * v) * m_mouseFactor;
        (event->kind == INPUT_MOUSE_X ? m_movedX : m_movedY) += moved;
        break;
    }
    default: break;
    }
}

EkCoord2d ImageMapInput::GetMousePos() const { return FrontFrame::Pointer(m_main); }
