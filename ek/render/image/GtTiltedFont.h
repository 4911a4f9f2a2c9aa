#pragma once
#include "ek/render/image/GtFont.h"
#include "ek/scene/math/EkCoord2d.h"

// A font that draws along any direction, breaks lines at line feeds and
// underlays the text between the bytes 0x1E and 0x1F with a translucent bar.
class GtTiltedFont : public GtFont {
public:
    GtTiltedFont(GtTextureBank* bank, const char* directory);
    ~GtTiltedFont() override;

    // Formats (at most 1023 characters) and prints; returns the pen after
    // the text. (dx, dy) is the step per font pixel: its length scales the
    // glyphs and its slope tilts them.
    EkCoord2d Printf(float x, float y, float dx, float dy, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    EkCoord2d Print(EkCoord2d position, float dx, float dy, const char* text);

protected:
    EkCoord2d PutChar(EkCoord2d position, float dx, float dy, int character);
    void DrawBar(EkCoord2d m, EkCoord2d b);
};
