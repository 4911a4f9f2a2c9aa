#include "HudArt.h"

#include "Picture.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using frontgen::Picture;
using frontgen::Point;

namespace hudgen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr uint32_t kInk = 0xFF101418u;
constexpr uint32_t kBrass = 0xFFB89B5Eu;
constexpr uint32_t kFace = 0xFF1E2A30u;
constexpr uint32_t kPaper = 0xFFE8E2CCu;

bool Save(const Picture& pic, const std::string& path, bool alpha)
{
    if (pic.SaveTile(path, 0, 0, pic.Width(), pic.Height(), alpha))
        return true;
    std::fprintf(stderr, "hudgen: cannot write %s\n", path.c_str());
    return false;
}

// A ring between radii r0 and r1 around (cx, cy), from angle a0 to a1
// (0 points left, growing downwards, as the health dial measures).
void Ring(Picture& p, float cx, float cy, float r0, float r1, float a0, float a1, uint32_t argb, int steps = 48)
{
    for (int i = 0; i < steps; ++i) {
        const float s = a0 + (a1 - a0) * float(i) / float(steps);
        const float t = a0 + (a1 - a0) * float(i + 1) / float(steps);
        p.Polygon({{cx - r1 * std::cos(s), cy + r1 * std::sin(s)},
                   {cx - r1 * std::cos(t), cy + r1 * std::sin(t)},
                   {cx - r0 * std::cos(t), cy + r0 * std::sin(t)},
                   {cx - r0 * std::cos(s), cy + r0 * std::sin(s)}},
                  argb);
    }
}

