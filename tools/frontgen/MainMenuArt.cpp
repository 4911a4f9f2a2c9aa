// The main menu's room: eight objects that are the menu items, the mask
// that numbers their pixels and the highlight of each.
#include "ArtKit.h"
#include "MenuArt.h"

#include <cstdio>
#include <vector>

namespace frontgen {
namespace {

// Paints the menu's room at 640 x 480, cuts it into twelve tiles, and writes highlight tiles for
// each menu item and one byte mask telling which item covers each pixel. Each entry of kItems has
// a draw function that paints in screen coordinates on a transparent layer of its own. The layer's
// covered pixels go into the mask, the layer is laid over the room, and later its glow is cut into
// the item's tiles. The layers and the label positions are matched to kItems by index alone, so
// their order must agree.
constexpr int kW = 640, kH = 480;
// Mask pixels that belong to no item.
constexpr unsigned char kNothing = 255;

// One piece of an item's highlight: the file's name without folder or extension, and the screen
// rectangle cut from the glow. Glow outside the item's tiles is not saved, so a drawing that is
// moved or enlarged needs its tiles changed too.
struct Tile {
    const char* name;
    int x, y, w, h;
};

struct Item {
    const char* label;
    // The values in kItems run from 0 to 7 and do not follow the table's order. 0 is a real item,
    // so empty pixels need a value of their own, 255.
    unsigned char maskValue;
    std::vector<Tile> tiles;
    void (*draw)(Picture&);
};

// The lamp ends at y 160 and the door starts at 176, so the strip between them stays out of the
// mask. The first tile takes the lamp; the other two share the door, split at y 299.
void Door(Picture& l)
{
    // The exit lamp above the door, then the door with its panels.
    l.Fill(611, 60, 26, 100, 0xFF3A2A1Au);
    l.Fill(614, 64, 20, 30, 0xFF30C050u);
    l.Text(615, 74, 1, "EX", 0xFFFFFFFFu);
    l.Fill(580, 176, 58, 250, 0xFF6B4226u);
    l.Fill(586, 186, 46, 100, 0xFF7C4F2Eu);
    l.Fill(586, 300, 46, 110, 0xFF7C4F2Eu);
    l.Polygon(Ellipse(589, 300, 4, 4), 0xFFE0C060u);
}

void Book(Picture& l)
{
    l.Polygon({{166, 290}, {226, 262}, {282, 292}, {222, 326}}, 0xFF8A1E1Eu);
    l.Polygon({{170, 292}, {224, 268}, {224, 320}, {172, 344}}, 0xFFEFE6CCu);
    l.Polygon({{224, 268}, {278, 294}, {276, 346}, {224, 320}}, 0xFFE8DDBFu);
    for (int i = 0; i < 5; ++i)
        l.Fill(234, 290 + i * 8, 32, 2, 0xFF5A6A8Au);
    l.Polygon({{176, 306}, {214, 290}, {216, 300}, {180, 316}}, 0xFFB03020u);
    l.Polygon({{168, 344}, {224, 320}, {278, 346}, {226, 376}}, 0xFF6A1414u);
}

void Radio(Picture& l)
{
    l.Fill(356, 212, 56, 42, 0xFF4A4038u);
    l.Fill(360, 216, 30, 22, 0xFF202820u);
    l.Fill(362, 222, 26, 2, 0xFF60E080u);
    l.Polygon(Ellipse(400, 226, 6, 6), 0xFFC0B090u);
    l.Polygon(Ellipse(400, 244, 4, 4), 0xFFC0B090u);
    l.Fill(395, 198, 2, 14, 0xFF909090u);
}

void Photo(Picture& l)
{
    l.Fill(140, 128, 120, 120, 0xFF5C3A1Eu);
    l.Fill(148, 136, 104, 104, 0xFFD8C8A0u);
    l.Polygon(Ellipse(200, 172, 18, 22), 0xFF6A5848u);
    l.Polygon({{166, 240}, {172, 206}, {200, 196}, {228, 206}, {234, 240}}, 0xFF4A5A3Au);
    l.Polygon({{180, 160}, {220, 160}, {216, 150}, {184, 150}}, 0xFF3A3020u);
}

void Toolbox(Picture& l)
{
    l.Fill(422, 222, 120, 37, 0xFFB02820u);
    l.Fill(422, 218, 120, 6, 0xFF801810u);
    // The handle is a bar on two posts. The opening between them, x 466 to 498 and y 208 to 218,
    // stays transparent and so belongs to no item in the mask.
    l.Fill(462, 204, 40, 4, 0xFF606060u);
    l.Fill(462, 204, 4, 16, 0xFF606060u);
    l.Fill(498, 204, 4, 16, 0xFF606060u);
    l.Fill(476, 234, 12, 8, 0xFFD0D0D0u);
}

void PaintTable(Picture& l)
{
    l.Fill(309, 330, 184, 14, 0xFF8A6A48u);
    l.Fill(316, 344, 10, 56, 0xFF6A4A30u);
    l.Fill(476, 344, 10, 56, 0xFF6A4A30u);
    // A model aircraft being painted, and brushes.
    l.Polygon({{330, 312}, {430, 306}, {446, 312}, {430, 318}, {330, 318}}, 0xFF5A7A4Au);
    l.Polygon({{372, 308}, {392, 308}, {384, 282}, {378, 282}}, 0xFF5A7A4Au);
    l.Polygon({{372, 318}, {392, 318}, {386, 328}, {378, 328}}, 0xFF5A7A4Au);
    l.Polygon(Ellipse(380, 300, 5, 5), 0xFFC0392Bu);
    l.Fill(452, 296, 4, 34, 0xFFA07040u);
    l.Fill(451, 290, 6, 7, 0xFF303030u);
    // Paint pots on the floor below.
    const uint32_t pots[3] = {0xFFC0392Bu, 0xFF2E6BC0u, 0xFFE0B030u};
    for (int i = 0; i < 3; ++i) {
        // Pots are 28 wide and 36 apart. The last spans x 390 to 418, inside hi_paint_3, which
        // ends at 433; a fourth would reach 454 and lose its highlight there.
        l.Fill(318 + i * 36, 414, 28, 40, 0xFF909090u);
        l.Fill(318 + i * 36, 410, 28, 10, pots[i]);
    }
}

void Blueprint(Picture& l)
{
    l.Fill(268, 128, 248, 56, 0xFF1E4A8Au);
    for (int x = 276; x < 510; x += 16)
        l.Fill(x, 132, 1, 48, 0xFF3A6AAAu);
    l.Fill(290, 140, 80, 2, 0xFFE0F0FFu);
    l.Fill(290, 140, 2, 34, 0xFFE0F0FFu);
    l.Fill(370, 140, 2, 34, 0xFFE0F0FFu);
    l.Fill(290, 172, 200, 2, 0xFFE0F0FFu);
    l.Fill(420, 140, 70, 2, 0xFFE0F0FFu);
    l.Fill(488, 140, 2, 34, 0xFFE0F0FFu);
    // This wall stops at y 154, which leaves an opening above the base line at 172.
    l.Fill(420, 140, 2, 14, 0xFFE0F0FFu);
}

void Projector(Picture& l)
{
    l.Fill(40, 330, 86, 40, 0xFF303438u);
    l.Polygon(Ellipse(58, 304, 24, 24), 0xFF404448u);
    l.Polygon(Ellipse(58, 304, 8, 8), 0xFF909498u);
    l.Polygon(Ellipse(104, 304, 20, 20), 0xFF404448u);
    l.Polygon(Ellipse(104, 304, 6, 6), 0xFF909498u);
    l.Fill(126, 340, 16, 18, 0xFF202428u);
    l.Fill(60, 370, 6, 20, 0xFF202428u);
    l.Fill(100, 370, 6, 20, 0xFF202428u);
}

// In the order of the menu's items.
const Item kItems[] = {
    {"LOG OUT", 6, {{"hi_logout_1", 608, 43, 32, 128}, {"hi_logout_2", 576, 171, 64, 128}, {"hi_logout_3", 576, 299, 64, 128}}, Door},
    {"CAMPAIGN", 2, {{"hi_campaign", 159, 255, 128, 128}}, Book},
    {"MULTIPLAYER", 3, {{"hi_multi", 352, 194, 64, 64}}, Radio},
    {"PILOT", 0, {{"hi_pilot", 136, 124, 128, 128}}, Photo},
    {"OPTIONS", 4, {{"hi_options", 418, 199, 128, 64}}, Toolbox},
    {"PAINT ROOM", 5, {{"hi_paint_1", 305, 274, 128, 128}, {"hi_paint_2", 433, 274, 64, 128}, {"hi_paint_3", 305, 402, 128, 64}}, PaintTable},
    {"HOUSE EDITOR", 1, {{"hi_houseedit_1", 264, 124, 128, 64}, {"hi_houseedit_2", 392, 124, 128, 64}}, Blueprint},
    {"CREDITS", 7, {{"hi_credits", 19, 266, 128, 128}}, Projector},
};

void Room(Picture& pic)
{
    pic.Bands(0, 0, kW, 300, 0xFF6E5A44u, 0xFF8C7458u, 10);
    // Wallpaper stripes.
    for (int x = 10; x < kW; x += 40)
        pic.Polygon(Rect(float(x), 0, 8, 300), 0xFFFFF0D0u, 0.08f);
    // Drawn after the wall and its stripes to cover their lowest 4 rows. The floor starts where
    // this strip ends, at 306, and its 174 rows reach 480 exactly.
    pic.Fill(0, 296, kW, 10, 0xFF4A3424u);
    pic.Bands(0, 306, kW, 174, 0xFF7A5632u, 0xFF4E341Cu, 8);
    for (int y = 320; y < kH; y += 22)
        pic.Fill(0, y, kW, 1, 0xFF3A2614u);
    // A window with evening sky beside the door.
    pic.Fill(300, 14, 140, 100, 0xFF3A2818u);
    pic.Bands(308, 22, 124, 84, 0xFF20305Au, 0xFFD08040u, 8);
    pic.Fill(368, 22, 4, 84, 0xFF3A2818u);
    pic.Fill(308, 62, 124, 4, 0xFF3A2818u);
    // A rug under the paint table.
    pic.Polygon(Ellipse(250, 430, 200, 40), 0xFF6A2A2Au, 0.6f);
    pic.Text(20, 10, 2, "VORLANE WINGBRAWL", 0xFFF4E8C8u);
}

} // namespace

// Stops at the first failure and returns false; files written before it stay on disk.
bool WriteMainMenu(const std::string& root)
{
    const std::string dir = root + "/Graphics/Frontend/MainMenu";
    if (!MakeFolder(dir))
        return false;
    Picture pic(kW, kH);
    Room(pic);
    // One byte per pixel, row by row, 640 x 480 = 307200 bytes. The file gets no header, so its
    // reader has to know the size.
    std::vector<unsigned char> mask(size_t(kW) * kH, kNothing);
    std::vector<Picture> layers;
    for (const Item& item : kItems) {
        Picture layer = Transparent(kW, kH);
        item.draw(layer);
        // An alpha above zero is enough to claim a pixel. The photo's frame at (200, 130), for
        // example, sets mask[130 * 640 + 200] = mask[83400] to 0. Were two drawings to overlap,
        // the later item would own the shared pixels.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (layer.At(x, y) >> 24)
                    mask[size_t(y) * kW + size_t(x)] = item.maskValue;
        Over(pic, layer);
        // Moved only now, because the mask and Over still read the layer. It is kept because the
        // glow has to be made from the object alone, without the room behind it.
        layers.push_back(std::move(layer));
    }
    // Labels under the items help a first visit.
    const int labels[8][2] = {{600, 432}, {224, 384}, {384, 258}, {200, 252}, {482, 264}, {400, 466}, {392, 188}, {82, 396}};
    // Drawn once the mask is filled, so a label is part of the picture but not of its item's area.
    for (int i = 0; i < 8; ++i)
        CentredText(pic, labels[i][0], labels[i][1], 1, kItems[i].label, 0xFFF4E8C8u);
    for (int k = 1; k <= 12; ++k) {
        // Columns of 256, 256 and 128 and the four row heights add up to 640 x 480. k = 6 gives
        // column 2, row 1: the 128 x 128 piece at (512, 256).
        const int col = (k - 1) % 3, row = (k - 1) / 3;
        static const int kRowY[4] = {0, 256, 384, 448}, kRowH[4] = {256, 128, 64, 32};
        if (!SaveGti(pic, dir + "/mainmenu" + std::to_string(k) + ".gti", col * 256, kRowY[row], col < 2 ? 256 : 128,
                     kRowH[row], false))
            return false;
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        const Picture glow = Glow(layers[i]);
        for (const Tile& t : kItems[i].tiles)
            if (!SaveGti(glow, dir + "/" + t.name + ".gti", t.x, t.y, t.w, t.h, true))
                return false;
    }
    const std::string maskPath = dir + "/mainmenu_mask.raw";
    FILE* f = std::fopen(maskPath.c_str(), "wb");
    const bool ok = f && std::fwrite(mask.data(), 1, mask.size(), f) == mask.size();
    // Buffered bytes may fail to reach the disk until the file is closed, so a complete fwrite is
    // not yet proof of success.
    if (f && std::fclose(f) != 0)
        return false;
    if (!ok)
        std::fprintf(stderr, "frontgen: cannot write %s\n", maskPath.c_str());
    return ok;
}

} // namespace frontgen
