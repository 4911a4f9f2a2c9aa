// The paint room: a workbench seen from above with the canvas frame, the
// preview, the aircraft diagram with its three sticker lamps, the tool and
// file buttons and the model window; the highlight of every button; and
// the grey squares shown behind transparent texels.
#include "ArtKit.h"
#include "MenuArt.h"

#include <algorithm>
#include <string>
#include <vector>

namespace frontgen {
namespace {

// Paints the paint room's screen at 640 x 480 and writes it as tiles, together with a highlight
// picture for each button and a checkered square. Bench lays down the wood, boards and frames
// first; then each entry of kButtons draws its face on a transparent layer, which is laid over the
// bench and kept. After the tiles are saved, the glow of each kept layer is cropped at the place
// where the screen draws that highlight. The positions in kButtons and the boards in Bench are
// separate numbers that have to fit each other.
constexpr int kPaintW = 640, kPaintH = 480;
constexpr uint32_t kPaintInk = 0xFFF4E8C8u;
constexpr uint32_t kButtonFace = 0xFF5A6470u;
constexpr uint32_t kButtonEdge = 0xFF2A3038u;
constexpr uint32_t kIcon = 0xFFF0F0E8u;

// A button of the screen with the highlight that shows while it is chosen
// or held: the button's rectangle, the highlight's corner, and a drawing of
// its face.
struct PaintButton {
    // File name in the pieces folder, without its extension.
    const char* highlight;
    int hx, hy;  // where the screen draws the highlight
    // Besides placing the face, the rectangle sets the size of the highlight's crop, so it must
    // cover what the face function really paints.
    int x, y, w, h;
    // All faces share this signature so that one loop can draw them; those with a fixed size leave
    // w and h unnamed and ignore them.
    void (*face)(Picture&, int x, int y, int w, int h);
    const char* label;
};

// Has to be the first thing a face draws, since it fills the whole rectangle. It leaves a rim of 2
// pixels and a lighter line along the top, inside the rim.
void Frame(Picture& p, int x, int y, int w, int h)
{
    p.Fill(x, y, w, h, kButtonEdge);
    p.Fill(x + 2, y + 2, w - 4, h - 4, kButtonFace);
    p.Fill(x + 2, y + 2, w - 4, 2, 0xFF7A8490u);
}

void Labelled(Picture& p, int x, int y, int w, int h, const char* label)
{
    Frame(p, x, y, w, h);
    // The halves are whole numbers: on a button 33 wide the text is centred at x + 16.
    CentredText(p, x + w / 2, y + h / 2 - 4, 1, label, kIcon);
}

void Pen(Picture& p, int x, int y, int, int)
{
    // The tool faces are always 33 x 33, whatever the table says, so their rows in kButtons must
    // keep that size.
    Frame(p, x, y, 33, 33);
    p.Polygon({{float(x + 8), float(y + 26)}, {float(x + 22), float(y + 8)}, {float(x + 26), float(y + 12)},
               {float(x + 12), float(y + 28)}},
              kIcon);
    p.Polygon({{float(x + 6), float(y + 29)}, {float(x + 8), float(y + 24)}, {float(x + 11), float(y + 27)}}, 0xFF202020u);
}
void Line(Picture& p, int x, int y, int, int)
{
    Frame(p, x, y, 33, 33);
    // Twenty overlapping 2 x 2 blocks climb from (7, 26) to (26, 7) within the button, which joins
    // them into an unbroken diagonal.
    for (int i = 0; i < 20; ++i)
        p.Fill(x + 7 + i, y + 26 - i, 2, 2, kIcon);
}
void Fill(Picture& p, int x, int y, int, int)
{
    Frame(p, x, y, 33, 33);
    p.Polygon({{float(x + 8), float(y + 14)}, {float(x + 18), float(y + 6)}, {float(x + 27), float(y + 16)},
               {float(x + 17), float(y + 25)}},
              kIcon);
    p.Polygon(Ellipse(float(x + 25), float(y + 25), 3, 4), 0xFF40A0E0u);
}
void Eraser(Picture& p, int x, int y, int, int)
{
    Frame(p, x, y, 33, 33);
    p.Polygon({{float(x + 6), float(y + 20)}, {float(x + 18), float(y + 8)}, {float(x + 27), float(y + 17)},
               {float(x + 15), float(y + 29)}},
              0xFFE89090u);
    // Shares the corners (6, 20) and (15, 29) with the shape before it, so it recolours just that
    // shape's lower left end.
    p.Polygon({{float(x + 6), float(y + 20)}, {float(x + 11), float(y + 15)}, {float(x + 20), float(y + 24)},
               {float(x + 15), float(y + 29)}},
              kIcon);
}
void Circle(Picture& p, int x, int y, int, int)
{
    Frame(p, x, y, 33, 33);
    p.Polygon(Ellipse(float(x + 16.5f), float(y + 16.5f), 10, 10), kIcon);
    // The hole is painted in the button's face colour rather than cleared, which leaves a ring 2.5
    // wide. It blends in only while Frame uses the same colour.
    p.Polygon(Ellipse(float(x + 16.5f), float(y + 16.5f), 7.5f, 7.5f), kButtonFace);
}
void Square(Picture& p, int x, int y, int, int)
{
    Frame(p, x, y, 33, 33);
    p.Fill(x + 7, y + 7, 19, 19, kIcon);
    // Painted over in the face colour like the circle's middle; 19 against 13 leaves an outline 3
    // wide.
    p.Fill(x + 10, y + 10, 13, 13, kButtonFace);
}
void Undo(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "UNDO"); }
void Clear(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "CLR"); }
void PaintPlace(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "PLACE"); }
void Edit(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "EDIT"); }
void Delete(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "DEL"); }
void View(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "VIEW"); }
void Model(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "PLANE"); }
void Camo(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "CAMO"); }
void Load(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "LOAD"); }
void PaintSave(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "SAVE"); }
void Exit(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "EXIT"); }
void Slot1(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "1"); }
void Slot2(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "2"); }
void Slot3(Picture& p, int x, int y, int w, int h) { Labelled(p, x, y, w, h, "3"); }
// Draws no Frame, so the layer holds only the round lamp and the highlight follows that shape
// instead of a square. At 12 x 12 the radii are 6 and 3.6.
void Lamp(Picture& p, int x, int y, int w, int h)
{
    p.Polygon(Ellipse(float(x) + w * 0.5f, float(y) + h * 0.5f, w * 0.5f, h * 0.5f), 0xFF505A30u);
    p.Polygon(Ellipse(float(x) + w * 0.5f, float(y) + h * 0.5f, w * 0.3f, h * 0.3f), 0xFFB0C060u);
}

