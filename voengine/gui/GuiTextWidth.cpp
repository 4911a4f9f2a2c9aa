/*
 * Measures a text of any length by adding up the widths of pieces short enough for the font's own
 * measure.
 */
#include "voengine/gui/GuiTextWidth.h"

#include "ek/render/image/GtFont.h"

#include <cstring>

int64_t GuiTextWidth(GtFont* font, const char* text, size_t length)
{
    if (!font || !text)
        return 0;
    int64_t width = 0;
    size_t at = 0;
    // A piece is shortened only while longer than one character, so each pass moves on and the
    // loop ends.
    while (at < length) {
        size_t n = length - at;
        if (n > size_t(GtFont::kMaxText))
            n = size_t(GtFont::kMaxText);
        // A colour byte 0xA4 takes the next one with it: never split them.
        if (at + n < length && n > 1 && static_cast<unsigned char>(text[at + n - 1]) == 0xA4)
            --n;
        width += font->GetStringWidth("%.*s", int(n), text + at);
        at += n;
    }
    return width;
}

int64_t GuiTextWidth(GtFont* font, const char* text) { return GuiTextWidth(font, text, text ? std::strlen(text) : 0); }
