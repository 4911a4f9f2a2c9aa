/*
 * Wraps picture drawing and saving for the front end's art. The savers report a failure on stderr
 * and return false, so callers can chain them with && and stop at the first one. Highlights are
 * made in steps: Transparent gives an empty layer, a shape is drawn on it, and Glow turns that
 * layer into a brightened copy with a rim, ready to be cut up by SaveGti. In Over and Glow a pixel
 * counts as opaque as soon as its alpha is not zero.
 */
#include "ArtKit.h"

#include "ek/render/device/GtFormat.h"
#include "ek/render/image/GtTga.h"
#include "platform/sys/Path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace frontgen {

bool MakeFolder(const std::string& dir)
{
    if (pl::MakeDirs(dir.c_str()))
        return true;
    std::fprintf(stderr, "frontgen: cannot make %s\n", dir.c_str());
    return false;
}

bool SaveGti(const Picture& pic, const std::string& path, int x, int y, int w, int h, bool alpha)
{
    if (pic.SaveTile(path, x, y, w, h, alpha))
        return true;
    std::fprintf(stderr, "frontgen: cannot write %s\n", path.c_str());
    return false;
}

bool SaveTga(const Picture& pic, const std::string& path)
{
    GtTga tga;
    // Filled as 32-bit pixels, which match what Picture returns, and then converted; the alpha is
    // lost in that conversion.
    bool ok = tga.Create(pic.Width(), pic.Height(), GT_FMT_ARGB8888);
    if (ok) {
        auto* p = reinterpret_cast<uint32_t*>(tga.GetImagePtr(0));
        for (int y = 0; y < pic.Height(); ++y)
            for (int x = 0; x < pic.Width(); ++x)
                p[size_t(y) * size_t(pic.Width()) + size_t(x)] = pic.At(x, y);
        ok = tga.Convert(GT_FMT_RGB888, true) && tga.Save(path.c_str());
    }
    if (!ok)
        std::fprintf(stderr, "frontgen: cannot write %s\n", path.c_str());
    return ok;
}

Picture Transparent(int w, int h)
{
    Picture pic(w, h);
    pic.Clear(0, 0, w, h);
    return pic;
}

void Over(Picture& pic, const Picture& layer)
{
    // Only the area common to both pictures is touched, so the two sizes may differ. Pixels are
    // replaced, not blended: 0x40FF0000 in the layer arrives as 0xFFFF0000.
    for (int y = 0; y < std::min(pic.Height(), layer.Height()); ++y)
        for (int x = 0; x < std::min(pic.Width(), layer.Width()); ++x)
            if (layer.At(x, y) >> 24)
                pic.Fill(x, y, 1, 1, layer.At(x, y) | 0xFF000000u);
}

Picture Glow(const Picture& layer)
{
    const int w = layer.Width(), h = layer.Height();
    Picture out = Transparent(w, h);
    auto opaque = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && (layer.At(x, y) >> 24) != 0; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (opaque(x, y)) {
                const uint32_t c = layer.At(x, y);
                uint32_t o = 0xFF000000u;
                // Blue, at shift 0, is raised by 30, green and red by 60, which warms the colour.
                // A channel of 128 becomes 220, or 190 for blue; results above 255 are capped.
                for (int shift = 0; shift < 24; shift += 8) {
                    const float v = float((c >> shift) & 0xFF);
                    const float boost = shift == 0 ? 30.0f : 60.0f;
                    o |= uint32_t(std::min(255.0f, v * 1.25f + boost)) << shift;
                }
                out.Fill(x, y, 1, 1, o);
                continue;
            }
            // The rim: a yellow glow fading over four pixels.
            int nearest = 5;
            // Distance is the larger of the two offsets, so the rim keeps square corners. A value
            // of 5 left over means nothing opaque is within reach.
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    if (opaque(x + dx, y + dy))
                        nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
            if (nearest <= 4) {
                // The pixel itself is not opaque, so nearest is at least 1. Alpha runs 230, 175,
                // 120, 65 for distances 1 to 4.
                const uint32_t a = uint32_t(230 - (nearest - 1) * 55);
                out.Fill(x, y, 1, 1, a << 24 | 0xFFE070u);
            }
        }
    return out;
}

std::vector<Point> Rect(float x, float y, float w, float h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

std::vector<Point> Ellipse(float cx, float cy, float rx, float ry, int corners)
{
    std::vector<Point> out;
    for (int i = 0; i < corners; ++i) {
        // Corners start at the right-hand end and go once round; the first is not repeated at the
        // end.
        const float a = 6.2831853f * float(i) / float(corners);
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return out;
}

void CentredText(Picture& pic, int cx, int y, int scale, const std::string& text, uint32_t argb)
{
    pic.Text(cx - Picture::TextWidth(text, scale) / 2, y, scale, text, argb);
}

} // namespace frontgen
