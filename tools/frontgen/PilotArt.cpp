// The pilots' photos, the medals with their descriptions, the mission
// result pictures, the credits and the house maps.
#include "ArtKit.h"
#include "MenuArt.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace frontgen {
namespace {

// Writes the bytes as they are; binary mode keeps "\n" from becoming a carriage return pair on
// Windows. Any failure is named on stderr and returned as false.
bool WriteText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered data may reach the disk as late as the close, so a failing close counts as a failed
    // write.
    if (f && std::fclose(f) != 0)
        ok = false;
    if (!ok)
        std::fprintf(stderr, "frontgen: cannot write %s\n", path.c_str());
    return ok;
}

// A pilot's portrait: helmet, goggles and scarf on a coloured ground.
Picture Portrait(uint32_t ground, uint32_t skin, uint32_t helmet, uint32_t scarf, bool known)
{
    Picture p(128, 128);
    p.Bands(0, 0, 128, 128, ground, 0xFF202020u, 8);
    // The unknown pilot is a grey outline with a question mark. It returns before skin, helmet and
    // scarf are used, which is why its caller can pass 0 for them.
    if (!known) {
        p.Polygon(Ellipse(64, 54, 28, 32), 0xFF404040u);
        p.Polygon({{20, 128}, {28, 96}, {64, 84}, {100, 96}, {108, 128}}, 0xFF404040u);
        CentredText(p, 64, 46, 3, "?", 0xFFC0C0C0u);
        return p;
    }
    // Painted from back to front: shoulders, scarf, face, helmet, goggles, mouth. Changing the
    // order would hide parts, for example the goggles under the helmet.
    p.Polygon({{18, 128}, {26, 98}, {64, 86}, {102, 98}, {110, 128}}, 0xFF5A4A32u);
    p.Polygon({{40, 100}, {88, 100}, {84, 112}, {44, 112}}, scarf);
    p.Polygon(Ellipse(64, 60, 26, 30), skin);
    // The last two corners cut into the shape from below, so the helmet frames the brow and leaves
    // the face open.
    p.Polygon({{36, 56}, {40, 30}, {64, 22}, {88, 30}, {92, 56}, {86, 44}, {42, 44}}, helmet);
    p.Polygon(Ellipse(52, 46, 9, 7), 0xFF90B0C0u);
    p.Polygon(Ellipse(76, 46, 9, 7), 0xFF90B0C0u);
    p.Fill(52, 74, 24, 3, 0xFF804030u);
    return p;
}

// Draws a medal on a design grid of 64 x 64 units; s and k stretch that grid to the real width and
// height, so one set of coordinates serves both sizes.
Picture Medal(int size, uint32_t ribbon, uint32_t metal)
{
    const float s = float(size) / 64.0f;
    // The height is the size itself up to 64 and 128 above that. Size 64 gives 64 x 64 with s and
    // k both 1; size 128 gives 128 x 128 with both 2.
    Picture p = Transparent(size, size * 2 > 128 ? 128 : size);
    const int h = p.Height();
    const float k = float(h) / 64.0f;
    p.Polygon({{20 * s, 0}, {44 * s, 0}, {40 * s, 26 * k}, {24 * s, 26 * k}}, ribbon);
    p.Polygon({{28 * s, 0}, {36 * s, 0}, {34 * s, 26 * k}, {30 * s, 26 * k}}, 0xFFF0F0F0u);
    p.Polygon(Ellipse(32 * s, 42 * k, 18 * s, 18 * k), metal);
    // Black at a fifth opacity darkens the middle of the disc and leaves a brighter rim. The disc
    // must be there already, since a partial mix does not raise alpha.
    p.Polygon(Ellipse(32 * s, 42 * k, 12 * s, 12 * k), 0xFF000000u, 0.2f);
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, beginning straight up, with radii 11 and 5 in turn, make a
        // five-pointed star.
        const float a = -1.5708f + 3.14159f * float(i) / 5.0f, r = (i % 2 ? 5.0f : 11.0f);
        star.push_back({32 * s + r * s * std::cos(a), 42 * k + r * k * std::sin(a)});
    }
    p.Polygon(star, 0xFFFFF0B0u);
    return p;
}

