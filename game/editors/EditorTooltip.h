#pragma once
#include "ek/scene/math/EkCoord2d.h"

#include <string>

class GtFont;
class GtScreen;

// The editors' tooltip: a dark box with the lines of the debug font, beside
// the pointer (28 right, 10 down) once it has rested a second. Near the
// screen's right or bottom edge it moves left of or above the pointer so
// that it ends at x 630 and y 470 at most.
class EditorTooltip {
public:
    static constexpr float kDelay = 1.0f;
    static constexpr float kRight = 630, kBottom = 470;

    // Where a box of that size goes for that pointer position.
    static EkCoord2d Place(const EkCoord2d& mouse, float width, float height);
    // Draws the text's box; nothing without text or font.
    static void Draw(GtScreen* screen, GtFont* font, const EkCoord2d& mouse, const std::string& text);
};
