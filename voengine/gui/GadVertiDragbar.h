#pragma once
#include "voengine/gui/GadDragbar.h"

// A vertical scroll bar: up arrow, rail, down arrow, and the marker on the
// rail; cursor up and down, the wheel and the mouse move it.
class GadVertiDragbar : public GadDragbar {
public:
    // length: the client height; the width is the arrows'.
    GadVertiDragbar(float x, float y, float length, unsigned parentHandle, VoWindowCallback* callback);
    ~GadVertiDragbar() override;

    void Render(GtScreen* screen) override;
    void Input(InputEvent* event) override;

    // Hit tests of the arrows and the rail, in screen pixels.
    bool IsInsideDec(const EkCoord2d& point);
    bool IsInsideInc(const EkCoord2d& point);
    bool IsInsideRail(const EkCoord2d& point);
};
