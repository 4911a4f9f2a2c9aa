#pragma once
#include "voengine/gui/GadDragbar.h"

// A horizontal scroll bar: left arrow, rail, right arrow, and the marker
// on the rail; cursor left and right, the wheel and the mouse move it.
class GadHorizDragbar : public GadDragbar {
public:
    // length: the client width; the height is the arrows'.
    GadHorizDragbar(float x, float y, float length, unsigned parentHandle, VoWindowCallback* callback);
    // Leaves the parent's horizontal scroll bar slot empty.
    ~GadHorizDragbar() override;
};
