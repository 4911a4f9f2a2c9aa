/*
 * Loads a bitmap font from a text file and draws or measures strings with it. Read takes the whole
 * file into memory, drops the old glyphs, and feeds each line to ParseLine, which fills the table
 * of glyphs indexed by byte value. Drawing runs through EachGlyph, which turns colour codes into
 * changes of the current colour and passes the other bytes to a callback that draws one glyph and
 * moves the pen. The measuring methods look up the same table without drawing, so they need no
 * screen.
 */
#include "ek/render/image/GtFont.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkPackageList.h"
#include "kivpack/KpFile.h"
#include "platform/sys/Log.h"

namespace {
constexpr int kMaxLine = 255;
constexpr int kMaxValues = 16;
constexpr unsigned kMaxFontFile = 16u << 20;
constexpr int kMaxGlyphCoordinate = 65535;

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == 0; }

// A decimal integer of a glyph line; false for anything else or a value
// outside 0 to 65535.
bool ParseCoordinate(const char* text, int* out)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // The whole text must be a number: for "12a" end stops at the 'a', and for an empty text it
    // never moves. A number too big for long comes back as the largest long and fails the upper
    // limit.
    if (end == text || *end || v < 0 || v > kMaxGlyphCoordinate)
        return false;
    *out = int(v);
    return true;
}
} // namespace

GtFont::GtFont(GtTextureBank* bank, const char* directory)
    : group(new GtTextureGroup(bank)), color(0xFFFFFFFFu)
{
    // The directory goes in as an argument, so a percent sign in it is not taken for a format.
    if (directory)
        group->AddSearchPath("%s", directory);
}

GtFont::~GtFont()
{
    // Has to come before the delete, because Unload still flushes the group.
    Unload();
    delete group;
}

// Clears the glyphs and their textures only; the colour, spacing and screen stay as set.
void GtFont::Unload()
{
    for (GtFontChar*& c : chars) {
        delete c;
        c = nullptr;
    }
    group->Flush();
}

int GtFont::Load(const char* path)
{
    return Read(path) ? 1 : 0;
}

bool GtFont::Read(const char* path)
{
    if (!path)
        return false;
    std::unique_ptr<char[]> data;
    unsigned size = 0;
    {
        KpFile file(path, EkGetPackageList(), KPFILE_NORMAL);
        if (!file.IsValid())
            return false;  // the font keeps what it had
        size = file.GetSize();
        // The limit also keeps size + 1 and the later cast to int from overflowing.
        if (size > kMaxFontFile) {
            pl::Log("GtFont: %s: %u bytes is too large for a font file", path, size);
            return false;
        }
        data.reset(new char[size + 1]);
        // An empty file skips the read and loads as a font without glyphs.
        if (size && file.Read(data.get(), size, 1) != 1) {
            pl::Log("GtFont: %s: cannot read the file", path);
            return false;
        }
        data[size] = 0;
    }
    // The old glyphs go only now, when the new data is in memory, so a failed read costs nothing.
    // They must go before parsing, since ParseLine keeps a glyph that is already there.
    Unload();
    // An earlier load may have ended inside its section.
    inSection = false;
    char line[kMaxLine + 1];
    int pos = 0;
    while (ReadLine(data.get(), int(size), &pos, line))
        ParseLine(line);
    return true;
}

bool GtFont::ReadLine(const char* data, int size, int* pos, char* line)
{
    int p = *pos;
    if (p >= size)
        return false;
    int n = 0;
    while (p < size && !IsLineEnd(data[p])) {
        // Characters past the limit are dropped while p still moves on, so the tail of a long line
        // is not read as a line of its own.
        if (n < kMaxLine)
            line[n++] = data[p];
        ++p;
    }
    line[n] = 0;
    // Two line-end characters in a row count as one line end.
    if (p < size)
        ++p;
    // This takes "\r\n" as one end, and equally "\n\n": "a\n\nb" yields just "a" and "b".
    if (p < size && IsLineEnd(data[p]))
        ++p;
    *pos = p;
    return true;
}

// Works in place: it writes zeros into the line, and the key and values are pointers into it.
void GtFont::ParseLine(char* line)
{
    if (!inSection) {
        if (strcasecmp(line, "[Font]") == 0)
            inSection = true;
        return;
    }
    if (std::strlen(line) <= 3)
        return;
    // The key ends at the first '=' or blank outside single quotes.
    bool quoted = false;
    // Skipping quoted text lets '=' and the blank be glyph keys themselves: in '='=0 0 8 16 page
    // the separator found is the second equals sign.
    char* sep = nullptr;
    for (char* p = line; *p; ++p) {
        if (*p == '\'')
            quoted = !quoted;
        else if (!quoted && (*p == '=' || IsBlank(*p))) {
            sep = p;
            break;
        }
    }
    if (!sep)
        return;
    char* rest = sep;
    // Blanks may stand before the '=', but anything else there drops the line.
    if (IsBlank(*rest)) {
        while (IsBlank(*rest))
            ++rest;
        if (*rest != '=')
            return;
    }
    ++rest;  // the '='
    *sep = 0;
    const char* key = line;
    size_t keyLen = std::strlen(key);
    if (keyLen >= 2 && key[0] == '[' && key[keyLen - 1] == ']') {
        inSection = false;
        return;
    }
    char* values[kMaxValues];
    int count = 0;
    for (char* p = rest; *p && count < kMaxValues;) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            break;
        values[count++] = p;
        while (*p && !IsBlank(*p))
            ++p;
        if (*p)
            *p++ = 0;
    }
    if (strcasecmp(key, "HSpace") == 0) {
        // The limits keep a glyph's width plus spacing far inside the range of int.
        if (count == 1)
            hspace = std::clamp(std::atoi(values[0]), -kMaxGlyphCoordinate, kMaxGlyphCoordinate);
        return;
    }
    // A glyph line is a quoted character with x, y, width, height and page name: 'A'=0 0 12 16
    // page makes a glyph 12 wide and 16 high.
    if (keyLen != 3 || key[0] != '\'' || key[2] != '\'' || count != 5)
        return;
    // Unsigned, so that bytes from 0x80 up index the upper half of the table and not below its
    // start.
    unsigned char c = static_cast<unsigned char>(key[1]);
    if (chars[c])
        return;  // the first definition counts
    GtFontChar glyph;
    if (!ParseCoordinate(values[0], &glyph.x) || !ParseCoordinate(values[1], &glyph.y) ||
        !ParseCoordinate(values[2], &glyph.width) || !ParseCoordinate(values[3], &glyph.height))
        return;
    // Added last, so a line with bad coordinates puts no texture in the group.
    glyph.page = group->AddTexture(values[4], true, false);
    if (!glyph.page)
        return;
    chars[c] = new GtFontChar(glyph);
}

