// The campaign's selection and briefing pages: desk backdrops cut into the
// tile sets the screen draws, the side's books, papers, button highlights
// and the pictures the briefings link to.
#include "ArtKit.h"
#include "MenuArt.h"

#include <cstdio>
#include <string>

namespace frontgen {
namespace {

// The page size that the tile columns and rows below have to add up to.
constexpr int kCampaignW = 640, kCampaignH = 480;
const uint32_t kCampaignInk = 0xFF2B2B3Au;

void Desk(Picture& pic)
{
    pic.Bands(0, 0, kCampaignW, kCampaignH, 0xFF5A3A20u, 0xFF3A2412u, 12);
    // Dark seams between the planks, two pixels high and 26 apart, from row 8 to row 476.
    for (int y = 8; y < kCampaignH; y += 26)
        pic.Polygon(Rect(0, float(y), kCampaignW, 2), 0xFF2A1A0Cu, 0.5f);
}

// Corners come by value, and the shadow is a second copy moved 6 right and 8 down. It is drawn
// first so that the sheet covers all but its lower right edge.
void Paper(Picture& pic, std::vector<Point> corners)
{
    std::vector<Point> shadow = corners;
    for (Point& p : shadow)
        p.x += 6, p.y += 8;
    pic.Polygon(shadow, 0xFF000000u, 0.35f);
    pic.Polygon(corners, 0xFFEDE4CAu);
}

void Stamp(Picture& pic, const std::vector<Point>& shape, const std::string& text, int cx, int cy, uint32_t colour)
{
    pic.Polygon(shape, colour);
    // Text is placed by its top edge, so going up 3 pixels puts the middle of a scale 1 line
    // roughly at cy.
    CentredText(pic, cx, cy - 3, 1, text, 0xFFF4E8C8u);
}

// Both sides use the same outline and differ only in colours and title. The Allied book can
// therefore be drawn straight over the Axis one, and one cut position serves the tiles and
// highlights of both.
void CampaignBook(Picture& pic, bool allied)
{
    const uint32_t cover = allied ? 0xFF1E3A7Au : 0xFF3A3A3Au;
    std::vector<Point> shape = {{59, 72}, {266, 30}, {300, 170}, {77, 217}};
    std::vector<Point> shadow = shape;
    for (Point& p : shadow)
        p.x += 6, p.y += 8;
    pic.Polygon(shadow, 0xFF000000u, 0.35f);
    pic.Polygon(shape, cover);
    pic.Polygon({{66, 78}, {262, 38}, {266, 50}, {70, 90}}, 0xFFD8C070u);
    pic.Polygon(Ellipse(182, 128, 34, 26), allied ? 0xFFE8E8F0u : 0xFFE0E0E0u);
    pic.Polygon(Ellipse(182, 128, 22, 16), allied ? 0xFFC0392Bu : 0xFF202020u);
    CentredText(pic, 182, 176, 2, allied ? "ALLIES" : "AXIS", 0xFFF4E8C8u);
}

// Cuts a picture into 640 x 480 tile sets: columns and rows in pixels.
bool SaveTiles(const Picture& pic, const std::string& dir, const std::string& prefix, const std::vector<int>& cols,
               const std::vector<int>& rows, int first)
{
    // Numbers run on from first, left to right and then down, two digits each. The screen's tile
    // order depends on the order of these loops.
    int n = first, y = 0;
    for (int h : rows) {
        int x = 0;
        for (int w : cols) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%02d.gti", prefix.c_str(), n++);
            if (h == 224) {
                // Drawn stretched to 224 rows: stored as 256 for the drivers.
                Picture tall(w, 256);
                // Row ty takes source row ty * 224 / 256, so every eight stored rows hold seven of
                // the page, with the first one doubled: 0, 0, 1, 2, 3, 4, 5, 6. The last, 255,
                // takes row 223, so nothing beyond the tile is read.
                for (int ty = 0; ty < 256; ++ty)
                    for (int tx = 0; tx < w; ++tx)
                        tall.Fill(tx, ty, 1, 1, pic.At(x + tx, y + ty * 224 / 256));
                if (!SaveGti(tall, dir + "/" + name, 0, 0, w, 256, false))
                    return false;
            } else if (!SaveGti(pic, dir + "/" + name, x, y, w, h, false)) {
                return false;
            }
            // The position moves on by the size on the page, not the stored size, so a stretched
            // row still counts as 224.
            x += w;
        }
        y += h;
    }
    return true;
}

bool SelectionPage(const std::string& dir)
{
    Picture pic(kCampaignW, kCampaignH);
    Desk(pic);
    // The page is first built with the Axis book; the Allied one comes later as a single
    // replacement tile.
    CampaignBook(pic, false);
    // The mission list and the outline sheet.
    Paper(pic, {{150, 226}, {336, 222}, {344, 396}, {152, 402}});
    pic.Text(176, 232, 1, "MISSIONS", kCampaignInk);
    Paper(pic, {{350, 86}, {596, 94}, {590, 428}, {344, 420}});
    // The buttons: back at the lower left, OK at the lower right.
    Stamp(pic, {{24, 422}, {83, 411}, {86, 453}, {26, 465}}, "BACK", 55, 438, 0xFF8A2A1Eu);
    Stamp(pic, {{572, 421}, {630, 434}, {627, 476}, {567, 462}}, "OK", 599, 448, 0xFF2A6A2Eu);
    pic.Text(96, 470, 1, "LEFT AND RIGHT, OR THE BOOK: THE OTHER SIDE", 0xFFD8C8A8u);
    // The columns add up to 640 and the rows to 480. Four by four gives tiles 01 to 16, which is
    // why the replacement below is number 17.
    const std::vector<int> cols = {64, 256, 256, 64}, rows = {256, 128, 64, 32};
    if (!SaveTiles(pic, dir, "mission_sel_", cols, rows, 1))
        return false;
    Picture allied = pic;
    // Drawn on a copy after the tiles are saved. The cut at 64, 0 has the place and size of tile
    // 02, so it can be shown in that tile's stead.
    CampaignBook(allied, true);
    if (!SaveGti(allied, dir + "/mission_sel_17.gti", 64, 0, 256, 256, false))
        return false;
    // Highlights.
    Picture glow = Transparent(kCampaignW, kCampaignH);
    // Highlights are drawn alone on empty layers, because Glow treats everything opaque as part of
    // the object; on the finished page it would find no outline to follow.
    CampaignBook(glow, false);
    Picture axisGlow = Glow(glow);
    Picture alliedLayer = Transparent(kCampaignW, kCampaignH);
    CampaignBook(alliedLayer, true);
    Picture alliedGlow = Glow(alliedLayer);
    Picture back = Transparent(kCampaignW, kCampaignH);
    // The corners repeat those of the stamped button above. Move both together, or the highlight
    // no longer lies on its button.
    back.Polygon({{24, 422}, {83, 411}, {86, 453}, {26, 465}}, 0xFF8A2A1Eu);
    Picture ok = Transparent(kCampaignW, kCampaignH);
    ok.Polygon({{572, 421}, {630, 434}, {627, 476}, {567, 462}}, 0xFF2A6A2Eu);
    Picture rows10 = Transparent(kCampaignW, kCampaignH);
    const int rowY[10] = {241, 254, 266, 277, 293, 305, 319, 333, 346, 359};
    // Each row starts two pixels further left than the one above, from 160 down to 142. The cuts
    // below use the same formula and the same rowY entries, so the two must stay in step.
    for (int i = 0; i < 10; ++i)
        rows10.Polygon(Rect(float(160 - 2 * i), float(rowY[i]), 128, 16), 0x90F0D040u);
    // The chain stops at the first failure, and good then keeps the loops below from writing
    // anything more.
    bool good = SaveGti(axisGlow, dir + "/book_hilight_axis.gti", 64, 0, 256, 256, true) &&
                SaveGti(alliedGlow, dir + "/book_hilight_allies.gti", 64, 0, 256, 256, true) &&
                SaveGti(Glow(back), dir + "/back_hilight_s.gti", 23, 409, 64, 64, true) &&
                SaveGti(Glow(ok), dir + "/OK_hilight_s.gti", 567, 416, 64, 64, true) &&
                SaveGti(Glow(ok), dir + "/OK_2_hilight_s.gti", 567, 416, 64, 64, true);
    for (int i = 0; good && i < 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/row%02d.gti", i + 1);
        good = SaveGti(rows10, dir + name, 160 - 2 * i, rowY[i], 128, 16, true);
    }
    // The outline's second sheet, laid over the first.
    Picture sheet = Transparent(kCampaignW + 128, kCampaignH + 128);
    Paper(sheet, {{346, 84}, {600, 90}, {596, 430}, {340, 424}});
    sheet.Text(560, 100, 1, "2", kCampaignInk);
    // Left and top of each piece, with its size in the next table. The pieces join up without
    // gaps: columns at 293 and 549, rows at 0, 256 and 384. They reach to 677 across and 512 down,
    // past the page, which is why the sheet is made 128 larger both ways.
    const int at[6][2] = {{293, 0}, {549, 0}, {293, 256}, {549, 256}, {293, 384}, {549, 384}};
    const int size[6][2] = {{256, 256}, {128, 256}, {256, 128}, {128, 128}, {256, 128}, {128, 128}};
    for (int k = 0; good && k < 6; ++k)
        good = SaveGti(sheet, dir + "/paper2_" + std::to_string(k + 1) + "_s.gti", at[k][0], at[k][1], size[k][0],
                       size[k][1], true);
    return good;
}

// Works like SelectionPage: the whole desk is drawn and cut into tiles, then the highlights, the
// second sheet and the linked photos are saved as separate textures.
bool BriefingPage(const std::string& dir)
{
    Picture pic(kCampaignW, kCampaignH);
    Desk(pic);
    Paper(pic, {{70, 92}, {322, 96}, {318, 418}, {66, 414}});
    Paper(pic, {{334, 212}, {590, 216}, {588, 398}, {332, 394}});
    pic.Text(342, 220, 1, "PRIMARY OBJECTIVES", 0xFF8A1E1Eu);
    pic.Text(342, 290, 1, "SECONDARY OBJECTIVES", 0xFF8A1E1Eu);
    pic.Text(342, 360, 1, "AIRCRAFT", 0xFF8A1E1Eu);
    // The photo corner where the linked pictures show.
    pic.Fill(346, 61, 136, 136, 0xFF1A1410u);
    pic.Text(370, 120, 1, "NO PICTURE", 0xFF6A6050u);
    Stamp(pic, {{86, 424}, {143, 430}, {134, 472}, {76, 463}}, "BACK", 110, 448, 0xFF8A2A1Eu);
    Stamp(pic, {{459, 431}, {516, 421}, {524, 461}, {468, 471}}, "START", 492, 446, 0xFF2A6A2Eu);
    Stamp(pic, {{220, 428}, {404, 424}, {406, 464}, {219, 470}}, "CHANGE AIRCRAFT", 312, 447, 0xFF3A4A6Au);
    // Three columns and two rows give tiles 01 to 06. The second row is 224 high to end at 480,
    // and so takes the stretched path in SaveTiles.
    if (!SaveTiles(pic, dir, "mission_brief_", {256, 256, 128}, {256, 224}, 1))
        return false;
    Picture back = Transparent(kCampaignW, kCampaignH);
    // These three shapes repeat the corners of the buttons stamped above and have to move with
    // them.
    back.Polygon({{86, 424}, {143, 430}, {134, 472}, {76, 463}}, 0xFF8A2A1Eu);
    Picture ok = Transparent(kCampaignW, kCampaignH);
    ok.Polygon({{459, 431}, {516, 421}, {524, 461}, {468, 471}}, 0xFF2A6A2Eu);
    Picture change = Transparent(kCampaignW, kCampaignH);
    change.Polygon({{220, 428}, {404, 424}, {406, 464}, {219, 470}}, 0xFF3A4A6Au);
    const Picture backGlow = Glow(back), okGlow = Glow(ok), changeGlow = Glow(change);
    // The aircraft button is 187 pixels wide, too much for one 128-pixel texture, so its highlight
    // is cut in two: 128 from x = 217 and 64 from x = 345, where the first ends.
    bool good = SaveGti(backGlow, dir + "/back_hilight_b.gti", 78, 416, 64, 64, true) &&
                SaveGti(backGlow, dir + "/back_2_hilight_b.gti", 78, 416, 64, 64, true) &&
                SaveGti(okGlow, dir + "/ok_hilight_b.gti", 460, 416, 64, 64, true) &&
                SaveGti(changeGlow, dir + "/change_hilight_1.gti", 217, 416, 128, 64, true) &&
                SaveGti(changeGlow, dir + "/change_hilight_1_2.gti", 217, 416, 128, 64, true) &&
                SaveGti(changeGlow, dir + "/change_hilight_2.gti", 345, 416, 64, 64, true);
    // Only the height is extended: the lower pieces end at row 512, while the right-hand ones end
    // at 546, well inside 640.
    Picture sheet = Transparent(kCampaignW, kCampaignH + 128);
    Paper(sheet, {{66, 88}, {326, 92}, {322, 422}, {62, 418}});
    sheet.Text(300, 100, 1, "2", kCampaignInk);
    const int at[6][2] = {{34, 0}, {290, 0}, {34, 256}, {290, 256}, {34, 384}, {290, 384}};
    const int size[6][2] = {{256, 256}, {256, 256}, {256, 128}, {256, 128}, {256, 128}, {256, 128}};
    for (int k = 0; good && k < 6; ++k)
        good = SaveGti(sheet, dir + "/paper2_" + std::to_string(k + 1) + "_b.gti", at[k][0], at[k][1], size[k][0],
                       size[k][1], true);
    // The pictures the briefings link to: the rooms and the aircraft.
    struct Photo {
        // Serves as the file name and is also what the briefing texts put in their image links, so
        // renaming a photo means changing those texts too.
        const char* name;
        uint32_t wall, floor;
        const char* caption;
    };
    const Photo photos[] = {{"pic_livingroom", 0xFF8C7458u, 0xFF6A4A2Au, "LIVING ROOM"},
                            {"pic_kitchen", 0xFFC8D0C0u, 0xFF9A9A90u, "KITCHEN"},
                            {"pic_hall", 0xFF9A7A5Au, 0xFF5A3A22u, "HALL"}};
    for (const Photo& p : photos) {
        Picture photo(128, 128);
        // The wall takes rows 0 to 79 and the floor 80 to 127. The caption bar is painted over the
        // lowest 16 rows after the scene, so the order matters.
        photo.Fill(0, 0, 128, 80, p.wall);
        photo.Fill(0, 80, 128, 48, p.floor);
        photo.Fill(20, 30, 30, 50, 0xFF5A3A22u);
        photo.Fill(70, 60, 40, 24, 0xFF7A5A3Au);
        photo.Polygon({{30, 40}, {90, 36}, {98, 40}, {90, 44}, {30, 44}}, 0xFF303838u);
        photo.Fill(0, 112, 128, 16, 0xFF101010u);
        CentredText(photo, 64, 116, 1, p.caption, 0xFFF0F0F0u);
        // Once something has failed, the remaining photos are still drawn but no longer saved, and
        // the failure is what gets returned.
        if (good)
            good = SaveGti(photo, dir + "/" + p.name + ".gti", 0, 0, 128, 128, false);
    }
    return good;
}

} // namespace

bool WriteMissionScreens(const std::string& root)
{
    const std::string selection = root + "/Graphics/Frontend/MissionSelection";
    const std::string briefing = root + "/Graphics/Frontend/MissionBriefing";
    // Both folders are made before any picture is drawn, and a failure at any step skips the rest.
    return MakeFolder(selection) && MakeFolder(briefing) && SelectionPage(selection) && BriefingPage(briefing);
}

} // namespace frontgen
