#pragma once
#include "voengine/gui/VoWindow.h"

class GtTexture;

// A scroll bar: two arrows, a rail and a marker holding a value from 0 to
// 1. Alone it is a slider; attached to a list box (VoWindow's scroll bars)
// it scrolls the list's selection. Every change of the value sends event 3
// with a pointer to the new value.
class GadDragbar : public VoWindow {
public:
    GadDragbar(float x, float y, unsigned parentHandle, VoWindowCallback* callback);

    // Appended after the operations of VoWindow, in this order.
    // Held within 0-1 (NaN gives 0); a change is stored and sent.
    virtual void SetValue(float value);
    // The step of the arrows and keys: one of count positions.
    virtual void SetSteps(float count);

    // Ends a marker drag and agrees.
    bool ReqDeactivate() override;

    float GetValue() const { return m_value; }
    float GetStep() const { return m_step; }
    bool IsDragging() const { return m_markerDragged; }

protected:
    // The input both bars share, with their own keys and hit tests.
    void DragbarInput(InputEvent* event, int decKey, int incKey, bool onInc, bool onDec, bool onRail);

    float m_value = 0.0f;
    float m_step = 0.05f;
    bool m_markerDragged = false;
};
