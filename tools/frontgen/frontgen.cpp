// frontgen: writes the pictures the framework shows around the game: the
// mouse cursor "mousepek", the 25 numbered loading screens and the
// features splash, each screen as the 12 tiles of a 640 x 480 picture.
//   frontgen OUTDIR
#include "CrosshairArt.h"
#include "MenuArt.h"
#include "Picture.h"
#include "RadarArt.h"

#include "platform/cli/FolderTool.h"

#include "platform/sys/Path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using frontgen::Picture;
using frontgen::Point;

namespace {

constexpr int kWidth = 640, kHeight = 480;
// The usage text repeats this number and the tile count in words, so a change here needs one
// there.
constexpr int kSets = 25;
// Three columns by four rows; TileRect's tables hold exactly those four rows, so this cannot grow
// alone.
constexpr int kTiles = 12;

const char kUsage[] =
    "usage: frontgen OUTDIR\n"
    "\n"
    "Writes the framework's front-end pictures into OUTDIR, which is created when\n"
    "missing: the mouse cursor (Graphics/Frontend/Cursors/mousepek.gti), the 25\n"
    "loading screens (Graphics/Frontend/LoadingScreen/load<set>_<tile>.gti) and the\n"
    "features splash (Graphics/Frontend/FeaturesScreen/features1_<tile>.gti), each\n"
    "screen as the 12 tiles of a 640 x 480 picture, and the mission's HUD pictures\n"
    "(Graphics/Ingame/HUD): the backing of its messages (message_shade_left,\n"
    "message_shade_middle, message_shade_right), its loading picture, six tiles\n"
    "load1 to load6 of a 640 x 480 picture, the radar's frame and corner marks\n"
    "(radar*.gti) and the weapons' crosshair (crosshair.gti); the front end's\n"
    "pictures: the main menu's room, its mask and highlights\n"
    "(Graphics/Frontend/MainMenu), the campaign's selection and briefing pages\n"
    "(Graphics/Frontend/MissionSelection, MissionBriefing), the briefings\n"
    "(Game/Missions/Briefing/*.brf), pilot photos (user/save/photos), medals and\n"
    "their texts, the credits, the mission result pictures, the house maps, the\n"
    "house editor view's buttons, marker and noise (Graphics/Frontend/HouseEditor)\n"
    "and the paint room's bench, button highlights and grey squares\n"
    "(Graphics/Frontend/PaintRoom, its pieces and misc folders).\n"
    "The files appear together when all are written; on failure none is.\n"
    "\n"
    "  -h, --help   this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

// Adds the error message to SaveTile, so callers can pass the result on without reporting it
// again.
bool Save(const Picture& pic, const std::string& path, int x, int y, int w, int h, bool alpha)
{
    if (pic.SaveTile(path, x, y, w, h, alpha))
        return true;
    std::fprintf(stderr, "frontgen: cannot write %s\n", path.c_str());
    return false;
}

// The loading screen's progress bar, drawn by the framework beneath the
// tiles: the tiles leave it transparent.
constexpr int kBarX = 52, kBarY = 427, kBarW = 394, kBarH = 9;

struct Palette {
    uint32_t skyTop, skyBottom, accent, wood;
};

// LoadingScreen picks from this table and from kTips with a written-out modulo 5, so both must
// keep five entries.
const Palette kPalettes[5] = {
    {0xFF1A3A6Au, 0xFF9CC4E4u, 0xFFC0392Bu, 0xFF5A3A22u},
    {0xFF3A1A4Au, 0xFFE49C7Cu, 0xFFE0B030u, 0xFF4A3020u},
    {0xFF0E2A2Au, 0xFF7CC4B4u, 0xFF2E6BC0u, 0xFF604028u},
    {0xFF2A2A2Au, 0xFFB4B4A4u, 0xFF3C8C3Cu, 0xFF503828u},
    {0xFF40200Eu, 0xFFF0C080u, 0xFF8040A0u, 0xFF3A2818u},
};

const char* const kTips[5] = {
    "The key left of 1 opens the console.",
    "Doors and windows can be shot open.",
    "Fly low under the table to lose a chaser.",
    "Ammunition and repairs lie about the house.",
    "Your pilot's medals stay in the roster.",
};

// The place and size of tile k (1-12).
void TileRect(int k, int* x, int* y, int* w, int* h)
{
    // Tile 8 has column 1 and row 2: it starts at (256, 384) and is 256 x 64. The last column is
    // 128 wide, as 640 is not a multiple of 256.
    static const int kRowY[4] = {0, 256, 384, 448};
    static const int kRowH[4] = {256, 128, 64, 32};
    const int col = (k - 1) % 3, row = (k - 1) / 3;
    *x = col * 256;
    *y = kRowY[row];
    *w = col < 2 ? 256 : 128;
    *h = kRowH[row];
}

// Turns the shape about its own origin, then scales it, then moves it to (cx, cy). As y grows
// downwards, a positive angle turns clockwise on screen: at a quarter turn the point (40, 0) lands
// 40 below the centre.
std::vector<Point> Place(const std::vector<Point>& shape, float cx, float cy, float scale, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    std::vector<Point> out;
    for (const Point& p : shape)
        out.push_back({cx + (p.x * c - p.y * s) * scale, cy + (p.x * s + p.y * c) * scale});
    return out;
}

// A circle around the origin as a polygon, ready for Offset and Place. More corners make it
// rounder.
std::vector<Point> Disc(float r, int corners)
{
    std::vector<Point> out;
    for (int i = 0; i < corners; ++i) {
        const float a = 6.2831853f * float(i) / float(corners);
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

// The shape is taken by value, so the caller's list stays as it was.
std::vector<Point> Offset(std::vector<Point> shape, float dx, float dy)
{
    for (Point& p : shape)
        p.x += dx, p.y += dy;
    return shape;
}

// A model aircraft seen from above, nose to the right.
void Aircraft(Picture& pic, float cx, float cy, float scale, float angle, uint32_t body, uint32_t marks)
{
    // Corners are in the model's own units, nose towards positive x: fuselage, two wings, two tail
    // halves and the propeller as a thin bar. The pairs mirror each other in y, so a change to one
    // wing needs the same on the other.
    const std::vector<std::vector<Point>> parts = {
        {{-50, -5}, {40, -6}, {52, 0}, {40, 6}, {-50, 5}},
        {{-2, -6}, {14, -6}, {8, -62}, {-4, -62}},
        {{-2, 6}, {14, 6}, {8, 62}, {-4, 62}},
        {{-48, -4}, {-40, -4}, {-44, -22}, {-50, -22}},
        {{-48, 4}, {-40, 4}, {-44, 22}, {-50, 22}},
        {{52, -17}, {55, -17}, {55, 17}, {52, 17}},
    };
    // Its shadow on the wall behind first.
    for (const auto& part : parts)
        pic.Polygon(Place(part, cx + 14, cy + 18, scale, angle), 0xFF000000u, 0.35f);
    // A second loop, so that the whole shadow lies beneath the whole aircraft; in one loop a later
    // part's shadow would darken parts already painted.
    for (const auto& part : parts)
        pic.Polygon(Place(part, cx, cy, scale, angle), body);
    // A pale disc with a smaller coloured one on each wing. They are offset in model units before
    // Place, so they turn and scale with the wings.
    for (float side : {-44.0f, 44.0f}) {
        pic.Polygon(Place(Offset(Disc(8, 16), 4, side), cx, cy, scale, angle), 0xFFF0F0F0u);
        pic.Polygon(Place(Offset(Disc(5, 16), 4, side), cx, cy, scale, angle), marks);
    }
}

void Title(Picture& pic, int y)
{
    const std::string title = "VORLANE WINGBRAWL";
    // The 17 characters at scale 3 are 17 * 6 * 3 = 306 pixels wide, so x is 167.
    const int x = (kWidth - Picture::TextWidth(title, 3)) / 2;
    // The dark copy, 3 pixels right and down, goes first to become the drop shadow.
    pic.Text(x + 3, y + 3, 3, title, 0xFF101010u);
    pic.Text(x, y, 3, title, 0xFFF4E8C8u);
}

// A window of the house with its curtains, the sky behind it.
void HouseWindow(Picture& pic, const Palette& p, int set)
{
    // Covers the whole picture, so this has to be the first thing drawn on a screen.
    pic.Fill(0, 0, kWidth, kHeight, 0xFF2C2420u);
    pic.Bands(96, 76, 448, 300, p.skyTop, p.skyBottom, 12);
    // A cloud or two.
    for (int i = 0; i < 3; ++i) {
        // Positions follow from the set number, so a screen looks the same on every run. Set 1
        // puts its first cloud at (193, 147). The modulos keep x within 140 to 499 and y within
        // 110 to 229, so both discs of a cloud stay inside the sky.
        const float x = 140.0f + float((set * 53 + i * 131) % 360), y = 110.0f + float((set * 37 + i * 71) % 120);
        pic.Polygon(Offset(Disc(26, 20), x, y), 0xFFFFFFFFu, 0.5f);
        pic.Polygon(Offset(Disc(18, 20), x + 26, y + 6), 0xFFFFFFFFu, 0.5f);
    }
    // Frame and glazing bars.
    pic.Fill(80, 60, 480, 16, p.wood);
    pic.Fill(80, 376, 480, 16, p.wood);
    pic.Fill(80, 60, 16, 332, p.wood);
    pic.Fill(544, 60, 16, 332, p.wood);
    pic.Fill(312, 76, 16, 300, p.wood);
    pic.Fill(96, 220, 448, 10, p.wood);
    // Curtains.
    pic.Polygon({{40, 40}, {150, 40}, {120, 200}, {138, 400}, {40, 400}}, p.accent);
    pic.Polygon({{600, 40}, {490, 40}, {520, 200}, {502, 400}, {600, 400}}, p.accent);
    // The rail comes last and hides the curtains' top edge.
    pic.Fill(30, 30, 580, 14, 0xFF1A1410u);
}

bool SaveScreen(const Picture& pic, const std::string& dir, const std::string& name, bool barHole)
{
    for (int k = 1; k <= kTiles; ++k) {
        int x, y, w, h;
        TileRect(k, &x, &y, &w, &h);
        // Only tiles the bar crosses need alpha; the rest stay RGB565 with its finer colours. The
        // bar runs from y 427 to 436 and x 52 to 446, which gives tiles 7 and 8. Testing its top
        // line is enough because the row from 384 to 448 holds its full height.
        const bool hole = barHole && y <= kBarY && kBarY < y + h && x < kBarX + kBarW;
        if (!Save(pic, dir + "/" + name + "_" + std::to_string(k) + ".gti", x, y, w, h, hole))
            return false;
    }
    return true;
}

bool LoadingScreen(const std::string& dir, int set)
{
    // Sets count from 1, so sets 1, 6 and 11 share the first palette and tip, while clouds and
    // aircraft still depend on the set itself.
    const Palette& p = kPalettes[(set - 1) % 5];
    Picture pic(kWidth, kHeight);
    HouseWindow(pic, p, set);
    // Spreads the tilt over eleven steps from -0.35 to 0.35 radians. Set 1 gives step 7, so about
    // 0.14.
    const float angle = -0.35f + 0.7f * float((set * 7) % 11) / 10.0f;
    // The wing marks use the accent three palettes further on, so they never match the curtains:
    // set 1 has curtains from palette 0 and marks from palette 3.
    Aircraft(pic, 250.0f + float((set * 29) % 140), 200.0f + float((set * 17) % 80), 1.3f, angle, 0xFF303838u,
             kPalettes[(set + 2) % 5].accent);
    Title(pic, 6);
    // The strip with the bar's track and a tip.
    pic.Fill(0, 400, kWidth, 80, 0xFF141210u);
    pic.Text(kBarX, 408, 2, "LOADING", 0xFFE0D8C0u);
    // Fills a block 2 pixels larger than the bar on all sides; the Clear after it cuts out the
    // inside and leaves the border.
    pic.Fill(kBarX - 2, kBarY - 2, kBarW + 4, kBarH + 4, 0xFF605850u);
    pic.Clear(kBarX, kBarY, kBarW, kBarH);
    pic.Text(kBarX, 452, 1, kTips[(set - 1) % 5], 0xFFA8A090u);
    return SaveScreen(pic, dir, "load" + std::to_string(set), true);
}

bool FeaturesScreen(const std::string& dir)
{
    Picture pic(kWidth, kHeight);
    pic.Bands(0, 0, kWidth, kHeight, 0xFF102040u, 0xFF6090C0u, 16);
    Aircraft(pic, 470.0f, 300.0f, 1.6f, -0.25f, 0xFF283030u, 0xFFC0392Bu);
    Title(pic, 40);
    const char* const kFeatures[] = {
        "Fly model aircraft through a house",
        "Campaigns for the Allied and the Axis side",
        "Dogfights over the network",
        "Paint your own stickers",
        "Build your own levels",
    };
    int y = 130;
    for (const char* f : kFeatures) {
        pic.Fill(48, y + 4, 8, 8, 0xFFF4E8C8u);
        pic.Text(66, y, 2, f, 0xFFF4E8C8u);
        y += 36;
    }
    // Shown at "quit" and when a game returns to the main menu: the words
    // fit both.
    pic.Text(48, 440, 1, "Press Escape or Space to go on.", 0xFFD0D8E0u);
    // Nothing is drawn beneath this screen, so all its tiles are saved without alpha.
    return SaveScreen(pic, dir, "features1", false);
}

bool Cursor(const std::string& dir)
{
    Picture pic(32, 32);
    // A new picture is opaque black, which would otherwise show as a square around the arrow.
    pic.Clear(0, 0, 32, 32);
    // The black arrow is the outline; the smaller white one on top leaves its edge showing. The
    // tip lies in the top left corner.
    pic.Polygon({{0, 0}, {0, 23}, {6, 17}, {10, 26}, {14, 24}, {10, 16}, {17, 16}}, 0xFF000000u);
    pic.Polygon({{1, 2}, {1, 20}, {6, 15}, {10, 23}, {12, 22}, {8, 14}, {14, 14}}, 0xFFFFFFFFu);
    return Save(pic, dir + "/mousepek.gti", 0, 0, 32, 32, true);
}

// The backing of a HUD message: a dark band that fades out at both ends,
// the middle stretched under the text.
bool MessageShades(const std::string& dir)
{
    Picture pic(48, 16);
    pic.Clear(0, 0, 48, 16);
    for (int x = 0; x < 48; ++x) {
        // Opaque in the middle third, fading to nothing at the outer edges.
        const float edge = x < 16 ? float(x) / 16.0f : x >= 32 ? float(47 - x) / 16.0f : 1.0f;
        // Rows 0 and 15 stay transparent, and rows 1 and 14 get half strength to soften the band's
        // upper and lower edges.
        for (int y = 1; y < 15; ++y) {
            const float rim = (y == 1 || y == 14) ? 0.5f : 1.0f;
            // At most 0.7 of full alpha; the added 0.5 rounds to the nearest value. Column 8 has
            // edge 0.5, so an inner row gets 89 and a rim row 45.
            const uint32_t alpha = uint32_t(0.7f * edge * rim * 255.0f + 0.5f);
            pic.Fill(x, y, 1, 1, alpha << 24 | 0x201C18u);
        }
    }
    // The three pieces are cut from one drawing, so their seams match; the middle piece is the
    // same in all its columns and can be stretched freely.
    return Save(pic, dir + "/message_shade_left.gti", 0, 0, 16, 16, true) &&
           Save(pic, dir + "/message_shade_middle.gti", 16, 0, 16, 16, true) &&
           Save(pic, dir + "/message_shade_right.gti", 32, 0, 16, 16, true);
}

// The mission's loading picture: a briefing map of the house on a desk,
// cut into six tiles of up to 256 x 256 on the 640 x 480 grid.
bool MissionLoader(const std::string& dir)
{
    Picture pic(kWidth, kHeight);
    pic.Fill(0, 0, kWidth, kHeight, 0xFF3A2A1Cu);
    pic.Fill(60, 50, 520, 380, 0xFFE8DDBFu);
    pic.Bands(60, 50, 520, 380, 0xFFEFE6CCu, 0xFFD8CBA8u, 10);
    // The three rooms of the demo house and their doors.
    const uint32_t ink = 0xFF2B3B5Au;
    for (int i = 0; i < 3; ++i) {
        const int x = 110 + i * 150;
        pic.Fill(x, 120, 140, 4, ink);
        pic.Fill(x, 300, 140, 4, ink);
        pic.Fill(x, 120, 4, 184, ink);
        pic.Fill(x + 136, 120, 4, 184, ink);
        pic.Fill(x + 136, 190, 18, 40, 0xFFE8DDBFu);
    }
    // A dashed route climbing to the right, 25 across and 6 up per dash, from (180, 250) to (455,
    // 184), close to the aircraft.
    for (int i = 0; i < 12; ++i)
        pic.Fill(180 + i * 25, 250 - i * 6, 12, 4, 0xFFB03020u);
    Aircraft(pic, 470.0f, 210.0f, 0.8f, -0.4f, 0xFF303838u, 0xFFC0392Bu);
    pic.Text(110, 70, 3, "MISSION BRIEFING", ink);
    pic.Text(110, 340, 2, "LOADING THE HOUSE...", 0xFF5A4A3Au);
    bool ok = true;
    for (int k = 0; ok && k < 6; ++k) {
        // The last column and the lower row are cut to what is left of the picture: load6 starts
        // at (512, 256) and is 128 x 224. SaveTile relies on this, as it must not read past the
        // edge.
        const int x = (k % 3) * 256, y = (k / 3) * 256;
        ok = Save(pic, dir + "/load" + std::to_string(k + 1) + ".gti", x, y, std::min(256, kWidth - x),
                  std::min(256, kHeight - y), false);
    }
    return ok;
}

// Everything the tool writes, into the staging folder.
bool WriteAll(const std::string& root)
{
    const std::string cursors = root + "/Graphics/Frontend/Cursors";
    const std::string loading = root + "/Graphics/Frontend/LoadingScreen";
    const std::string features = root + "/Graphics/Frontend/FeaturesScreen";
    const std::string hud = root + "/Graphics/Ingame/HUD";
    // The writers called with these paths, WriteRadarArt among them, expect the folder to exist.
    // Those given the root get no folder from here.
    for (const std::string& dir : {cursors, loading, features, hud})
        if (!pl::MakeDirs(dir.c_str())) {
            std::fprintf(stderr, "frontgen: cannot make %s\n", dir.c_str());
            return false;
        }
    // The first failure stops the chain and the loop below, and false goes back to the runner; the
    // writers have named the file by then.
    bool ok = Cursor(cursors) && FeaturesScreen(features) && MessageShades(hud) && MissionLoader(hud) &&
              frontgen::WriteRadarArt(hud) && frontgen::WriteCrosshairArt(hud);
    for (int set = 1; ok && set <= kSets; ++set)
        ok = LoadingScreen(loading, set);
    return ok && frontgen::WriteMainMenu(root) && frontgen::WriteMissionScreens(root) &&
           frontgen::WriteBriefings(root) && frontgen::WritePilotArt(root) && frontgen::WriteCredits(root) &&
           frontgen::WriteMissionEndArt(root) && frontgen::WriteMaps(root) &&
           frontgen::WriteHouseEditorArt(root) && frontgen::WritePaintRoom(root);
}

} // namespace

// The runner handles the command line and calls WriteAll with the folder to fill, so WriteAll
// should write below that root and nowhere else.
int main(int argc, char** argv)
{
    return cli::RunFolderTool(argc, argv, "frontgen", kUsage, WriteAll);
}
