#pragma once
#include "voengine/gui/GadDragbar.h"

// A vertical scroll bar: up arrow, rail, down arrow, and the marker on the
// rail; cursor up and down, the wheel and the mouse move it.
class GadVertiDragbar : public GadDragbar {
public:
    // length: the client height; the width is the arrows'.
    GadVertiDragbar(float x, float y, float length, unsigned parentHandle, VoWindowCallback* callback);
    // Leaves the parent's vertical scroll bar slot empty.
    ~GadVertiDragbar() override;
};
