#pragma once
#include <cstddef>
#include <cstdint>

class GtFont;

// The pixel width of the first `length` characters of a text in a font,
// measured as the font measures (colour bytes take no room), for texts of
// any length: the font's own measure stops at 255 characters.
int64_t GuiTextWidth(GtFont* font, const char* text, size_t length);
int64_t GuiTextWidth(GtFont* font, const char* text);