// Draws a round badge with a short label and saves it with alpha, so the corners outside the disc
// stay transparent.
bool Icon(const std::string& dir, const char* name, uint32_t colour, const std::string& text)
{
    Picture p = Transparent(32, 32);
    // The dark disc of radius 15 shows as a rim 3 pixels wide around the coloured one of radius
    // 12.
    p.Polygon(Ellipse(16, 16, 15, 15), 0xFF202830u);
    p.Polygon(Ellipse(16, 16, 12, 12), colour);
    CentredText(p, 16, 12, 1, text, 0xFFFFFFFFu);
    return SaveGti(p, dir + "/" + name + ".gti", 0, 0, 32, 32, true);
}

} // namespace

bool WritePilotArt(const std::string& root)
{
    const std::string photos = root + "/user/save/photos";
    const std::string medals = root + "/Graphics/Frontend/PilotRoster";
    const std::string texts = root + "/Game/Missions/Medals";
    // The folders must exist before the first file is written; a failure here ends the function
    // with nothing drawn.
    if (!MakeFolder(photos) || !MakeFolder(medals) || !MakeFolder(texts))
        return false;
    struct Face {
        const char* name;
        uint32_t ground, skin, helmet, scarf;
    };
    const Face faces[] = {{"ace", 0xFF3A5A8Au, 0xFFE0B090u, 0xFF5A3A22u, 0xFFF0F0F0u},
                          {"baron", 0xFF8A2A2Au, 0xFFF0C8A0u, 0xFF303030u, 0xFFC0392Bu},
                          {"kid", 0xFF3A7A4Au, 0xFFD8A878u, 0xFF6A5A3Au, 0xFFE0B030u},
                          {"veteran", 0xFF6A5A8Au, 0xFFC89870u, 0xFF4A4A3Au, 0xFF2E6BC0u}};
    for (const Face& f : faces)
        if (!SaveTga(Portrait(f.ground, f.skin, f.helmet, f.scarf, true), photos + "/" + f.name + ".tga"))
            return false;
    if (!SaveTga(Portrait(0xFF505050u, 0, 0, 0, false), photos + "/unknown.tga"))
        return false;
    struct MedalInfo {
        const char* name;
        uint32_t ribbon, metal;
        const char* text;
    };
    const MedalInfo list[] = {
        {"medal_rookie", 0xFF2E6BC0u, 0xFFB08040u,
         "The Rookie's Wings\n\nGiven to every pilot who signs up to fly for the house. Wear it with pride: "
         "everyone starts somewhere."},
        {"medal_ace", 0xFFC0392Bu, 0xFFE0C060u,
         "The Ace's Star\n\nFor five aircraft shot down in one campaign."},
        {"medal_kitchen", 0xFF3C8C3Cu, 0xFFC0C0C8u,
         "The Kitchen Cross\n\nFor holding the kitchen against all comers."},
    };
    // The name ties three files together: medal_ace gives medal_ace.gti, largemedal_ace.gti and
    // medal_ace.txt. The large picture is drawn anew at 128 rather than enlarged, so its edges
    // stay sharp.
    for (const MedalInfo& m : list) {
        if (!SaveGti(Medal(64, m.ribbon, m.metal), medals + "/" + m.name + ".gti", 0, 0, 64, 64, true) ||
            !SaveGti(Medal(128, m.ribbon, m.metal), medals + "/large" + m.name + ".gti", 0, 0, 128, 128, true) ||
            !WriteText(texts + "/" + m.name + ".txt", m.text))
            return false;
    }
    return true;
}

