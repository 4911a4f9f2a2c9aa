#pragma once
#include "voengine/gui/GadButton.h"

// A button drawn from the three button textures (left, stretched middle,
// right), the pushed set while it is on; bright while on or focused.
class GadGfxButton : public GadButton {
public:
    GadGfxButton(float x, float y, GadButtonGroup* group, unsigned parentHandle, VoWindowCallback* callback);

    void Render(GtScreen* screen) override;
};
