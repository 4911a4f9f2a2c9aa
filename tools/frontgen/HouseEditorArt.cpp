// The house editor's pictures: its background (a blueprint desk around the
// view's window, with the faces of every button), the highlights of its
// buttons (lit while pressed or on), the shadow marker under a moved
// object and the static noise over the floor map.
#include "ArtKit.h"
#include "MenuArt.h"

#include <cstdint>
#include <string>
#include <vector>

namespace frontgen {
namespace {

constexpr uint32_t kLit = 0xFFF0C060u;
constexpr uint32_t kLitEdge = 0xFFFFF0C0u;
constexpr uint32_t kDim = 0xFF505860u;
constexpr uint32_t kDark = 0xFF202428u;

// A lit rectangle of a button, given in screen pixels, on a picture whose
// top-left lies at (ox, oy) on the screen.
void Button(Picture& pic, int ox, int oy, int x, int y, int w, int h, uint32_t fill)
{
    pic.Polygon(Rect(float(x - ox), float(y - oy), float(w), float(h)), kDark);
    pic.Polygon(Rect(float(x - ox + 2), float(y - oy + 2), float(w - 4), float(h - 4)), fill);
}

// Arrow pointing left or right, centred at (cx, cy).
void Arrow(Picture& pic, float cx, float cy, bool right, uint32_t colour)
{
    const float d = right ? 1.0f : -1.0f;
    pic.Polygon({{cx - 7 * d, cy - 5}, {cx + 1 * d, cy - 5}, {cx + 1 * d, cy - 11}, {cx + 10 * d, cy},
                 {cx + 1 * d, cy + 11}, {cx + 1 * d, cy + 5}, {cx - 7 * d, cy + 5}},
                colour);
}

bool Save(const Picture& pic, const std::string& dir, const std::string& name)
{
    return SaveGti(pic, dir + "/" + name + ".gti", 0, 0, pic.Width(), pic.Height(), true);
}

// The three level buttons, one lit each.
bool LevelButtons(const std::string& dir)
{
    const int ox = 449, oy = 352;
    const int rects[3][4] = {{458, 367, 47, 46}, {506, 367, 49, 46}, {458, 414, 47, 50}};
    const char* marks[3] = {"L", "S", "N"};
    for (int i = 0; i < 3; ++i) {
        Picture pic = Transparent(128, 128);
        const int* r = rects[i];
        Button(pic, ox, oy, r[0], r[1], r[2], r[3], kLit);
        CentredText(pic, r[0] - ox + r[2] / 2, r[1] - oy + r[3] / 2 - 7, 2, marks[i], kDark);
        if (!Save(pic, dir, "housebuttons_" + std::to_string(i + 1)))
            return false;
    }
    return true;
}

bool CameraButtons(const std::string& dir)
{
    // Free camera: a lit lens.
    Picture free = Transparent(64, 64);
    Button(free, 214, 416, 226, 408 + 8, 39, 30, kLit);
    free.Polygon(Ellipse(31.5f, 16.0f, 9, 9), kDark);
    free.Polygon(Ellipse(31.5f, 16.0f, 5, 5), kLitEdge);
    // Turning: one arrow lit each; both dim while the free camera flies.
    Picture right = Transparent(32, 64);
    Button(right, 176, 395, 176, 405, 24, 42, kLit);
    Arrow(right, 12.0f, 31.0f, true, kDark);
    Picture left = Transparent(32, 64);
    Button(left, 143, 395, 151, 405, 23, 42, kLit);
    Arrow(left, 19.5f, 31.0f, false, kDark);
    Picture off = Transparent(64, 32);
    Button(off, 144, 416, 151, 416, 49, 30, kDim);
    Arrow(off, 18.0f, 15.0f, false, kDark);
    Arrow(off, 44.0f, 15.0f, true, kDark);
    if (!Save(free, dir, "cam_free") || !Save(right, dir, "cam_rot_right") || !Save(left, dir, "cam_rot_left") ||
        !Save(off, dir, "cam_rot_off"))
        return false;
    // Tilt and zoom: off, on, and their dim forms while disabled.
    struct Switch {
        const char* name;
        int ox, oy, x, y, w, h;
        bool zoom;
    };
    const Switch switches[2] = {{"cam_tilt_", 24, 352, 40, 406, 38, 45, false},
                                {"cam_zoom_", 84, 352, 98, 406, 36, 45, true}};
    for (const Switch& s : switches)
        for (int n = 1; n <= 4; ++n) {
            const bool on = n % 2 == 0;
            const bool disabled = n > 2;
            Picture pic = Transparent(64, 128);
            Button(pic, s.ox, s.oy, s.x, s.y, s.w, s.h, disabled ? kDim : on ? kLit : 0xFF8A7A50u);
            const float cx = float(s.x - s.ox) + float(s.w) * 0.5f, cy = float(s.y - s.oy) + float(s.h) * 0.5f;
            if (s.zoom) {
                pic.Polygon(Ellipse(cx - 2, cy - 3, on ? 11.0f : 7.0f, on ? 11.0f : 7.0f), kDark);
                pic.Polygon(Ellipse(cx - 2, cy - 3, on ? 8.0f : 4.0f, on ? 8.0f : 4.0f), disabled ? kDim : kLitEdge);
                pic.Polygon({{cx + 4, cy + 5}, {cx + 8, cy + 3}, {cx + 14, cy + 14}, {cx + 10, cy + 16}}, kDark);
            } else {
                const float lift = on ? 9.0f : 0.0f;
                pic.Polygon({{cx - 12, cy + 8}, {cx + 12, cy + 8 - lift}, {cx + 12, cy + 12 - lift}, {cx - 12, cy + 12}},
                            kDark);
                pic.Polygon(Ellipse(cx - 8, cy - 6, 4, 4), kDark);
            }
            if (!Save(pic, dir, s.name + std::to_string(n)))
                return false;
        }
    return true;
}

bool MapButtons(const std::string& dir)
{
    Picture map = Transparent(64, 64);
    Button(map, 576, 183, 581, 186, 31, 37, kLit);
    for (int i = 0; i < 3; ++i)
        map.Polygon(Rect(float(10 + i * 8), 10.0f, 6.0f, 26.0f), i == 1 ? kDark : 0xFF806030u);
    Picture up = Transparent(64, 64);
    Button(up, 576, 130, 581, 133, 31, 52, kLit);
    up.Polygon({{20.5f, 14}, {31, 28}, {10, 28}}, kDark);
    up.Polygon({{20.5f, 30}, {31, 44}, {10, 44}}, kDark);
    Picture down = Transparent(64, 64);
    Button(down, 576, 223, 581, 224, 31, 48, kLit);
    down.Polygon({{10, 10}, {31, 10}, {20.5f, 24}}, kDark);
    down.Polygon({{10, 26}, {31, 26}, {20.5f, 40}}, kDark);
    return Save(map, dir, "map_1") && Save(up, dir, "scroll_1") && Save(down, dir, "scroll_2");
}

// The marker the view projects under a moved object: a ring with a cross,
// white, the projector colours it.
bool Marker(const std::string& dir)
{
    Picture pic = Transparent(64, 64);
    pic.Polygon(Ellipse(32, 32, 30, 30), 0xFFFFFFFFu);
    Picture inner = Transparent(64, 64);
    inner.Polygon(Ellipse(32, 32, 25, 25), 0xFFFFFFFFu);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (inner.At(x, y) >> 24)
                pic.Clear(x, y, 1, 1);
    pic.Polygon(Rect(30, 8, 4, 48), 0xFFFFFFFFu);
    pic.Polygon(Rect(8, 30, 48, 4), 0xFFFFFFFFu);
    return Save(pic, dir, "he_marker");
}

// Eight tiles of grey speckles, mostly clear.
bool Noise(const std::string& dir)
{
    unsigned seed = 4711;
    for (int n = 1; n <= 8; ++n) {
        Picture noise = Transparent(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                seed = seed * 1103515245u + 12345u;
                const uint32_t v = (seed >> 16) & 0xFF;
                noise.Fill(x, y, 1, 1, (v / 4) << 24 | v << 16 | v << 8 | v);
            }
        if (!Save(noise, dir, "noise" + std::to_string(n)))
            return false;
    }
    return true;
}


// The background: twelve tiles in the main menu's layout. The view's
// window stays clear: the house is drawn before the background.
constexpr uint32_t kPaper = 0xFF1C3A62u;
constexpr uint32_t kGrid = 0xFF2A4C78u;
constexpr uint32_t kInk = 0xFFD8E4F0u;
constexpr uint32_t kDesk = 0xFF2A2018u;
constexpr uint32_t kFace = 0xFF8A7A50u;
constexpr uint32_t kFaceEdge = 0xFFC8B888u;

struct Face {
    int x, y, w, h;
    const char* mark;
};
// The buttons' faces, where their areas lie: the camera switches, the
// turning arrows, the free camera, the three object types, load, save,
// new and exit, and the map's column.
const Face kFaces[] = {{40, 406, 38, 45, "T"},  {98, 406, 36, 45, "Z"},   {151, 405, 23, 42, "<"},
                       {175, 405, 25, 42, ">"}, {226, 408, 39, 38, "F"},  {293, 418, 46, 50, "1"},
                       {340, 418, 47, 50, "2"}, {388, 418, 45, 50, "3"},  {458, 367, 47, 46, "L"},
                       {506, 367, 49, 46, "S"}, {458, 414, 47, 50, "N"},  {506, 414, 49, 50, "X"},
                       {581, 133, 31, 52, "+"}, {581, 186, 31, 37, "M"},  {581, 224, 31, 48, "-"}};

void Blueprint(Picture& pic)
{
    pic.Fill(0, 0, 640, 480, kPaper);
    for (int x = 0; x < 640; x += 16)
        pic.Fill(x, 0, 1, 480, kGrid);
    for (int y = 0; y < 480; y += 16)
        pic.Fill(0, y, 640, 1, kGrid);
    // The view's frame, then its window cleared.
    pic.Fill(29, 29, 532, 322, kDark);
    pic.Fill(31, 31, 528, 318, kFaceEdge);
    pic.Clear(35, 35, 520, 310);
    pic.Text(36, 12, 2, "HOUSE EDITOR", kInk);
    // The desk below the view and the map's column beside it.
    pic.Fill(0, 356, 640, 124, kDesk);
    pic.Fill(0, 356, 640, 3, kFaceEdge);
    pic.Fill(572, 120, 48, 164, kDesk);
    pic.Text(44, 372, 1, "CAMERA", kInk);
    pic.Text(293, 392, 1, "OBJECTS", kInk);
    pic.Text(458, 470, 1, "LEVEL", kInk);
    pic.Text(578, 104, 1, "MAP", kInk);
    for (const Face& f : kFaces) {
        pic.Fill(f.x, f.y, f.w, f.h, kDark);
        pic.Fill(f.x + 2, f.y + 2, f.w - 4, f.h - 4, kFace);
        pic.Fill(f.x + 2, f.y + 2, f.w - 4, 2, kFaceEdge);
        CentredText(pic, f.x + f.w / 2, f.y + f.h / 2 - 7, 2, f.mark, kDark);
    }
}

bool Background(const std::string& dir)
{
    Picture pic = Transparent(640, 480);
    Blueprint(pic);
    static const int kRowY[4] = {0, 256, 384, 448}, kRowH[4] = {256, 128, 64, 32};
    for (int k = 0; k < 12; ++k) {
        const int col = k % 3, row = k / 3;
        if (!SaveGti(pic, dir + "/editor_" + std::to_string(k) + ".gti", col * 256, kRowY[row], col < 2 ? 256 : 128,
                     kRowH[row], true))
            return false;
    }
    return true;
}

// The exit button lit, on the level buttons' picture.
bool ExitButton(const std::string& dir)
{
    const int ox = 449, oy = 352;
    Picture pic = Transparent(128, 128);
    Button(pic, ox, oy, 506, 414, 49, 50, kLit);
    CentredText(pic, 506 - ox + 49 / 2, 414 - oy + 50 / 2 - 7, 2, "X", kDark);
    return Save(pic, dir, "housebuttons_4");
}

} // namespace

bool WriteHouseEditorArt(const std::string& root)
{
    const std::string dir = root + "/Graphics/Frontend/HouseEditor";
    return MakeFolder(dir) && Background(dir) && LevelButtons(dir) && ExitButton(dir) && CameraButtons(dir) &&
           MapButtons(dir) && Marker(dir) && Noise(dir) && WriteObjectPanelArt(dir);
}

} // namespace frontgen