bool GtFont::ControlColor(unsigned char c, EkColorInt* out)
{
    static const uint32_t kColors[8] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                                        0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFFFFu, 0xFFAFAFAFu};
    if (c < 0x01 || c > 0x08)
        return false;
    *out = EkColorInt(kColors[c - 1]);
    return true;
}

EkColorInt GtFont::A4Color(unsigned char c)
{
    switch (c) {
    case '1': return EkColorInt(0xFFFFEF00u);
    case '2': return EkColorInt(0xFF4F4F4Fu);
    case '3': return EkColorInt(0xFFAFAFAFu);
    case '5': return EkColorInt(0xFFEFEF00u);
    default: return EkColorInt(0xFFFFFFFFu);
    }
}

// A character without a glyph is drawn as a 4 by 4 block and moves the pen by 4 plus the spacing.
// With width 12 and spacing 1, a glyph at x = 100 returns 113.
int GtFont::PutChar(int x, int y, int character)
{
    if (!screen)
        return x;
    const GtFontChar* g = GetChar(character & 0xFF);
    if (g) {
        screen->Blit(GtTextureReference::GetTexture(g->page), float(x), float(y), float(g->x), float(g->y),
                     float(g->x + g->width), float(g->y + g->height), color);
        return x + g->width + hspace;
    }
    screen->Fill(color, float(x), float(y), 4.0f, 4.0f);
    return x + hspace + 4;
}

template <class Put>
void GtFont::EachGlyph(const char* text, Put put)
{
    if (!text)
        return;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        EkColorInt c;
        if (ControlColor(*p, &c)) {
            // This is the font's own colour, so it stays in force after the text ends and the next
            // print starts with it.
            color = c;
        } else if (*p == 0xA4) {
            // The code takes two bytes; stopping here keeps the scan from stepping over the
            // terminator.
            if (!p[1])
                break;
            color = A4Color(*++p);
        } else {
            put(*p);
        }
    }
}

void GtFont::Print(int x, int y, const char* text)
{
    EachGlyph(text, [&](int character) { x = PutChar(x, y, character); });
}

float GtFont::PutNarrowedChar(float x, int y, int character, float xScale)
{
    if (!screen)
        return x;
    const GtFontChar* g = GetChar(character & 0xFF);
    if (g) {
        // The full glyph is the source and just the target width shrinks. At xScale 0.5, a width
        // of 12 and spacing of 1 advance the pen by 6.5.
        screen->BlitStretch(GtTextureReference::GetTexture(g->page), x, float(y), float(g->width) * xScale,
                            float(g->height), float(g->x), float(g->y), float(g->x + g->width),
                            float(g->y + g->height), color);
        return x + float(g->width + hspace) * xScale;
    }
    screen->Fill(color, x, float(y), 4.0f * xScale, 4.0f);
    return x + float(hspace + 4) * xScale;
}

void GtFont::PrintNarrowed(int x, int y, const char* text, float xScale)
{
    // Zero, negative and NaN scales fail this test too, and draw at full width.
    if (!(xScale > 0.0f && xScale < 1.0f)) {
        Print(x, y, text);
        return;
    }
    // A float pen keeps the fractions of each advance, which whole pixels would lose along the
    // line.
    float pen = float(x);
    EachGlyph(text, [&](int character) { pen = PutNarrowedChar(pen, y, character, xScale); });
}

void GtFont::Printf(int x, int y, const char* format, ...)
{
    char text[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 255 characters and still drawn.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Print(x, y, text);
}

int GtFont::GetStringWidth(const char* format, ...)
{
    char text[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, so a cut text is noticed here; a
    // formatting error gives the same result.
    if (n < 0 || n > kMaxLine)
        return INT_MAX;
    int64_t width = 0;
    // Skips the colour codes as EachGlyph does and adds the same advances as PutChar, so the sum
    // matches the pen's movement, including the spacing after the last glyph.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p >= 0x01 && *p <= 0x08)
            continue;
        if (*p == 0xA4) {
            if (!p[1])
                break;
            ++p;
            continue;
        }
        const GtFontChar* g = chars[*p];
        width += g ? g->width + hspace : hspace + 4;
    }
    return int(std::clamp<int64_t>(width, INT_MIN, INT_MAX));
}

int GtFont::GetStringHeight(const char* format, ...)
{
    char text[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    int height = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (chars[*p])
            height = std::max(height, chars[*p]->height);
    // Text without any known glyph therefore gives 1.
    return height + 1;
}
