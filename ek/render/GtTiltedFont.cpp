/*
 * Draws text along a direction (dx, dy) instead of along the screen's rows. Printf formats into a
 * buffer and calls Print, which walks the bytes and keeps a pen, the start of the line and a mark
 * for bars. Characters go to PutChar, which returns the advanced pen, and marked spans go to
 * DrawBar. Lines and bars are offset along (-dy, dx), the perpendicular of the direction. Steps
 * are multiplied by dx and dy, so a direction that is not of unit length also stretches the
 * spacing.
 */
#include "ek/render/GtTiltedFont.h"

#include <cstdarg>
#include <cmath>
#include <cstdio>

#include "ek/render/GtScreen.h"
#include "ek/render/GtTextureGroup.h"

namespace {
constexpr float kByteToFloat = 0.003921569f;
// The length to which DrawBar scales its normal, and so how far the bar fades out from its centre
// line.
constexpr float kBarWidth = 2.75f;

GtVertex BarVertex(EkCoord2d p, float r, float g, float b, float a)
{
    GtVertex v;
    v.x = p.x;
    v.y = p.y;
    v.z = 1.0f;
    v.r = v.rw = r;
    v.g = v.gw = g;
    v.b = v.bw = b;
    v.a = v.aw = a;
    v.tex1 = v.tex2 = v.tex3 = GtTexCoord{0.0f, 0.0f, 0.0f, 0.0f};
    v.w = 1.0f;
    return v;
}
} // namespace

GtTiltedFont::GtTiltedFont(GtTextureBank* bank, const char* directory) : GtFont(bank, directory) {}
GtTiltedFont::~GtTiltedFont() = default;

EkCoord2d GtTiltedFont::Printf(float x, float y, float dx, float dy, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    // Output longer than 1023 characters is cut off, and the buffer still ends in a zero.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return Print(EkCoord2d(x, y), dx, dy, text);
}

EkCoord2d GtTiltedFont::Print(EkCoord2d position, float dx, float dy, const char* text)
{
    float h = float(GetStringHeight("Mj"));
    EkCoord2d lineStart = position, pen = position;
    // The mark starts one line height off the pen, so a bar can be drawn before any mark is set.
    // With height 10, direction (1, 0) gives (x, y + 10) and direction (0, 1) gives (x - 10, y).
    EkCoord2d mark(pen.x - h * dy, pen.y + h * dx);
    if (!text)
        return pen;
    // Read as unsigned, so that bytes from 0x80 up are not negative and do not pass the <= 0x07
    // test below.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        EkColorInt c;
        // A low byte that ControlColor does not accept goes on to the tests below. An accepted
        // colour is stored in the font and still applies after this call.
        if (*p <= 0x07 && ControlColor(*p, &c)) {
            color = c;
        } else if (*p == 0x0A) {
            // Steps from the start of the line, not from the pen, so that the new line begins
            // level with the old one.
            lineStart = EkCoord2d(lineStart.x - h * dy, lineStart.y + h * dx);
            pen = lineStart;
        } else if (*p == 0x1E) {
            // 0x1E sets where a bar begins and 0x1F draws it up to the pen. A line feed does not
            // move the mark, so a bar on a new line needs its own 0x1E.
            mark = EkCoord2d(pen.x - h * dy, pen.y + h * dx);
        } else if (*p == 0x1F) {
            DrawBar(mark, EkCoord2d(pen.x - h * dy, pen.y + h * dx));
        } else {
            pen = PutChar(pen, dx, dy, *p);
        }
    }
    return pen;
}

// Returns the pen for the next character. With width 10, hspace 1 and direction (0.6, 0.8) it
// moves by (6.6, 8.8). A character without a glyph becomes a 4 by 4 block and advances by 4 +
// hspace; without a screen the pen stays where it is.
EkCoord2d GtTiltedFont::PutChar(EkCoord2d position, float dx, float dy, int character)
{
    if (!screen)
        return position;
    const GtFontChar* g = GetChar(character & 0xFF);
    if (g) {
        screen->BlitStretchRotated(GtTextureReference::GetTexture(g->page), position.x, position.y, dx, dy,
                                   float(g->width), float(g->height), float(g->x), float(g->y),
                                   float(g->x + g->width), float(g->y + g->height), color);
        float advance = float(g->width + hspace);
        return EkCoord2d(position.x + dx * advance, position.y + dy * advance);
    }
    screen->Fill(color, position.x, position.y, 4.0f, 4.0f);
    float advance = float(hspace + 4);
    return EkCoord2d(position.x + dx * advance, position.y + dy * advance);
}

void GtTiltedFont::DrawBar(EkCoord2d m, EkCoord2d b)
{
    if (!screen)
        return;
    // Perpendicular to the span and as long as it. From (0, 0) to (100, 0) it is (0, 100), which
    // the scale 2.75 / 100 turns into (0, 2.75).
    EkCoord2d n(m.y - b.y, b.x - m.x);
    float len2 = n.x * n.x + n.y * n.y;
    if (len2 == 0.0f)
        return;  // an empty span has no direction
    if (len2 != 1.0f) {
        float scale = kBarWidth / std::sqrt(len2);
        n = EkCoord2d(n.x * scale, n.y * scale);
    }
    GtVertex vm = BarVertex(m, 31 * kByteToFloat, 47 * kByteToFloat, 239 * kByteToFloat, 143 * kByteToFloat);
    GtVertex vb = BarVertex(b, 31 * kByteToFloat, 47 * kByteToFloat, 239 * kByteToFloat, 143 * kByteToFloat);
    // The transparent corners lie on opposite sides of the line, at (0, -2.75) and (100, 2.75) in
    // that example, so each of the two triangles fades out on its own side.
    GtVertex vmn = BarVertex(EkCoord2d(m.x - n.x, m.y - n.y), 0, 0, 0, 0);
    GtVertex vbn = BarVertex(EkCoord2d(b.x + n.x, b.y + n.y), 0, 0, 0, 0);
    GtMaterial material;
    // Gouraud shading interpolates between the coloured and the transparent corners; without it
    // the bar would have no fade.
    material.gouraud = 1;
    material.fog = 1;
    material.alpha = GT_ALPHA_BLEND;
    screen->SetRenderState(GT_RS_ZWRITE);
    screen->SetMaterial(&material);
    // Clipped like every 2D primitive: a bar at the screen's edge must not
    // hand the driver corners outside the screen.
    screen->ClipPoly(vm, vb, vmn, 0);
    screen->ClipPoly(vm, vbn, vb, 0);
}
