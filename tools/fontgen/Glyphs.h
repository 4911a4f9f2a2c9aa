#pragma once

// The game's own pixel font: 5 x 8 glyphs, capitals and digits in rows 0 to
// 6, descenders in row 7. Each glyph is eight rows of five pixels, '#' on.
struct FontGlyph {
    unsigned char code;
    const char* rows[8];
};

extern const FontGlyph kGlyphs[];
extern const int kGlyphCount;
