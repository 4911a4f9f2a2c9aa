/*
 * Draws the pictures of a model information screen in code (rating blocks and icons, aircraft side
 * views, weapon pictures), writes the texts that go with them, and adds four sample stickers.
 * WriteModelInfo makes one Out for the root folder and passes it through the steps; each drawing
 * function paints a Picture that Out has made, and Out then saves it. Shape and Disc turn unit-box
 * or ellipse figures into pixel polygons, and later polygons cover earlier ones, so the order of
 * drawing calls matters. Steps share Out's success flag: after the first failure the remaining
 * calls do nothing and the result is false.
 */
#include "ModelInfoArt.h"

#include "Aircraft.h"
#include "Picture.h"

#include "ek/render/image/GtTga.h"
#include "platform/sys/Path.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using frontgen::Picture;
using frontgen::Point;

namespace guigen {
namespace {

constexpr uint32_t kInk = 0xFFE8EEF4u;
constexpr uint32_t kShadow = 0xFF0E1620u;

// Packs a float colour as opaque 0xAARRGGBB, with k darkening or lightening it. The clamp comes
// before the cast because converting a float outside the target's range is undefined. The cast
// truncates: 0.5 with k 0.9 gives 114.75, stored as 114.
uint32_t Argb(const EkColorFlt& c, float k = 1.0f)
{
    auto ch = [k](float v) { return uint32_t(std::fmin(255.0f, std::fmax(0.0f, v * k * 255.0f))); };
    return 0xFF000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

// Writes files below one root folder and remembers the first failure, so that callers need no
// check between calls and test Ok() once at the end.
class Out {
public:
    explicit Out(const std::string& root) : m_root(root) {}

    // Path is relative to the root and includes the extension. Draw runs before this returns, so
    // lambdas may capture loop variables by reference. Without alpha nothing is cleared here; the
    // callers that pass false start by painting the full area.
    void Gti(const std::string& path, int w, int h, bool alpha, const std::function<void(Picture&)>& draw)
    {
        if (!m_ok || !Folder(path))
            return;
        Picture pic(w, h);
        if (alpha)
            pic.Clear(0, 0, w, h);
        draw(pic);
        if (!pic.SaveTile(m_root + "/" + path, 0, 0, w, h, alpha))
            Fail(path);
    }
    // A 64 x 64 sticker as the paint room writes it: 32-bit TGA with alpha.
    void Sticker(const std::string& path, const std::function<void(Picture&)>& draw)
    {
        if (!m_ok || !Folder(path))
            return;
        Picture pic(64, 64);
        pic.Clear(0, 0, 64, 64);
        draw(pic);
        GtTga tga;
        // From here on a failure must go through Fail, or Ok() would still report success.
        if (!tga.Create(64, 64, GT_FMT_ARGB8888))
            return Fail(path);
        // The format has 32 bits a pixel, so the image is addressed as words, with row y starting
        // at word y * 64.
        auto* px = reinterpret_cast<uint32_t*>(tga.GetImagePtr(0));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                px[y * 64 + x] = pic.At(x, y);
        if (!tga.Save((m_root + "/" + path).c_str()))
            Fail(path);
    }
    void Text(const std::string& path, const std::string& text)
    {
        if (!m_ok || !Folder(path))
            return;
        // Binary mode keeps the line breaks as a plain \n on Windows too.
        FILE* f = std::fopen((m_root + "/" + path).c_str(), "wb");
        // If the file did not open, f is null and the && skips the write, leaving ok false for the
        // check at the end.
        const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // Buffered data may reach the disk only on closing, so a full disk can show up here after
        // a successful fwrite. Returning at once keeps the message from being printed twice.
        if (f && std::fclose(f) != 0)
            return Fail(path);
        if (!ok)
            Fail(path);
    }
    bool Ok() const { return m_ok; }

private:
    // Creates the folder part of path: "Graphics/Frontend/ModelInfo/speed.gti" gives
    // root/Graphics/Frontend/ModelInfo. Path must contain a slash; without one rfind returns npos
    // and the file name itself would be taken as the folder.
    bool Folder(const std::string& path)
    {
        const std::string dir = m_root + "/" + path.substr(0, path.rfind('/'));
        if (!pl::MakeDirs(dir.c_str()))
            Fail(path);
        // Callers have already tested m_ok, so it is false here only if Fail has just run.
        return m_ok;
    }
    void Fail(const std::string& path)
    {
        std::fprintf(stderr, "modelinfogen: cannot write %s/%s\n", m_root.c_str(), path.c_str());
        m_ok = false;
    }

    std::string m_root;
    bool m_ok = true;
};

// Ends in a slash because names are appended directly. Callers wrap it in std::string first, since
// two char pointers cannot be added.
const char kInfo[] = "Graphics/Frontend/ModelInfo/";

// A polygon given in a unit box, placed at (x, y) scaled by s.
std::vector<Point> Shape(std::initializer_list<Point> unit, float x, float y, float sx, float sy)
{
    // The point order is kept and nothing is clipped to the unit box; SideView uses y 1.05 for its
    // wheel legs. With offset 0 and scale 1 the points are plain pixel coordinates, as in the
    // stickers.
    std::vector<Point> out;
    for (const Point& p : unit)
        out.push_back({x + p.x * sx, y + p.y * sy});
    return out;
}

// An ellipse as a polygon, starting at its rightmost point and going clockwise on screen, as y
// grows downwards. The default 24 steps are 15 degrees apart, and the first point is not repeated
// at the end.
std::vector<Point> Disc(float cx, float cy, float rx, float ry, int steps = 24)
{
    std::vector<Point> out;
    for (int i = 0; i < steps; ++i) {
        const float a = 6.2831853f * float(i) / float(steps);
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return out;
}

// Rating blocks: a bevelled bar, red for one up to green for four.
void Blocks(Out& out)
{
    const uint32_t colours[4] = {0xFFC8462Eu, 0xFFD9912Cu, 0xFFC9C23Au, 0xFF58B048u};
    for (int j = 0; j < 4; ++j)
        out.Gti(std::string(kInfo) + "statsblock" + std::to_string(j + 1) + ".gti", 26, 12, false, [&](Picture& p) {
            p.Fill(0, 0, 26, 12, kShadow);
            // The OR sets one bit in each colour channel, which lightens the channels lacking it
            // and cannot carry into a neighbour: C8462E becomes E8662E. The 24 x 10 area leaves a
            // one-pixel shadow border of the fill below it.
            p.Bands(1, 1, 24, 10, colours[j] | 0x00202020u, colours[j], 5);
            p.Fill(1, 1, 24, 1, 0xFFF0F0E0u);
        });
}

// The four rating icons, each drawn in a box of size n.
void Icon(Picture& p, int kind, float n)
{
    // The radius of 0.47 n keeps the backing disc just inside the box: at n = 16 it is 7.52 around
    // the centre 8. The corners stay transparent.
    p.Polygon(Disc(n * 0.5f, n * 0.5f, n * 0.47f, n * 0.47f), 0xFF24384Cu);
    switch (kind) {
    case 0: // speed: a dial with its needle far over
        p.Polygon(Disc(n * 0.5f, n * 0.55f, n * 0.36f, n * 0.36f), kInk);
        // Repainting the middle in the backing colour leaves a ring 0.08 n wide, about 2.6 pixels
        // at size 32 and 1.3 at 16.
        p.Polygon(Disc(n * 0.5f, n * 0.55f, n * 0.28f, n * 0.28f), 0xFF24384Cu);
        p.Polygon(Shape({{0.46f, 0.58f}, {0.54f, 0.52f}, {0.84f, 0.22f}}, 0, 0, n, n), 0xFFE05A3Au);
        break;
    case 1: // control: a stick with its grip
        p.Polygon(Shape({{0.3f, 0.78f}, {0.7f, 0.78f}, {0.7f, 0.86f}, {0.3f, 0.86f}}, 0, 0, n, n), kInk);
        p.Polygon(Shape({{0.46f, 0.3f}, {0.54f, 0.3f}, {0.56f, 0.8f}, {0.44f, 0.8f}}, 0, 0, n, n), kInk);
        p.Polygon(Disc(n * 0.5f, n * 0.26f, n * 0.11f, n * 0.13f), 0xFFE05A3Au);
        break;
    case 2: // fuel: a can with its spout
        p.Polygon(Shape({{0.28f, 0.3f}, {0.68f, 0.3f}, {0.72f, 0.84f}, {0.26f, 0.84f}}, 0, 0, n, n), 0xFFD9912Cu);
        p.Polygon(Shape({{0.58f, 0.14f}, {0.7f, 0.14f}, {0.66f, 0.3f}, {0.56f, 0.3f}}, 0, 0, n, n), kInk);
        p.Polygon(Shape({{0.34f, 0.4f}, {0.62f, 0.4f}, {0.62f, 0.46f}, {0.34f, 0.46f}}, 0, 0, n, n), kShadow);
        break;
    // Icons passes 3 for this one, but any other value lands here too.
    default: // armour: a shield
        p.Polygon(Shape({{0.22f, 0.2f}, {0.78f, 0.2f}, {0.74f, 0.6f}, {0.5f, 0.86f}, {0.26f, 0.6f}}, 0, 0, n, n),
                  kInk);
        // Covers the right half from the centre line on, leaving a light rim, so the shield looks
        // two-toned.
        p.Polygon(Shape({{0.5f, 0.24f}, {0.72f, 0.24f}, {0.69f, 0.58f}, {0.5f, 0.78f}}, 0, 0, n, n), 0xFF58708Au);
        break;
    }
}

void Icons(Out& out)
{
    // The order must match the cases in Icon: the index is the kind, and the name is only the file
    // name.
    const char* names[4] = {"speed", "control", "fuel", "armor"};
    for (int i = 0; i < 4; ++i) {
        // Icon measures everything in n, so the same code draws both sizes.
        out.Gti(std::string(kInfo) + names[i] + ".gti", 32, 32, true, [&](Picture& p) { Icon(p, i, 32.0f); });
        out.Gti(std::string(kInfo) + names[i] + "_16.gti", 16, 16, true, [&](Picture& p) { Icon(p, i, 16.0f); });
    }
}

// A side view of a demo aircraft over a sky, nose to the left.
void SideView(Picture& p, const housegen::AircraftDef& a, int variant)
{
    // Variant is the aircraft's index in housegen::kAircraft, passed by WriteModelInfo.
    const int w = p.Width(), h = p.Height();
    p.Bands(0, 0, w, h, 0xFF6F9CC8u, 0xFFC9DCEAu, 12);
    p.Polygon(Shape({{0.0f, 0.82f}, {1.0f, 0.78f}, {1.0f, 1.0f}, {0.0f, 1.0f}}, 0, 0, float(w), float(h)),
              0xFF5E7A4Au);
    // The aircraft's unit box. In the 256 x 136 picture it covers x 24 to 232 and y 24 to 88; some
    // parts reach beyond it.
    const float x = 24.0f, y = 24.0f, sx = float(w) - 48.0f, sy = 64.0f;
    // The nose position also places the propeller and spinner below, so they move with it. At a
    // width of 256, 0.05 puts it at x 34.4 and 0.08 at 40.6.
    const float nose = variant == 2 ? 0.05f : 0.08f; // radial engines stand blunter
    // Fuselage, tail fin, tailplane, wing root, canopy, propeller disc.
    p.Polygon(Shape({{nose, 0.36f}, {0.2f, 0.26f}, {0.6f, 0.3f}, {0.97f, 0.44f}, {0.97f, 0.52f}, {0.6f, 0.66f},
                     {0.2f, 0.7f}, {nose, 0.6f}},
                    x, y, sx, sy),
              Argb(a.camoLight));
    // Shares the fuselage's lower edge points from 0.2 to 0.97, so it must follow the fuselage and
    // change with it, or the hull colour would show below the belly.
    p.Polygon(Shape({{0.2f, 0.6f}, {0.6f, 0.58f}, {0.97f, 0.52f}, {0.6f, 0.66f}, {0.2f, 0.7f}}, x, y, sx, sy),
              Argb(a.underside, 0.9f));
    p.Polygon(Shape({{0.82f, 0.38f}, {0.9f, 0.0f}, {0.98f, 0.02f}, {0.97f, 0.44f}}, x, y, sx, sy),
              Argb(a.camoDark));
    p.Polygon(Shape({{0.8f, 0.46f}, {1.0f, 0.44f}, {1.0f, 0.5f}, {0.82f, 0.52f}}, x, y, sx, sy), Argb(a.camoDark, 0.8f));
    p.Polygon(Shape({{0.24f, 0.58f}, {0.52f, 0.56f}, {0.5f, 0.66f}, {0.26f, 0.68f}}, x, y, sx, sy),
              Argb(a.camoDark, 0.9f));
    p.Polygon(Shape({{0.3f, 0.3f}, {0.36f, 0.1f}, {0.5f, 0.08f}, {0.56f, 0.3f}}, x, y, sx, sy), 0xFF8FB4CCu);
    p.Polygon(Shape({{0.38f, 0.28f}, {0.4f, 0.12f}, {0.42f, 0.12f}, {0.41f, 0.28f}}, x, y, sx, sy), kShadow);
    // Half-height 39.7 around y 54.7, so it spans about y 15 to 94, more than the aircraft box.
    // The spinner is drawn after it to stay on top.
    p.Polygon(Disc(x + nose * sx - 2.0f, y + 0.48f * sy, 3.0f, sy * 0.62f), 0xFF303030u, 0.45f);
    p.Polygon(Disc(x + nose * sx, y + 0.48f * sy, 5.0f, 8.0f), 0xFF404040u);
    // The marking on the fuselage.
    p.Polygon(Disc(x + 0.68f * sx, y + 0.48f * sy, 9.0f, 9.0f), 0xFF1A2A6Au);
    // The three discs share a centre and shrink from 9 to 6 to 3, giving rings 3 pixels wide. They
    // must be drawn largest first.
    p.Polygon(Disc(x + 0.68f * sx, y + 0.48f * sy, 6.0f, 6.0f), 0xFFEEEEE0u);
    p.Polygon(Disc(x + 0.68f * sx, y + 0.48f * sy, 3.0f, 3.0f), 0xFFB01E1Eu);
    // The wheels.
    p.Polygon(Shape({{0.3f, 0.66f}, {0.32f, 0.66f}, {0.3f, 1.05f}, {0.28f, 1.05f}}, x, y, sx, sy), kShadow);
    // The wheel's bottom is near y 99, while the ground starts at about 106 to 112 in a picture
    // 136 high, so the aircraft is seen in flight.
    p.Polygon(Disc(x + 0.29f * sx, y + 1.08f * sy, 6.0f, 6.0f), 0xFF202020u);
    // At y 122 the label lies on the ground strip.
    p.Text(8, h - 14, 1, a.type, kInk);
}

// Type becomes the text's file name. The side views are named from AircraftDef::type in a separate
// loop, so the two spellings have to agree for picture and text to share a name.
struct History {
    const char* type;
    const char* text;
};

const History kHistories[] = {
    {"AcHurricane",
     "Hawker Hurricane\n\nThe sturdy fighter that carried most of the weight of the air battles of 1940. Its "
     "fabric-covered rear fuselage could take a great deal of punishment and was quickly patched, and its eight "
     "wing guns made it a steady gun platform.\n\nIn the house the Hurricane is the forgiving choice: it turns "
     "tightly between the chair legs, carries a good load of fuel and shrugs off a stray burst.\n\nTop speed: "
     "modest. Handling: good. Armour: good."},
    {"AcFw190",
     "Focke-Wulf Fw 190\n\nA compact fighter built around a big radial engine, fast in the roll and hard-hitting. "
     "Its wide undercarriage made it easy to handle on rough fields, and its cannon and machine guns were "
     "grouped close to the fuselage.\n\nAcross the living room the Fw 190 is quick and heavily armed, but it "
     "drinks its fuel and needs room to turn.\n\nTop speed: high. Handling: fair. Armour: good."},
    {"AcBf109",
     "Messerschmitt Bf 109\n\nOne of the first modern monoplane fighters, light and fast, with slats on its wings "
     "that opened by themselves at low speed. Pilots loved its climb and cursed its narrow undercarriage.\n\n"
     "Indoors the Bf 109 is nimble and quick to climb over the sofa, but it carries little fuel and little "
     "armour.\n\nTop speed: high. Handling: good. Armour: light."},
    {"ZeDareziz",
     "Dareziz\n\nA one-off racer built in a garden shed from the parts of three other kits, painted in the "
     "brightest red in the tin. Nobody quite knows where its engine came from.\n\nIt is the fastest thing in the "
     "house and the most fragile: one careless pass over the kitchen table and it is matchwood.\n\nTop speed: "
     "very high. Handling: twitchy. Armour: none to speak of."},
};

// File is a name without extension, used for both the picture and the text.
struct Weapon {
    const char* file;
    const char* text;
};

// The position of an entry is the kind passed to WeaponPicture, so reordering this table means
// reordering the cases there. A fifth entry would get the default picture, the bomb.
const Weapon kWeapons[] = {
    {"machine_gun",
     "Machine gun\n\nRifle-calibre guns, usually in pairs or fours in the wings. A high rate of fire and plenty "
     "of rounds, but each hit does little harm: keep the target in the sights."},
    {"cannon_20mm",
     "20 mm cannon\n\nHeavy, slow-firing guns with explosive shells. A few hits bring down any aircraft in the "
     "house; the ammunition box empties quickly."},
    {"rockets",
     "Rockets\n\nUnguided rockets on rails under the wings, fired in pairs. Slow to aim and hard to hit a "
     "turning fighter with, but a fine answer to the toy tanks on the floor."},
    {"bombs",
     "Bombs\n\nSmall bombs hung under the fuselage and dropped one at a time. They fall as the aircraft flew: "
     "lead the target and pull up before the bang."},
};

void WeaponPicture(Picture& p, int kind)
{
    const int w = p.Width(), h = p.Height();
    p.Bands(0, 0, w, h, 0xFF3C4E60u, 0xFF1C2834u, 10);
    // The shapes below use y values around zero, so the y passed to Shape is the middle line of
    // the weapon, not its top.
    const float cx = float(w) * 0.5f, cy = float(h) * 0.5f;
    switch (kind) {
    case 0:
        for (int i = 0; i < 2; ++i) {
            // The two guns lie 28 apart: in a picture 128 high their middle lines are at 50 and
            // 78.
            const float y = cy - 14.0f + 28.0f * float(i);
            p.Polygon(Shape({{0.1f, -0.08f}, {0.55f, -0.08f}, {0.55f, 0.08f}, {0.1f, 0.08f}}, 0, y, float(w), 40.0f),
                      0xFF5A5A58u);
            p.Polygon(Shape({{0.55f, -0.03f}, {0.92f, -0.03f}, {0.92f, 0.03f}, {0.55f, 0.03f}}, 0, y, float(w),
                            40.0f),
                      0xFF2A2A2Au);
        }
        break;
    case 1:
        p.Polygon(Shape({{0.08f, -0.14f}, {0.5f, -0.14f}, {0.5f, 0.14f}, {0.08f, 0.14f}}, 0, cy, float(w), 60.0f),
                  0xFF4A4A46u);
        p.Polygon(Shape({{0.5f, -0.06f}, {0.94f, -0.06f}, {0.94f, 0.06f}, {0.5f, 0.06f}}, 0, cy, float(w), 60.0f),
                  0xFF222222u);
        // The muzzle overlaps the barrel's end and is thicker, 6 pixels either side against 3.6.
        p.Polygon(Shape({{0.9f, -0.1f}, {0.96f, -0.1f}, {0.96f, 0.1f}, {0.9f, 0.1f}}, 0, cy, float(w), 60.0f),
                  0xFF333333u);
        break;
    case 2:
        for (int i = 0; i < 2; ++i) {
            // Middle lines at 46 and 82 in a picture 128 high. The fins reach 8 pixels either way,
            // so the two rockets stay clear of each other.
            const float y = cy - 18.0f + 36.0f * float(i);
            p.Polygon(Shape({{0.15f, -0.1f}, {0.75f, -0.1f}, {0.9f, 0.0f}, {0.75f, 0.1f}, {0.15f, 0.1f}}, 0, y,
                            float(w), 40.0f),
                      0xFFB8B4A8u);
            p.Polygon(Shape({{0.1f, -0.2f}, {0.2f, -0.1f}, {0.2f, 0.1f}, {0.1f, 0.2f}}, 0, y, float(w), 40.0f),
                      0xFFC04030u);
        }
        break;
    default:
        p.Polygon(Disc(cx, cy, 60.0f, 22.0f), 0xFF4E5A3Eu);
        // At width 256 the tail starts at x 184.3, while the body's disc ends at 188, so the
        // overlap leaves no gap between them.
        p.Polygon(Shape({{0.72f, -0.4f}, {0.86f, -0.6f}, {0.86f, 0.6f}, {0.72f, 0.4f}}, 0, cy, float(w), 50.0f),
                  0xFF3E4830u);
        p.Fill(int(cx) - 40, int(cy) - 2, 20, 4, 0xFFD0B040u);
        break;
    }
}

// Sample stickers, each drawn on a transparent 64 x 64 canvas.
void Stickers(Out& out)
{
    const char* dir = "User/Save/Stickers/";
    out.Sticker(std::string(dir) + "skull.tga", [](Picture& p) {
        p.Polygon(Disc(32, 26, 20, 19), 0xFFF2EEE0u);
        p.Polygon(Shape({{20, 36}, {44, 36}, {40, 52}, {24, 52}}, 0, 0, 1, 1), 0xFFF2EEE0u);
        p.Polygon(Disc(24, 27, 6, 7), 0xFF141414u);
        p.Polygon(Disc(40, 27, 6, 7), 0xFF141414u);
        p.Polygon(Shape({{32, 33}, {35, 40}, {29, 40}}, 0, 0, 1, 1), 0xFF141414u);
        // Four dark gaps at x 25, 29, 33 and 37 cut the jaw into teeth; they run from y 44 down to
        // its lower edge at 52.
        for (int i = 0; i < 4; ++i)
            p.Fill(25 + i * 4, 44, 2, 8, 0xFF141414u);
    });
    out.Sticker(std::string(dir) + "star.tga", [](Picture& p) {
        std::vector<Point> star;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, alternating between the outer radius 29 and the inner
            // 12. Starting at minus 90 degrees puts the first tip straight up, at (32, 4).
            const float a = -1.5707963f + 3.1415927f * float(i) / 5.0f, r = i % 2 ? 12.0f : 29.0f;
            star.push_back({32.0f + r * std::cos(a), 33.0f + r * std::sin(a)});
        }
        p.Polygon(Disc(32, 32, 31, 31), 0xFF1E3C8Cu);
        p.Polygon(star, 0xFFF5F0E6u);
    });
    out.Sticker(std::string(dir) + "shark_mouth.tga", [](Picture& p) {
        p.Polygon(Shape({{2, 22}, {62, 14}, {54, 32}, {62, 50}, {2, 42}}, 0, 0, 1, 1), 0xFFB0201Cu);
        for (int i = 0; i < 7; ++i) {
            // Teeth 7 wide at a pitch of 8. The upper tips end at y 29 and the lower ones at 35,
            // which leaves the mouth 6 pixels open.
            const float x = 6.0f + 8.0f * float(i);
            p.Polygon(Shape({{x, 21}, {x + 7, 20}, {x + 3.5f, 29}}, 0, 0, 1, 1), 0xFFF8F8F0u);
            p.Polygon(Shape({{x, 43}, {x + 7, 44}, {x + 3.5f, 35}}, 0, 0, 1, 1), 0xFFF8F8F0u);
        }
        p.Polygon(Disc(54, 12, 5, 5), 0xFF101010u);
    });
    out.Sticker(std::string(dir) + "checker.tga", [](Picture& p) {
        // The 8 x 8 squares of 8 pixels fill the canvas, so nothing of this sticker stays
        // transparent. The top left square is dark.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                p.Fill(x * 8, y * 8, 8, 8, (x + y) % 2 ? 0xFFF0E040u : 0xFF202020u);
    });
}

} // namespace

bool WriteModelInfo(const std::string& root)
{
    Out out(root);
    Blocks(out);
    Icons(out);
    // The index goes along with the definition because SideView picks the nose shape by it.
    for (int i = 0; i < housegen::kAircraftCount; ++i) {
        const housegen::AircraftDef& a = housegen::kAircraft[i];
        out.Gti(std::string(kInfo) + "Aeroplanes/" + a.type + ".gti", 256, 136, false,
                [&](Picture& p) { SideView(p, a, i); });
    }
    for (const History& h : kHistories)
        out.Text(std::string(kInfo) + "Aeroplanes/HistoryTexts/" + h.type + ".txt", h.text);
    for (int i = 0; i < int(sizeof kWeapons / sizeof kWeapons[0]); ++i) {
        out.Gti(std::string(kInfo) + "Weapons/" + kWeapons[i].file + ".gti", 256, 128, false,
                [&](Picture& p) { WeaponPicture(p, i); });
        out.Text(std::string(kInfo) + "Weapons/InfoTexts/" + kWeapons[i].file + ".txt", kWeapons[i].text);
    }
    Stickers(out);
    return out.Ok();
}

} // namespace guigen