// The buttons in the screen's coordinates (see the paint room's tables).
const PaintButton kButtons[] = {
    {"pr_tool_1_pen", 485, 17, 501, 32, 33, 33, Pen, nullptr},
    {"pr_tool_2_line", 518, 17, 534, 32, 33, 33, Line, nullptr},
    {"pr_tool_3_fill", 548, 17, 567, 32, 33, 33, Fill, nullptr},
    {"pr_tool_4_zoom", 485, 41, 501, 65, 33, 33, Eraser, nullptr},
    {"pr_tool_5_circle", 518, 41, 534, 65, 33, 33, Circle, nullptr},
    {"pr_tool_6_square", 548, 41, 567, 65, 33, 33, Square, nullptr},
    {"pr_undo", 485, 98, 503, 106, 46, 48, Undo, nullptr},
    {"pr_clear", 534, 98, 549, 106, 46, 48, Clear, nullptr},
    {"pr_place", 20, 276, 38, 290, 46, 32, PaintPlace, nullptr},
    {"pr_edit", 67, 276, 84, 290, 46, 32, Edit, nullptr},
    {"pr_delete", 20, 303, 38, 322, 46, 32, Delete, nullptr},
    {"pr_view", 67, 303, 84, 322, 46, 32, View, nullptr},
    {"pr_model", 20, 407, 38, 419, 46, 32, Model, nullptr},
    {"pr_camo", 67, 407, 84, 419, 46, 32, Camo, nullptr},
    {"pr_load", 483, 279, 503, 282, 94, 45, Load, nullptr},
    {"pr_save", 483, 326, 503, 327, 94, 45, PaintSave, nullptr},
    {"pr_exit", 483, 401, 503, 404, 94, 45, Exit, nullptr},
    {"pr_slot_1", 11, 111, 36, 124, 33, 34, Slot1, nullptr},
    {"pr_slot_2", 46, 111, 69, 124, 33, 34, Slot2, nullptr},
    {"pr_slot_3", 74, 111, 102, 124, 33, 34, Slot3, nullptr},
    {"pr_light_1", 49, 195, 53, 199, 12, 12, Lamp, nullptr},
    {"pr_light_2", 77, 195, 81, 199, 12, 12, Lamp, nullptr},
    {"pr_light_3", 78, 251, 82, 255, 12, 12, Lamp, nullptr},
};

// The smallest power of two from 8 that holds n.
int Side(int n)
{
    // 53 gives 64, 64 stays 64 and 65 gives 128; zero or a negative number gives 8.
    int s = 8;
    while (s < n)
        s *= 2;
    return s;
}