bool WriteMissionEndArt(const std::string& root)
{
    const std::string dir = root + "/Graphics/Frontend/MissionSuccess";
    if (!MakeFolder(dir))
        return false;
    struct Row {
        const char* name;
        uint32_t colour;
        const char* text;
    };
    // The name becomes the file name and the text is the badge's label, kept to one or two letters
    // to fit a 32 pixel icon.
    const Row rows[] = {{"ackills", 0xFFC0392Bu, "AC"},      {"gukills", 0xFF6A7A3Au, "GU"},
                        {"wukills", 0xFF2E6BC0u, "WU"},      {"friendlykills", 0xFF8A2A8Au, "FR"},
                        {"armor", 0xFF808890u, "AR"},        {"fuel", 0xFFE0B030u, "FU"},
                        {"tech_star", 0xFFE0C040u, "*"},     {"tech_cross", 0xFFC0C0C0u, "+"},
                        {"paintglue", 0xFF3C8C3Cu, "PG"},    {"schematics", 0xFF1E4A8Au, "PL"},
                        {"modelkits", 0xFF8A6A48u, "MK"},    {"crashes", 0xFF303030u, "X"},
                        {"newmedal", 0xFFE0C060u, "M"},      {"newweapon", 0xFF8A2A1Eu, "W"},
                        {"newaircraft", 0xFF2A6A2Eu, "A"}};
    for (const Row& r : rows)
        if (!Icon(dir, r.name, r.colour, r.text))
            return false;
    return true;
}

bool WriteCredits(const std::string& root)
{
    const std::string dir = root + "/Graphics/Frontend/CreditScreen";
    if (!MakeFolder(dir))
        return false;
    // The frame: a television set whose screen (247, 53)-(591, 335) is left
    // open for the credits.
    const char* sides[3] = {"", "al", "ax"};
    const uint32_t cabinets[3] = {0xFF5A3A22u, 0xFF2A3A5Au, 0xFF3A3A3Au};
    // One frame per ending: creds_1 to creds_12 for the neutral one, creds_al1 and on for the
    // Allies, creds_ax1 and on for the Axis.
    for (int s = 0; s < 3; ++s) {
        Picture pic(640, 480);
        pic.Bands(0, 0, 640, 480, 0xFF2A2018u, 0xFF100C08u, 10);
        pic.Fill(215, 25, 410, 350, cabinets[s]);
        // Has to follow the cabinet's fill, which covers this area too; the other way round the
        // screen would be painted shut.
        pic.Clear(247, 53, 344, 282);
        pic.Fill(230, 390, 380, 60, 0xFF1A140Eu);
        CentredText(pic, 420, 405, 2, "VORLANE WINGBRAWL", 0xFFF4E8C8u);
        CentredText(pic, 420, 430, 1, s == 1 ? "THE ALLIES HAVE WON THE HOUSE" : s == 2 ? "THE AXIS HAS WON THE HOUSE" : "THE CREDITS",
                    0xFFD0C8B0u);
        pic.Polygon(Ellipse(110, 200, 60, 60), 0xFF3A2A1Au);
        pic.Text(40, 40, 2, "CREDITS", 0xFFF4E8C8u);
        for (int k = 1; k <= 12; ++k) {
            // Columns are 256, 256 and 128 wide, rows 256, 128, 64 and 32 high, which adds up to
            // 640 x 480. Tile 6 has column 2 and row 1, so it starts at (512, 256) and measures
            // 128 x 128.
            const int col = (k - 1) % 3, row = (k - 1) / 3;
            static const int kRowY[4] = {0, 256, 384, 448}, kRowH[4] = {256, 128, 64, 32};
            if (!SaveGti(pic, dir + "/creds_" + sides[s] + std::to_string(k) + ".gti", col * 256, kRowY[row],
                         col < 2 ? 256 : 128, kRowH[row], true))
                return false;
        }
    }
    const char* const pages[3][6] = {
        {"GAME DESIGN", "THE HOUSE CREW", "", "PROGRAMMING", "THE ENGINE ROOM", ""},
        {"PICTURES AND MODELS", "MADE BY OUR OWN TOOLS", "", "SOUND AND MUSIC", "GENERATED TOO", ""},
        {"TESTING", "EVERY PILOT IN THE HOUSE", "", "THANK YOU", "FOR PLAYING", ""}};
    for (int n = 0; n < 3; ++n) {
        Picture page = Transparent(256, 256);
        // Lines come in threes: a heading at scale 2, a line at scale 1 and an empty string that
        // leaves a gap. The last of the six starts at y 210, inside the 256 page.
        for (int l = 0; l < 6; ++l)
            CentredText(page, 128, 30 + l * 36, l % 3 == 0 ? 2 : 1, pages[n][l], 0xFFFFFFFFu);
        if (!SaveGti(page, dir + "/creds_text_" + std::to_string(n + 1) + ".gti", 0, 0, 256, 256, true))
            return false;
    }
    const uint32_t skies[3][2] = {{0xFF102040u, 0xFF6090C0u}, {0xFF402010u, 0xFFE0A060u}, {0xFF103020u, 0xFF60C0A0u}};
    for (int n = 0; n < 3; ++n) {
        Picture bg(256, 256);
        bg.Bands(0, 0, 256, 256, skies[n][0], skies[n][1], 16);
        bg.Polygon(Ellipse(80.0f + float(n) * 40.0f, 90, 30, 20), 0xFFFFFFFFu, 0.3f);
        if (!SaveGti(bg, dir + "/backgr_" + std::to_string(n + 1) + ".gti", 0, 0, 256, 256, false))
            return false;
    }
    // A fixed seed makes each run write the same noise. It is not reset between the pictures, so
    // the sequence runs on from one to the next.
    unsigned seed = 12345;
    for (int n = 1; n <= 8; ++n) {
        Picture noise = Transparent(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                seed = seed * 1103515245u + 12345u;
                // Takes bits 16 to 23, because the lowest bits of such a generator repeat after a
                // few steps. The unsigned multiplication may wrap; that is well defined.
                const uint32_t v = (seed >> 16) & 0xFF;
                // Grey of value v with alpha v / 5, so even white (255) gets alpha 51, a fifth of
                // full. Fill stores that alpha directly, which Blend would not do.
                noise.Fill(x, y, 1, 1, (v / 5) << 24 | v << 16 | v << 8 | v);
            }
        if (!SaveGti(noise, dir + "/noise" + std::to_string(n) + ".gti", 0, 0, 32, 32, true))
            return false;
    }
    return true;
}

