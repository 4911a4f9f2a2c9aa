// fontgen: writes the game's bitmap fonts: a ".fnt" description and one page
// picture ("<name>_page.gti", white glyphs whose alpha is the coverage) per
// font, drawn from the platform's pixel font. Small fonts use the glyphs
// as they are in 6 x 8 cells; large fonts use them doubled with edge
// smoothing in 12 x 16 cells.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cli/CommandLine.h"
#include "platform/cli/LogCollector.h"
#include "platform/cli/StagedFile.h"
#include "platform/cli/StagedFolder.h"
#include "ek/render/image/GtImage.h"
#include "platform/text/PixelFont.h"
#include "platform/sys/Path.h"

namespace {
// The font names listed here repeat kStandardFonts by hand, and the cell sizes repeat the
// arithmetic in WriteFont; a change to either belongs here too.
const char kUsage[] =
    "usage: fontgen OUTDIR [NAME small|large]...\n"
    "\n"
    "Writes bitmap fonts drawn from the project's pixel font into OUTDIR, which is\n"
    "created when missing: for each font NAME.fnt and its page picture\n"
    "NAME_page.gti. A small font has 6 x 8 cells, a large one 12 x 16.\n"
    "Without names it writes every font the game loads: System8, system12,\n"
    "typewriter, typewriter_small, glow, digital_small and aeroplane.\n"
    "NAME is a plain file name (letters, digits, '_', '-' and '.'; no folders).\n"
    "The files appear together when all are written; on failure none is, and\n"
    "existing files in OUTDIR are left as they were.\n"
    "\n"
    "  -h, --help   this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

// Font names become file names in the output folder and nowhere else.
bool PlainName(const std::string& name)
{
    // Refusing a leading dot rules out "." and ".." as well as hidden files. The limit of 64
    // characters also keeps each description line within WriteFont's fixed buffer.
    if (name.empty() || name[0] == '.' || name.size() > 64)
        return false;
    // The ranges are written out so that the answer does not depend on the locale. Slashes,
    // backslashes, colons and spaces all fall outside them, so a name cannot lead into another
    // folder.
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

// Sixteen cells fit across both page sizes: 16 x 6 = 96 of 128 pixels for small fonts, 16 x 12 =
// 192 of 256 for large ones. Both pages are eight cell rows high, so a page has room for 128
// glyphs; a longer glyph table would need a bigger page.
constexpr int kColumns = 16;
constexpr int kGlyphW = pl::kPixelGlyphWidth;
constexpr int kGlyphH = pl::kPixelGlyphHeight;

// The name is borrowed, not copied. It points either at a literal in kStandardFonts or into the
// argument list in main, which has to outlive the spec.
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

// The result is indexed by row first, then column, and is always the full glyph size, so every
// bitmap has at least one row, as Double requires.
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
    // The width is taken from the first row, so the input must not be empty and all rows must be
    // equally long.
    int h = int(in.size()), w = int(in[0].size());
    // Positions outside the bitmap read as off, which lets the edge pixels go through the same
    // rules as the inner ones.
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && in[size_t(y)][size_t(x)]; };
    Bitmap out(size_t(2 * h), std::vector<bool>(size_t(2 * w)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // p is the pixel itself, a the one above, b right, c left and d below. Take p off, a
            // and c on, b and d off: the upper left quarter sees c == a with both others different
            // and turns on, while the other three keep p. A stair step thus gets a filled
            // half-step instead of a square notch.
            bool p = at(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y), d = at(x, y + 1);
            out[size_t(2 * y)][size_t(2 * x)] = (c == a && c != d && a != b) ? a : p;
            out[size_t(2 * y)][size_t(2 * x + 1)] = (a == b && a != c && b != d) ? b : p;
            out[size_t(2 * y + 1)][size_t(2 * x)] = (d == c && d != b && c != a) ? c : p;
            out[size_t(2 * y + 1)][size_t(2 * x + 1)] = (b == d && b != a && d != c) ? d : p;
        }
    return out;
}

// Writes the font's two files into dir; false with the reason in *error.
bool WriteFont(const std::string& dir, const FontSpec& spec, std::string* error)
{
    int scale = spec.large ? 2 : 1;
    // The extra column is the gap between letters and is part of the cell, which is why the
    // description can set HSpace to 0. With 5 x 8 glyphs the cells come out as 6 x 8, or 12 x 16
    // when doubled.
    int cellW = (kGlyphW + 1) * scale, cellH = kGlyphH * scale;
    int pageW = spec.large ? 256 : 128, pageH = spec.large ? 128 : 64;
    std::string pageName = std::string(spec.name) + "_page";

    GtImage page;
    page.Create(pageW, pageH, GT_FMT_ARGB8888);
    // Zero makes the whole page transparent, so only the pixels set below show.
    std::memset(page.GetImagePtr(0), 0, size_t(page.GetImageSize(0)));
    auto* pixels = reinterpret_cast<uint32_t*>(page.GetImagePtr(0));

    std::string fnt = std::string("; ") + spec.name + ": the game's pixel font, made by fontgen\n[Font]\nHSpace=0\n";
    for (int i = 0; i < pl::kPixelGlyphCount; ++i) {
        // Glyphs fill the page row by row. Glyph 17 is the second cell of the second row: 6, 8 in
        // a small font and 12, 16 in a large one.
        int cx = (i % kColumns) * cellW, cy = (i / kColumns) * cellH;
        Bitmap b = GlyphBitmap(pl::kPixelGlyphs[i]);
        if (spec.large)
            b = Double(b);
        for (size_t y = 0; y < b.size(); ++y)
            for (size_t x = 0; x < b[y].size(); ++x)
                if (b[y][x])
                    pixels[size_t(cy + int(y)) * size_t(pageW) + size_t(cx + int(x))] = 0xFFFFFFFFu;
        // The longest name has 64 characters, 69 with "_page"; with the character, four short
        // numbers and the separators a line stays near 90 characters, so nothing is cut off.
        char line[128];
        std::snprintf(line, sizeof line, "'%c' = %d %d %d %d %s\n", char(pl::kPixelGlyphs[i].code), cx, cy, cellW, cellH,
                      pageName.c_str());
        fnt += line;
    }
    const std::string pagePath = dir + "/" + pageName + ".gti";
    {
        // The collector lives only around the save, so the first message it holds comes from this
        // picture. It goes along with errno for the case where the system gives no reason of its
        // own.
        cli::LogCollector log;
        // Cleared first, because a successful call need not reset errno and an old value would be
        // reported as the cause.
        errno = 0;
        if (!page.Save(pagePath.c_str())) {
            *error = pageName + ".gti: cannot be written (" +
                     cli::SystemReason(errno, log.First().empty() ? "write error" : log.First().c_str()) + ")";
            return false;
        }
    }
    const std::string fntName = std::string(spec.name) + ".fnt";
    errno = 0;
    FILE* f = pl::FOpen((dir + "/" + fntName).c_str(), "wb");
    if (!f) {
        *error = fntName + ": cannot be written (" + cli::SystemReason(errno, "unknown reason") + ")";
        return false;
    }
    bool ok = std::fwrite(fnt.data(), 1, fnt.size(), f) == fnt.size();
    // Kept before fclose, which may overwrite errno.
    int why = ok ? 0 : errno;
    // Buffered data may reach the disk only here, so a full disk can show up as a failed close
    // after a good fwrite. An earlier write error keeps its own reason.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (!ok)
        *error = fntName + ": cannot be written (" + cli::SystemReason(why, "write error") + ")";
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    cli::CommandLine cl(argc, argv, "fontgen", kUsage);
    std::vector<std::string> args;
    while (cl.Next()) {
        if (!cl.IsOption())
            args.push_back(cl.Arg());
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    if (args.empty())
        return cl.Fail("no output folder given (fontgen --help shows the usage)"), cl.Status();
    // The folder plus pairs of name and size makes an odd count. "out a small b" has four
    // arguments, so b is missing its size.
    if (args.size() % 2 == 0)
        return cl.Fail("font " + args.back() + " has no size: give small or large after it"), cl.Status();
    const std::string dir = args[0];
    std::vector<FontSpec> fonts;
    for (size_t i = 1; i + 1 < args.size(); i += 2) {
        if (!PlainName(args[i]))
            return cl.Fail("\"" + args[i] + "\" is not a plain font name (fontgen --help)"), cl.Status();
        if (args[i + 1] != "small" && args[i + 1] != "large")
            return cl.Fail("font " + args[i] + ": the size is small or large, not \"" + args[i + 1] + "\""),
                   cl.Status();
        // The spec points into args, which must not be changed from here until the last font is
        // written.
        fonts.push_back({args[i].c_str(), args[i + 1] == "large"});
    }
    if (fonts.empty())
        fonts.assign(std::begin(kStandardFonts), std::end(kStandardFonts));

    // Fonts are written to the staging path, not to dir. The returns on failure below leave
    // without reaching Commit, so a half-written set does not take the place of existing files.
    cli::StagedFolder out;
    std::string error;
    if (!out.Begin(dir, &error)) {
        std::fprintf(stderr, "fontgen: %s\n", error.c_str());
        return 1;
    }
    for (const FontSpec& spec : fonts)
        if (!WriteFont(out.Path(), spec, &error)) {
            std::fprintf(stderr, "fontgen: %s\n", error.c_str());
            return 1;
        }
    if (!out.Commit(&error)) {
        std::fprintf(stderr, "fontgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