void Disc(Picture& p, float cx, float cy, float r, uint32_t argb)
{
    std::vector<Point> c;
    for (int i = 0; i < 32; ++i) {
        const float a = 2.0f * kPi * float(i) / 32.0f;
        c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    p.Polygon(c, argb);
}

// A dial of the gauges: a round face with ticks over the needle's 225
// degrees and a letter.
bool Dial(const std::string& dir, const char* name, const char* letter, uint32_t accent)
{
    Picture p(64, 64);
    p.Clear(0, 0, 64, 64);
    Disc(p, 32, 32, 31, kBrass);
    Disc(p, 32, 32, 28, kFace);
    for (int i = 0; i <= 10; ++i) {
        // Value v lies at (0.5 - v) * 225 degrees from straight up.
        const float a = (0.5f - float(i) / 10.0f) * 3.926991f;
        const float s = std::sin(a), c = std::cos(a);
        const float r0 = i % 5 == 0 ? 19.0f : 22.0f;
        p.Polygon({{32 - s * r0 - c, 32 - c * r0 + s},
                   {32 - s * 27 - c, 32 - c * 27 + s},
                   {32 - s * 27 + c, 32 - c * 27 - s},
                   {32 - s * r0 + c, 32 - c * r0 - s}},
                  i == 0 ? 0xFFD03020u : kPaper);
    }
    p.Text(29, 40, 1, letter, accent);
    return Save(p, dir + "/" + name + ".gti", true);
}

// The needle: 7 x 28, its point at the top, drawn white so the colour it
// is blitted with tints it.
bool Needle(const std::string& dir)
{
    Picture p(8, 32);
    p.Clear(0, 0, 8, 32);
    p.Polygon({{3.5f, 0}, {6, 20}, {3.5f, 27}, {1, 20}}, 0xFFFFFFFFu);
    p.Polygon({{3.5f, 2}, {4.5f, 18}, {3.5f, 22}, {2.5f, 18}}, 0xFFC8C8C8u);
    return Save(p, dir + "/indicator.gti", true);
}

// Seven-segment digits 0..9 and 0 again (so a rolling 9 shows the 0 that
// follows), 11 pixels a digit, white on clear, in the left 8 columns. The
// strip is 16 wide, clear on the right: a Glide board takes no texture
// narrower than an eighth of its height.
bool Digits(const std::string& dir)
{
    static const unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    constexpr int kStripWidth = 16, kStripHeight = 128;
    Picture p(kStripWidth, kStripHeight);
    p.Clear(0, 0, kStripWidth, kStripHeight);
    for (int k = 0; k <= 10; ++k) {
        const unsigned char s = kSegments[k % 10];
        const int y = k * 11 + 1;
        const uint32_t on = 0xFFFFFFFFu;
        if (s & 0x01) p.Fill(1, y, 5, 1, on);
        if (s & 0x02) p.Fill(5, y, 1, 5, on);
        if (s & 0x04) p.Fill(5, y + 4, 1, 5, on);
        if (s & 0x08) p.Fill(1, y + 8, 5, 1, on);
        if (s & 0x10) p.Fill(1, y + 4, 1, 5, on);
        if (s & 0x20) p.Fill(1, y, 1, 5, on);
        if (s & 0x40) p.Fill(1, y + 4, 5, 1, on);
    }
    return Save(p, dir + "/digits.gti", true);
}

// A weapon frame: the picture's window (52 x 30 at 6, 6) and the counter's
// slot below it.
bool WeaponFrame(const std::string& dir, const char* name, uint32_t trim)
{
    Picture p(64, 56);
    p.Clear(0, 0, 64, 56);
    p.Fill(0, 0, 64, 56, 0xC0181C20u);
    p.Fill(0, 0, 64, 2, trim);
    p.Fill(0, 54, 64, 2, trim);
    p.Fill(0, 0, 2, 56, trim);
    p.Fill(62, 0, 2, 56, trim);
    p.Clear(6, 6, 52, 30);
    p.Fill(14, 39, 36, 13, 0xFF06080Au);
    return Save(p, dir + "/" + name + ".gti", true);
}

// The health dial (a ring in green to red around (64, 64), radii 44..62)
// and the cover drawn over it: the rims, the scale and a clear middle for
// the aircraft's picture.
bool HealthDial(const std::string& dir)
{
    Picture meter(128, 128);
    meter.Clear(0, 0, 128, 128);
    const int steps = 40;
    for (int i = 0; i < steps; ++i) {
        // Full health lies at the far end of the half ring.
        const float f = float(i) / float(steps - 1);
        const uint32_t r = uint32_t(220.0f * (1.0f - f) + 40.0f * f);
        const uint32_t g = uint32_t(40.0f * (1.0f - f) + 200.0f * f);
        const float a0 = -kPi * 0.25f + kPi * float(i) / float(steps);
        const float a1 = -kPi * 0.25f + kPi * float(i + 1) / float(steps);
        Ring(meter, 64, 64, 44, 62, a0, a1, 0xFF000000u | r << 16 | g << 8 | 0x30u, 2);
    }
    if (!Save(meter, dir + "/armour_meter.gti", true))
        return false;

    Picture cover(128, 128);
    cover.Clear(0, 0, 128, 128);
    Ring(cover, 64, 64, 62, 65, -kPi * 0.25f, kPi * 0.75f, kBrass);
    Ring(cover, 64, 64, 41, 44, -kPi * 0.25f, kPi * 0.75f, kBrass);
    for (int i = 0; i <= 10; ++i) {
        const float a = -kPi * 0.25f + kPi * float(i) / 10.0f;
        Ring(cover, 64, 64, 44, i % 5 == 0 ? 54 : 49, a - 0.012f, a + 0.012f, kInk, 1);
    }
    Ring(cover, 64, 64, 0, 41, -kPi, kPi, 0x90101418u);
    cover.Fill(47, 77, 36, 13, 0xFF06080Au);
    return Save(cover, dir + "/armour.gti", true);
}

// The team emblems behind the kills counter: a white star on blue for the
// Allies, a black cross edged white for the Axis.
bool Emblems(const std::string& dir)
{
    Picture star(64, 40);
    star.Clear(0, 0, 64, 40);
    Disc(star, 32, 16, 15, 0xFF203C78u);
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi * 0.5f + kPi * float(i) / 5.0f;
        const float r = i % 2 ? 5.0f : 13.0f;
        points.push_back({32 + r * std::cos(a), 17 + r * std::sin(a)});
    }
    star.Polygon(points, 0xFFFFFFFFu);
    if (!Save(star, dir + "/techstar.gti", true))
        return false;
    Picture cross(64, 40);
    cross.Clear(0, 0, 64, 40);
    cross.Fill(27, 2, 10, 28, 0xFFFFFFFFu);
    cross.Fill(18, 11, 28, 10, 0xFFFFFFFFu);
    cross.Fill(29, 4, 6, 24, 0xFF000000u);
    cross.Fill(20, 13, 24, 6, 0xFF000000u);
    return Save(cross, dir + "/techcross.gti", true);
}

struct AircraftLook {
    const char* type;
    uint32_t body;
    float span;  // wing half span in pixels
    float chord; // wing depth
    bool roundTips;
};

// A top view of each aircraft inside the health dial, nose up.
bool AircraftPictures(const std::string& dir)
{
    const AircraftLook looks[] = {
        {"AcHurricane", 0xFF6B6A3Cu, 20.0f, 9.0f, true},
        {"AcFw190", 0xFF5E6670u, 18.0f, 8.0f, false},
        {"AcBf109", 0xFF6E6E60u, 17.0f, 7.0f, false},
        {"ZeDareziz", 0xFFB0392Bu, 19.0f, 8.0f, true},
    };
    for (const AircraftLook& a : looks) {
        Picture p(44, 56);
        p.Clear(0, 0, 44, 56);
        const float cx = 22.0f;
        // Fuselage, wings, tailplane and the canopy.
        p.Polygon({{cx - 2, 4}, {cx + 2, 4}, {cx + 4, 14}, {cx + 3, 44}, {cx + 1.5f, 52}, {cx - 1.5f, 52},
                   {cx - 3, 44}, {cx - 4, 14}},
                  a.body);
        const float w0 = 17.0f, w1 = w0 + a.chord;
        p.Polygon({{cx - a.span, w0 + (a.roundTips ? 2.0f : 1.0f)}, {cx + a.span, w0 + (a.roundTips ? 2.0f : 1.0f)},
                   {cx + a.span, w1}, {cx - a.span, w1}},
                  a.body);
        p.Polygon({{cx - 8, 45}, {cx + 8, 45}, {cx + 7, 50}, {cx - 7, 50}}, a.body);
        p.Polygon({{cx - 2, 13}, {cx + 2, 13}, {cx + 2, 21}, {cx - 2, 21}}, 0xFF7FA8C0u);
        p.Fill(int(cx - 9), 4, 18, 1, 0xFFD0D0D0u);
        if (!Save(p, dir + "/" + a.type + ".gti", true))
            return false;
    }
    return true;
}