bool WriteMaps(const std::string& root)
{
    const std::string dir = root + "/Graphics/Ingame/Maps";
    if (!MakeFolder(dir))
        return false;
    const char* rooms[3] = {"livingroom", "hall", "kitchen"};
    for (int r = 0; r < 3; ++r) {
        // All three maps show the same plan of three rooms in a row; they differ in the room drawn
        // in red and in the title.
        Picture map(256, 256);
        map.Fill(0, 0, 256, 256, 0xFFE8DDBFu);
        for (int i = 0; i < 3; ++i) {
            const int x = 16 + i * 78;
            const uint32_t ink = i == r ? 0xFFB03020u : 0xFF2B3B5Au;
            map.Fill(x, 60, 72, 3, ink);
            map.Fill(x, 180, 72, 3, ink);
            // 123 high, from 60 to the lower edge of the bottom wall (180 + 3), so the corners
            // close.
            map.Fill(x, 60, 3, 123, ink);
            map.Fill(x + 69, 60, 3, 123, ink);
        }
        // Doors are paper-coloured gaps painted over the finished walls. This one spans 85 to 97:
        // the first room's right wall (85 to 88), the space between, and the second room's left
        // wall (94 to 97). The next door does the same from 163 to 175.
        map.Fill(85, 100, 12, 40, 0xFFE8DDBFu);
        map.Fill(163, 100, 12, 40, 0xFFE8DDBFu);
        CentredText(map, 128, 20, 2, rooms[r], 0xFF2B3B5Au);
        if (!SaveGti(map, dir + "/" + rooms[r] + ".gti", 0, 0, 256, 256, false))
            return false;
    }
    return true;
}

} // namespace frontgen
