#pragma once
#include <cstdint>
#include "ek/scene/math/EkColorInt.h"

class GtScreen;
class GtTextureBank;
class GtTextureGroup;
class GtTextureReference;

// One glyph: its rectangle in its page, in the page picture's pixels as
// stored in its file, and the page texture (held in the font's group).
struct GtFontChar {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    GtTextureReference* page = nullptr;
};

// A bitmap font read from a ".fnt" file: glyph rectangles of page textures,
// drawn with screen blits in a current colour that control bytes in the text
// can change.
class GtFont {
public:
    static constexpr int kMaxText = 255;

    GtFont(GtTextureBank* bank, const char* directory);
    virtual ~GtFont();
    GtFont(const GtFont&) = delete;
    GtFont& operator=(const GtFont&) = delete;

    // Reads a ".fnt" file. 0 when the file cannot be read (the font keeps
    // what it had); 1 otherwise, also for a file without a "[Font]" section.
    int Load(const char* path);
    void Unload();

    void SetScreen(GtScreen* target) { screen = target; }
    GtScreen* GetScreen() const { return screen; }
    void SetColor(EkColorInt c) { color = c; }
    EkColorInt GetColor() const { return color; }
    int GetHSpace() const { return hspace; }
    const GtFontChar* GetChar(int c) const { return (c >= 0 && c < 256) ? chars[c] : nullptr; }

    // Draws the text with its top-left corner at (x, y); the y position never
    // changes.
    void Print(int x, int y, const char* text);
    // The same with every glyph and its spacing narrowed to xScale of its
    // width (0 < xScale < 1; 1 or more draws as Print): a caption put in a
    // box too narrow for it is squeezed in instead of running over its
    // neighbours.
    void PrintNarrowed(int x, int y, const char* text, float xScale);
    void Printf(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // Width of the formatted text; 2147483647 when it is longer than 255.
    int GetStringWidth(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The tallest glyph of the formatted text, plus 1.
    int GetStringHeight(const char* format, ...) __attribute__((format(printf, 2, 3)));

protected:
    // Draws one glyph and returns the next x.
    int PutChar(int x, int y, int character);
    float PutNarrowedChar(float x, int y, int character, float xScale);
    // Calls put(character) for each glyph of the text, taking the colour
    // control bytes on the way.
    template <class Put>
    void EachGlyph(const char* text, Put put);
    bool Read(const char* path);
    // Parses the next line of the file buffer from *pos into line (at most
    // 255 characters); false at the end of the buffer.
    static bool ReadLine(const char* data, int size, int* pos, char* line);
    void ParseLine(char* line);
    // The colour of a control byte (0x01 to 0x08); false for other bytes.
    static bool ControlColor(unsigned char c, EkColorInt* out);
    static EkColorInt A4Color(unsigned char c);

    GtTextureGroup* group;
    GtScreen* screen = nullptr;
    EkColorInt color;
    int hspace = 0;
    GtFontChar* chars[256] = {};
    bool inSection = false;
};