// The nine weapons, each on the 52 x 30 window of a weapon frame, drawn
// light so that the tech level's tint colours them.
bool WeaponPictures(const std::string& dir)
{
    struct Weapon {
        const char* name;
        void (*draw)(Picture&);
    };
    const Weapon weapons[] = {
        {"MGun", [](Picture& p) {
             p.Fill(4, 12, 40, 4, 0xFFD8D8D8u);
             p.Fill(30, 10, 14, 8, 0xFF707070u);
             p.Fill(4, 18, 40, 4, 0xFFD8D8D8u);
             p.Fill(44, 11, 4, 12, 0xFF707070u);
         }},
        {"Rocket", [](Picture& p) {
             p.Polygon({{6, 13}, {38, 13}, {46, 15}, {38, 17}, {6, 17}}, 0xFFD8D8D8u);
             p.Polygon({{6, 13}, {2, 8}, {10, 13}}, 0xFF707070u);
             p.Polygon({{6, 17}, {2, 22}, {10, 17}}, 0xFF707070u);
         }},
        {"Bomb", [](Picture& p) {
             p.Polygon({{10, 10}, {34, 9}, {42, 15}, {34, 21}, {10, 20}, {6, 15}}, 0xFFD8D8D8u);
             p.Fill(2, 9, 6, 13, 0xFF707070u);
         }},
        {"Cannon", [](Picture& p) {
             p.Fill(4, 11, 26, 9, 0xFF707070u);
             p.Fill(30, 13, 18, 5, 0xFFD8D8D8u);
             p.Fill(44, 12, 4, 7, 0xFFD8D8D8u);
         }},
        {"Teslacoil", [](Picture& p) {
             for (int i = 0; i < 5; ++i)
                 p.Fill(18, 6 + i * 4, 16, 2, 0xFFD8D8D8u);
             p.Fill(24, 4, 4, 24, 0xFF707070u);
             p.Polygon({{34, 8}, {44, 4}, {38, 12}, {48, 10}}, 0xFFFFFFFFu);
         }},
        {"ParticleBeam", [](Picture& p) {
             p.Fill(4, 11, 18, 9, 0xFF707070u);
             p.Polygon({{22, 14}, {48, 12}, {48, 18}, {22, 16}}, 0xFFFFFFFFu);
         }},
        {"Missile", [](Picture& p) {
             p.Polygon({{4, 13}, {40, 13}, {48, 15}, {40, 17}, {4, 17}}, 0xFFD8D8D8u);
             p.Polygon({{8, 13}, {4, 6}, {14, 13}}, 0xFF707070u);
             p.Polygon({{8, 17}, {4, 24}, {14, 17}}, 0xFF707070u);
             p.Fill(30, 12, 3, 6, 0xFF707070u);
         }},
        {"ParaMine", [](Picture& p) {
             p.Polygon({{14, 4}, {38, 4}, {34, 10}, {18, 10}}, 0xFFD8D8D8u);
             p.Polygon({{18, 10}, {26, 18}, {34, 10}}, 0xFF707070u);
             p.Fill(21, 18, 10, 9, 0xFFD8D8D8u);
         }},
        {"ABomb", [](Picture& p) {
             p.Polygon({{8, 9}, {36, 8}, {44, 15}, {36, 22}, {8, 21}, {4, 15}}, 0xFFD8D8D8u);
             p.Fill(18, 13, 6, 5, 0xFF707070u);
             p.Fill(26, 13, 2, 5, 0xFF707070u);
         }},
    };
    for (const Weapon& w : weapons) {
        Picture p(52, 30);
        p.Fill(0, 0, 52, 30, 0xFF404A50u);
        w.draw(p);
        if (!Save(p, dir + "/weapon_" + w.name + ".gti", false))
            return false;
    }
    return true;
}

} // namespace

bool WriteHudArt(const std::string& dir)
{
    return Dial(dir, "clock1", "F", 0xFFFFC040u) && Dial(dir, "clock2", "T", 0xFF80D0FFu) && Needle(dir) &&
           Digits(dir) && WeaponFrame(dir, "weapon1", kBrass) && WeaponFrame(dir, "weapon2", 0xFF8A9AA8u) &&
           HealthDial(dir) && Emblems(dir) && AircraftPictures(dir) && WeaponPictures(dir);
}

} // namespace hudgen
