/*
 * Draws text along the direction (dx, dy), one glyph at a time. Printf formats into a fixed buffer
 * and hands it to Print, which walks the bytes, acts on the control codes and passes the rest to
 * PutChar; each PutChar returns the pen for the next glyph. Without a screen nothing is drawn and
 * the pen stays put, apart from line feeds.
 */
#include "ek/render/image/GtTiltedFont.h"

#include <cstdarg>
#include <cmath>
#include <cstdio>

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"

namespace {
// How far the bar reaches to either side of its line, in screen pixels.
constexpr float kBarWidth = 2.75f;
} // namespace

GtTiltedFont::GtTiltedFont(GtTextureBank* bank, const char* directory) : GtFont(bank, directory) {}
GtTiltedFont::~GtTiltedFont() = default;

EkCoord2d GtTiltedFont::Printf(float x, float y, float dx, float dy, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return Print(EkCoord2d(x, y), dx, dy, text);
}

EkCoord2d GtTiltedFont::Print(EkCoord2d position, float dx, float dy, const char* text)
{
    float h = float(GetStringHeight("Mj"));
    EkCoord2d lineStart = position, pen = position;
    // The mark starts below the first glyph, so a 0x1F with no 0x1E before it draws from the start
    // of the text.
    EkCoord2d mark(pen.x - h * dy, pen.y + h * dx);
    if (!text)
        return pen;
    // Read as unsigned, so that bytes above 0x7F do not turn negative and pass the control code
    // tests.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        EkColorInt c;
        if (*p <= 0x07 && ControlColor(*p, &c)) {
            // The colour stays set after Print returns, and so applies to later text too.
            color = c;
        } else if (*p == 0x0A) {
            // The step is the direction turned by a right angle: with h = 12 and (dx, dy) = (1, 0)
            // the line moves by (0, 12).
            lineStart = EkCoord2d(lineStart.x - h * dy, lineStart.y + h * dx);
            pen = lineStart;
        } else if (*p == 0x1E) {
            mark = EkCoord2d(pen.x - h * dy, pen.y + h * dx);
        } else if (*p == 0x1F) {
            DrawBar(mark, EkCoord2d(pen.x - h * dy, pen.y + h * dx));
        } else {
            pen = PutChar(pen, dx, dy, *p);
        }
    }
    return pen;
}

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
    // A character without a glyph shows as a 4 by 4 block and still advances the pen.
    screen->Fill(color, position.x, position.y, 4.0f, 4.0f);
    float advance = float(hspace + 4);
    return EkCoord2d(position.x + dx * advance, position.y + dy * advance);
}

void GtTiltedFont::DrawBar(EkCoord2d m, EkCoord2d b)
{
    if (!screen)
        return;
    // Perpendicular to the span: from m = (0, 10) to b = (20, 10) it is (0, 20), scaled by 2.75 /
    // 20 to (0, 2.75).
    EkCoord2d n(m.y - b.y, b.x - m.x);
    float len2 = n.x * n.x + n.y * n.y;
    if (len2 == 0.0f)
        return;  // an empty span has no direction
    if (len2 != 1.0f) {
        float scale = kBarWidth / std::sqrt(len2);
        n = EkCoord2d(n.x * scale, n.y * scale);
    }
    const EkColorInt bar(0x8F1F2FEFu), clear(0);  // translucent blue, fading to nothing outwards
    GtVertex vm = GtScreen::Vertex2d(m.x, m.y, bar);
    GtVertex vb = GtScreen::Vertex2d(b.x, b.y, bar);
    GtVertex vmn = GtScreen::Vertex2d(m.x - n.x, m.y - n.y, clear);
    GtVertex vbn = GtScreen::Vertex2d(b.x + n.x, b.y + n.y, clear);
    GtMaterial material;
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
