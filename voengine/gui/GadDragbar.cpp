#include "voengine/gui/GadDragbar.h"

#include "voengine/core/InputEvent.h"
#include "voengine/core/NfMain.h"

#include <cmath>

GadDragbar::GadDragbar(float x, float y, unsigned parentHandle, VoWindowCallback* callback)
    : VoWindow(0, callback, parentHandle)
{
    SetPos(EkCoord2d(x, y));
    SetFillColor(EkColorInt(0u));
}

void GadDragbar::SetValue(float value)
{
    if (!(value >= 0.0f))
        value = 0.0f;
    else if (value > 1.0f)
        value = 1.0f;
    if (value == m_value)
        return;
    m_value = value;
    SendWindowEvent(3, &m_value);
}

void GadDragbar::SetSteps(float count)
{
    // Fewer than two positions leave no step (no count of steps goes
    // backwards).
    m_step = count > 1.0f ? 1.0f / (count - 1.0f) : 0.0f;
}

bool GadDragbar::ReqDeactivate()
{
    m_markerDragged = false;
    return true;
}

void GadDragbar::DragbarInput(InputEvent* event, int decKey, int incKey, bool onInc, bool onDec, bool onRail)
{
    if (!event)
        return;
    switch (event->kind) {
    case INPUT_KEY_DOWN:
    case INPUT_KEY_REPEAT:
        if (event->code == decKey)
            SetValue(m_value - m_step);
        else if (event->code == incKey)
            SetValue(m_value + m_step);
        break;
    case INPUT_MOUSE_DOWN: {
        if (event->code != 0)
            break;
        NfMain* main = NfMain::Get();
        if (!main || !IsInside(main->GetMousePos()))
            break;
        if (onInc)
            SetValue(m_value + m_step);
        else if (onDec)
            SetValue(m_value - m_step);
        else if (onRail)
            m_markerDragged = true;
        break;
    }
    case INPUT_MOUSE_UP:
        if (event->code == 0)
            m_markerDragged = false;
        break;
    case INPUT_WHEEL:
        SetValue(event->code >= 0 ? m_value - m_step : m_value + m_step);
        break;
    default:
        break;
    }
}
