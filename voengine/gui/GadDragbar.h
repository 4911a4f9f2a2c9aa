#pragma once
#include "voengine/gui/VoWindow.h"

class GtTexture;

// A scroll bar: two arrows, a rail and a marker holding a value from 0 to
// 1. Alone it is a slider; attached to a list box (VoWindow's scroll bars)
// it scrolls the list's selection. Every change of the value sends event 3
// with a pointer to the new value. The horizontal and the vertical bar are
// the same bar laid along their own axis.
class GadDragbar : public VoWindow {
public:
    // What sets one bar apart from the other: the axis it runs along, its
    // window textures (marker, decrement arrow, increment arrow, rail, with
    // consecutive ids from the first), the keys that step it and its
    // layout name.
    struct Axis {
        bool vertical;
        VOWINDOWTEXTURE firstTexture;
        const char* textures[4];
        int decKey;
        int incKey;
        const char* layoutName;
    };

    // Appended after the operations of VoWindow, in this order.
    // Held within 0-1 (NaN gives 0); a change is stored and sent.
    virtual void SetValue(float value);
    // The step of the arrows and keys: one of count positions.
    virtual void SetSteps(float count);

    void Render(GtScreen* screen) override;
    void Input(InputEvent* event) override;
    // Ends a marker drag and agrees.
    bool ReqDeactivate() override;

    float GetValue() const { return m_value; }
    float GetStep() const { return m_step; }
    bool IsDragging() const { return m_markerDragged; }

    // Hit tests of the arrows and the rail, in screen pixels: the
    // decrement arrow at the start of the client area, the increment arrow
    // at its end, the rail between them.
    bool IsInsideDec(const EkCoord2d& point);
    bool IsInsideInc(const EkCoord2d& point);
    bool IsInsideRail(const EkCoord2d& point);

protected:
    // length: the client extent along the axis; across it the bar is as
    // thick as its decrement arrow.
    GadDragbar(float x, float y, float length, unsigned parentHandle, VoWindowCallback* callback,
               const Axis& axis);

    float m_value = 0.0f;
    float m_step = 0.05f;
    bool m_markerDragged = false;

private:
    struct Parts;
    Parts Textures() const;

    const Axis& m_axis;
};