void Bench(Picture& pic)
{
    // Wood of the bench in planks.
    pic.Bands(0, 0, kPaintW, kPaintH, 0xFF6A4A2Cu, 0xFF4A301Au, 12);
    for (int y = 0; y < kPaintH; y += 48)
        pic.Fill(0, y, kPaintW, 2, 0xFF3A2412u);
    // The canvas's frame and the preview's.
    pic.Fill(180, 27, 272, 272, 0xFF2A1E12u);
    // Inset by 4 on each side of the dark rectangle before it. The preview, the palette and the
    // model window get their borders the same way, so change both rectangles of a pair together.
    pic.Fill(184, 31, 264, 264, 0xFFB8A888u);
    pic.Fill(47, 25, 76, 76, 0xFF2A1E12u);
    pic.Fill(51, 29, 68, 68, 0xFFB8A888u);
    pic.Text(60, 8, 1, "PREVIEW", kPaintInk);
    pic.Text(270, 8, 2, "STICKER", kPaintInk);
    // The tool board and the palette's frame.
    pic.Fill(493, 12, 115, 150, 0xFF3A2A1Au);
    pic.Fill(500, 162, 96, 92, 0xFF2A1E12u);
    pic.Fill(504, 166, 88, 84, 0xFF1A140Cu);
    pic.Text(520, 256, 1, "PALETTE", kPaintInk);
    // The aircraft diagram: the three sticker places and their lamps.
    pic.Fill(8, 104, 136, 164, 0xFF3A2A1Au);
    pic.Text(20, 164, 1, "STICKERS", kPaintInk);
    // Mirrored about x = 75: every corner has a partner whose x adds up to 150 with its own, such
    // as 20 and 130 at the wing tips.
    pic.Polygon({{70, 180}, {80, 180}, {82, 200}, {130, 214}, {130, 222}, {82, 222}, {80, 250}, {92, 256}, {92, 262},
                 {58, 262}, {58, 256}, {70, 250}, {68, 222}, {20, 222}, {20, 214}, {68, 200}},
                0xFF8A9AA8u);
    // The model window.
    pic.Fill(182, 331, 268, 122, 0xFF2A1E12u);
    pic.Fill(186, 335, 260, 114, 0xFF101820u);
    pic.Text(190, 304, 2, "YOUR AIRCRAFT", kPaintInk);
    pic.Text(16, 460, 1, "F1-F6 TOOLS  Z UNDO  P PLACE  E EDIT  S SAVE  L LOAD", kPaintInk);
}

} // namespace

bool WritePaintRoom(const std::string& root)
{
    const std::string dir = root + "/Graphics/Frontend/PaintRoom";
    // The main folder comes first because the other two lie inside it.
    if (!MakeFolder(dir) || !MakeFolder(dir + "/pieces") || !MakeFolder(dir + "/misc"))
        return false;
    Picture pic(kPaintW, kPaintH);
    Bench(pic);
    std::vector<Picture> layers;
    for (const PaintButton& b : kButtons) {
        // A layer for each button keeps its glow free of the bench and of the neighbouring
        // buttons.
        Picture layer = Transparent(kPaintW, kPaintH);
        b.face(layer, b.x, b.y, b.w, b.h);
        Over(pic, layer);
        layers.push_back(std::move(layer));
    }
    static const int kRowY[4] = {0, 256, 384, 448}, kRowH[4] = {256, 128, 64, 32};
    for (int k = 1; k <= 12; ++k) {
        // k = 12 gives column 2, row 3: the 128 x 32 piece at (512, 448), the screen's bottom
        // right corner.
        const int col = (k - 1) % 3, row = (k - 1) / 3;
        if (!SaveGti(pic, dir + "/paintroom" + std::to_string(k) + ".gti", col * 256, kRowY[row], col < 2 ? 256 : 128,
                     kRowH[row], false))
            return false;
    }
    // The thirteenth piece is loaded with the others but not drawn: a strip
    // of the bench.
    if (!SaveGti(pic, dir + "/paintroom13.gti", 0, 448, 32, 32, false))
        return false;
    for (size_t i = 0; i < layers.size(); ++i) {
        const PaintButton& b = kButtons[i];
        const Picture glow = Glow(layers[i]);
        // The crop runs from the highlight's corner to 4 pixels past the button's right and bottom
        // edges, then grows to a power of two. For the pen, 501 + 33 + 4 - 485 = 53 gives a width
        // of 64. Undo's 68 grows to 128 and reaches across the button beside it, which does no
        // harm because this glow holds one button only.
        const int w = Side(b.x + b.w + 4 - b.hx), h = Side(b.y + b.h + 4 - b.hy);
        // The limit keeps the crop inside the picture. pr_clear needs 65, which grows to 128, but
        // only 640 - 534 = 106 columns remain, so its piece is 106 wide.
        if (!SaveGti(glow, dir + "/pieces/" + b.highlight + ".gti", b.hx, b.hy, std::min(w, kPaintW - b.hx),
                     std::min(h, kPaintH - b.hy), true))
            return false;
    }
    Picture squares(256, 256);
    // Squares of 16 pixels: (0, 0) sums to 0 and is light, (16, 0) sums to 1 and is dark, (16, 16)
    // sums to 2 and is light again. Sixteen squares a side is an even number, so the pattern
    // continues without a seam when the picture is repeated.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            squares.Fill(x, y, 1, 1, ((x / 16 + y / 16) & 1) ? 0xFF9A9A9Au : 0xFFC8C8C8u);
    return SaveGti(squares, dir + "/misc/greysquares.gti", 0, 0, 256, 256, false);
}

} // namespace frontgen
