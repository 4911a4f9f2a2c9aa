// The house editor's object type buttons, lit while pressed: furniture (a
// chair), accessory (a table lamp) and toy (a ball), each on its button's
// face as the bar below the view places it.
#include "ArtKit.h"
#include "MenuArt.h"

#include <cstdint>
#include <string>

namespace frontgen {
namespace {

constexpr uint32_t kPanelFace = 0xFFF0C060u;
constexpr uint32_t kPanelFaceEdge = 0xFFFFE8A8u;
constexpr uint32_t kPanelRim = 0xFF202428u;
constexpr uint32_t kPanelInk = 0xFF3A2410u;
constexpr uint32_t kShade = 0xFF7A5020u;
constexpr int kPanelSize = 64;
// The buttons' faces run from the bar's top edge to the screen's foot.
constexpr int kFaceTop = 418, kFaceBottom = 476;

struct TypeButton {
    const char* name;
    int pictureX, pictureY; // the picture's top-left on the screen
    int faceX, faceWidth;
};
const TypeButton kPanelButtons[3] = {
    {"object_type_1", 288, 416, 293, 46},
    {"object_type_2", 338, 416, 340, 47},
    {"object_type_3", 386, 416, 388, 45},
};

// The lit face, with a light top edge; returns its centre in the picture.
Point PanelFace(Picture& pic, const TypeButton& b)
{
    const float x = float(b.faceX - b.pictureX), y = float(kFaceTop - b.pictureY);
    const float w = float(b.faceWidth), h = float(kFaceBottom - kFaceTop);
    pic.Polygon(Rect(x, y, w, h), kPanelRim);
    pic.Polygon(Rect(x + 2, y + 2, w - 4, h - 4), kPanelFace);
    pic.Polygon(Rect(x + 3, y + 3, w - 6, 3), kPanelFaceEdge);
    return {x + w * 0.5f, y + h * 0.5f};
}

void Chair(Picture& pic, Point c)
{
    // Back, seat and two legs, seen from the side.
    pic.Polygon(Rect(c.x - 9, c.y - 17, 4, 22), kPanelInk);
    pic.Polygon(Rect(c.x - 9, c.y + 2, 19, 4), kPanelInk);
    pic.Polygon(Rect(c.x - 9, c.y + 6, 3, 12), kPanelInk);
    pic.Polygon(Rect(c.x + 7, c.y + 6, 3, 12), kPanelInk);
    pic.Polygon(Rect(c.x - 5, c.y - 15, 2, 16), kShade);
}

void PanelLamp(Picture& pic, Point c)
{
    // A shade over a stem on a round foot, with its light below the shade.
    pic.Polygon({{c.x - 6, c.y - 17}, {c.x + 6, c.y - 17}, {c.x + 12, c.y - 3}, {c.x - 12, c.y - 3}}, kPanelInk);
    pic.Polygon({{c.x - 10, c.y - 3}, {c.x + 10, c.y - 3}, {c.x + 15, c.y + 6}, {c.x - 15, c.y + 6}}, kPanelFaceEdge,
                0.6f);
    pic.Polygon(Rect(c.x - 1.5f, c.y - 3, 3, 17), kPanelInk);
    pic.Polygon(Ellipse(c.x, c.y + 16, 9, 3), kPanelInk);
}

void Ball(Picture& pic, Point c)
{
    pic.Polygon(Ellipse(c.x, c.y, 14, 14), kPanelInk);
    pic.Polygon(Ellipse(c.x, c.y, 12, 12), 0xFFC03028u);
    pic.Polygon({{c.x - 12, c.y - 3}, {c.x + 12, c.y - 3}, {c.x + 12, c.y + 3}, {c.x - 12, c.y + 3}}, 0xFFF8F0E0u);
    pic.Polygon(Ellipse(c.x - 5, c.y - 6, 3, 2), 0xFFFFE0D0u);
}

} // namespace

bool WriteObjectPanelArt(const std::string& dir)
{
    void (*const icons[3])(Picture&, Point) = {Chair, PanelLamp, Ball};
    for (int i = 0; i < 3; ++i) {
        Picture pic = Transparent(kPanelSize, kPanelSize);
        icons[i](pic, PanelFace(pic, kPanelButtons[i]));
        if (!SaveGti(pic, dir + "/" + kPanelButtons[i].name + ".gti", 0, 0, kPanelSize, kPanelSize, true))
            return false;
    }
    return true;
}

} // namespace frontgen
