// fontgen: writes the game's bitmap fonts: a ".fnt" description and one page
// picture ("<name>_page.gti", white glyphs whose alpha is the coverage) per
// font, drawn from the platform's pixel font. Small fonts use the glyphs
// as they are in 6 x 8 cells; large fonts use them doubled with edge
// smoothing in 12 x 16 cells.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/PixelFont.h"
#include "ek/render/GtImage.h"

namespace {
constexpr int kColumns = 16;
constexpr int kGlyphW = pl::kPixelGlyphWidth;
constexpr int kGlyphH = pl::kPixelGlyphHeight;

struct FontSpec {
    const char* name;
    bool large;
};

// Every font file the game loads from "Graphics\Fonts".
const FontSpec kStandardFonts[] = {
    {"System8", false},   {"system12", true},      {"typewriter", true},    {"typewriter_small", false},
    {"glow", true},       {"digital_small", false}, {"aeroplane", true},
};

using Bitmap = std::vector<std::vector<bool>>;

Bitmap GlyphBitmap(const pl::PixelGlyph& g)
{
    Bitmap b(kGlyphH, std::vector<bool>(kGlyphW));
    for (int y = 0; y < kGlyphH; ++y)
        for (int x = 0; x < kGlyphW; ++x)
            b[size_t(y)][size_t(x)] = g.rows[y][x] == '#';
    return b;
}

// Doubles a bitmap, rounding diagonal steps instead of repeating pixels
// (each pixel becomes four, a corner taking its two neighbours' value where
// they agree and the other two differ).
Bitmap Double(const Bitmap& in)
{
    int h = int(in.size()), w = int(in[0].size());
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && in[size_t(y)][size_t(x)]; };
    Bitmap out(size_t(2 * h), std::vector<bool>(size_t(2 * w)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool p = at(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y), d = at(x, y + 1);
            out[size_t(2 * y)][size_t(2 * x)] = (c == a && c != d && a != b) ? a : p;
            out[size_t(2 * y)][size_t(2 * x + 1)] = (a == b && a != c && b != d) ? b : p;
            out[size_t(2 * y + 1)][size_t(2 * x)] = (d == c && d != b && c != a) ? c : p;
            out[size_t(2 * y + 1)][size_t(2 * x + 1)] = (b == d && b != a && d != c) ? d : p;
        }
    return out;
}

bool WriteFont(const std::string& dir, const FontSpec& spec)
{
    int scale = spec.large ? 2 : 1;
    int cellW = (kGlyphW + 1) * scale, cellH = kGlyphH * scale;
    int pageW = spec.large ? 256 : 128, pageH = spec.large ? 128 : 64;
    std::string pageName = std::string(spec.name) + "_page";

    GtImage page;
    page.Create(pageW, pageH, GT_FMT_ARGB8888);
    std::memset(page.GetImagePtr(0), 0, size_t(page.GetImageSize(0)));
    auto* pixels = reinterpret_cast<uint32_t*>(page.GetImagePtr(0));

    std::string fnt = std::string("; ") + spec.name + ": the game's pixel font, made by fontgen\n[Font]\nHSpace=0\n";
    for (int i = 0; i < pl::kPixelGlyphCount; ++i) {
        int cx = (i % kColumns) * cellW, cy = (i / kColumns) * cellH;
        Bitmap b = GlyphBitmap(pl::kPixelGlyphs[i]);
        if (spec.large)
            b = Double(b);
        for (size_t y = 0; y < b.size(); ++y)
            for (size_t x = 0; x < b[y].size(); ++x)
                if (b[y][x])
                    pixels[size_t(cy + int(y)) * size_t(pageW) + size_t(cx + int(x))] = 0xFFFFFFFFu;
        char line[128];
        std::snprintf(line, sizeof line, "'%c' = %d %d %d %d %s\n", char(pl::kPixelGlyphs[i].code), cx, cy, cellW, cellH,
                      pageName.c_str());
        fnt += line;
    }
    if (!page.Save((dir + "/" + pageName + ".gti").c_str()))
        return false;
    FILE* f = std::fopen((dir + "/" + spec.name + ".fnt").c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(fnt.data(), 1, fnt.size(), f) == fnt.size();
    return std::fclose(f) == 0 && ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (argc % 2) != 0) {
        std::fprintf(stderr, "usage: fontgen OUTDIR [NAME small|large]...\n"
                             "Without names it writes every font the game loads.\n");
        return 2;
    }
    std::string dir = argv[1];
    std::vector<FontSpec> fonts;
    for (int i = 2; i + 1 < argc; i += 2)
        fonts.push_back({argv[i], std::strcmp(argv[i + 1], "large") == 0});
    if (fonts.empty())
        fonts.assign(std::begin(kStandardFonts), std::end(kStandardFonts));
    for (const FontSpec& spec : fonts)
        if (!WriteFont(dir, spec)) {
            std::fprintf(stderr, "fontgen: cannot write %s into %s\n", spec.name, dir.c_str());
            return 1;
        }
    return 0;
}
