#pragma once

// The game's own pixel font: 5 x 8 glyphs, capitals and digits in rows 0 to
// 6, descenders in row 7. Each glyph is eight rows of five pixels, '#' on.
// The font generator draws the game's bitmap fonts from it, and the
// platform's own dialogs write with it.
namespace pl {

struct PixelGlyph {
    unsigned char code;
    const char* rows[8];
};

constexpr int kPixelGlyphWidth = 5;
constexpr int kPixelGlyphHeight = 8;

extern const PixelGlyph kPixelGlyphs[];
extern const int kPixelGlyphCount;

// The glyph of a character; null for one the font does not draw.
const PixelGlyph* FindPixelGlyph(unsigned char code);

} // namespace pl
