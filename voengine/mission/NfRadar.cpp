/*
 * Draws the round radar display in screen pixels: frame, own marker, sweep, blips, walls and
 * corner marks. Render first stores the display centre, then the heading's cosine and sine and the
 * viewer's floor; the drawing methods read these members, so they must run after that. World
 * offsets go through Map, which turns them so that the viewer's forward direction points up the
 * screen. Every coloured shape ends as triangles built by Vertex, with alpha giving the fades.
 */
#include "voengine/mission/NfRadar.h"

#include "ek/render/device/GtMaterial.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "voengine/mission/NfRadarMotion.h"

#include <cmath>
#include <strings.h>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
// Half the width of a band and of the squares blips are made of.
constexpr float kBandHalfWidth = 2.75f;
constexpr float kBlipHalf = 0.6f;
// The sweep: ten slices of 0.08 rad, each rim corner fainter than the last.
constexpr int kSweepSlices = 10;
constexpr float kSweepSlice = 0.08f;
constexpr float kSweepAlpha = 0.498f;
// Tied to the slice count: ten steps of 0.05 bring the rim from 0.498 down to about nothing, so
// changing either constant alone cuts the tail short or overshoots zero.
constexpr float kSweepFade = 0.05f;
// The ring round an important pickup: eight straight pieces.
constexpr int kRingPieces = 8;
// Pickups of this type mark where players appear; they are not shown.
constexpr const char* kSpawnPickup = "PuSpawn";

struct Rgb {
    float r, g, b;
};
constexpr Rgb kMarker{0.749f, 0.749f, 1.0f};
constexpr Rgb kSweep{0.1216f, 0.5608f, 0.1216f};
constexpr Rgb kOwnTeam{0.247f, 1.0f, 0.247f};
constexpr Rgb kOtherTeam{1.0f, 0.247f, 0.247f};
constexpr Rgb kProjectile{1.0f, 1.0f, 0.0f};
constexpr Rgb kPickup{0.498f, 0.498f, 1.0f};
constexpr Rgb kRing{1.0f, 0.247f, 0.247f};
constexpr Rgb kWall{0.3725f, 1.0f, 0.3725f};
constexpr float kMarkerAlpha = 0.6f;
constexpr float kWallAlpha = 0.498f;

} // namespace

// Gives the fan its lasting colour; Sweep later changes only positions and alpha.
NfRadar::NfRadar()
{
    for (GtVertex& v : m_fan)
        v = Vertex(0.0f, 0.0f, Colour{kSweep.r, kSweep.g, kSweep.b, 0.0f});
}

// Keeps the display near the right edge, at the bottom on screens at least 640 wide and at the top
// on narrower ones. An 800 by 600 screen gives (728, 528), a 512 wide one (440, 70).
EkCoord2d NfRadar::Centre(int width, int height)
{
    return EkCoord2d(float(width - 72), width < 640 ? 70.0f : float(height - 72));
}

// Makes a vertex whose position is already in screen pixels. Each colour channel is stored in two
// fields, so code that alters one later must alter its partner too, as Sweep does with a and aw.
GtVertex NfRadar::Vertex(float x, float y, const Colour& c)
{
    GtVertex v;
    v.hasColor = 1;
    v.hasAlpha = 1;
    v.projected = 1;
    v.x = x;
    v.y = y;
    v.z = 1.0f;
    v.w = 1.0f;
    v.r = v.rw = c.r;
    v.g = v.gw = c.g;
    v.b = v.bw = c.b;
    v.a = v.aw = c.a;
    v.tex1 = v.tex2 = v.tex3 = GtTexCoord{0.0f, 0.0f, 0.0f, 0.0f};
    return v;
}

// Clips the segment to a circle of radius r about the origin, in x and y only, and returns false
// when nothing is left to draw. The ends are overwritten in place. With r = 5, (0,0)-(10,0)
// becomes (0,0)-(5,0).
bool NfRadar::LineCircleIntersect(EkCoord3d* p1, EkCoord3d* p2, float r)
{
    const float rr = r * r;
    const bool inside1 = p1->x * p1->x + p1->y * p1->y <= rr;
    const bool inside2 = p2->x * p2->x + p2->y * p2->y <= rr;
    if (inside1 && inside2)
        return true;
    const float dx = p2->x - p1->x, dy = p2->y - p1->y;
    const float dr2 = dx * dx + dy * dy;
    const float d = p1->x * p2->y - p2->x * p1->y;
    const float disc = rr * dr2 - d * d;
    // Zero means the line just touches the circle, negative that it misses. This also stops a
    // segment of no length outside the circle before the divisions by dr2, and the negated test
    // catches NaN.
    if (!(disc > 0.0f))
        return false;
    const float root = std::sqrt(disc);
    // A level line (dy = 0) must count as positive: a sign of 0 would remove the x term and make
    // both crossings the same point.
    const float sign = dy < 0.0f ? -1.0f : 1.0f;
    const EkCoord3d first((d * dy + sign * dx * root) / dr2, (-d * dx + std::fabs(dy) * root) / dr2, 0.0f);
    const EkCoord3d second((d * dy - sign * dx * root) / dr2, (-d * dx - std::fabs(dy) * root) / dr2, 0.0f);

    // Ranges along x, or along y for an upright segment.
    const bool upright = p1->x == p2->x;
    auto along = [upright](const EkCoord3d& p) { return upright ? p.y : p.x; };
    // Both crossings lie on the segment's own line, so comparing one coordinate is enough to tell
    // whether they fall within it.
    const float lo = std::fmin(along(*p1), along(*p2)), hi = std::fmax(along(*p1), along(*p2));
    if (!inside1 && !inside2) {
        const float clo = std::fmin(along(first), along(second)), chi = std::fmax(along(first), along(second));
        if (hi < clo || lo > chi)
            return false;
        *p1 = first;
        *p2 = second;
        // The ends may come back swapped: (-10,0)-(10,0) with r = 5 becomes (5,0)-(-5,0). Band
        // draws the same two triangles for either order.
        return true;
    }
    // With one end inside, the segment crosses the circle once; the crossing within its range
    // replaces the outside end.
    const float a = along(first);
    const EkCoord3d& on = a >= lo && a <= hi ? first : second;
    if (inside1)
        *p2 = on;
    else
        *p1 = on;
    return true;
}

// Turns a world offset from the viewer into a screen offset, y growing downwards. Facing +z, the
// cosine is 1 and the sine 0, so a point 10 ahead lands at v = -10 before scaling, which is up the
// screen.
EkCoord2d NfRadar::Map(float dx, float dz) const
{
    const float u = dx * m_cos + dz * m_sin;
    const float v = dx * m_sin - dz * m_cos;
    return EkCoord2d(kScale * u, kScale * v);
}

// A blip shows when it shares the viewer's room or lies on the same floor by height; m_floor must
// be set for this frame first.
bool NfRadar::Eligible(const NfRadarScene& scene, const NfRadarBlip& blip) const
{
    return blip.room == scene.room || scene.floors.WhatFloor(blip.pos.y) == m_floor;
}

// Measures the full 3D distance, so height counts here although Map drops it.
bool NfRadar::InRange(const NfRadarScene& scene, const NfRadarBlip& blip) const
{
    return (blip.pos - scene.position).LengthSq() <= kRangeSq;
}

void NfRadar::Square(GtScreen& screen, float x0, float y0, float x1, float y1, const Colour& c) const
{
    const GtVertex a = Vertex(x0, y0, c), b = Vertex(x1, y0, c), d = Vertex(x1, y1, c), e = Vertex(x0, y1, c);
    screen.RenderTriangle(a, b, d);
    screen.RenderTriangle(a, d, e);
}

void NfRadar::Dot(GtScreen& screen, float x, float y, const Colour& c) const
{
    Square(screen, x - kBlipHalf, y - kBlipHalf, x + kBlipHalf, y + kBlipHalf, c);
}

// Draws a line as two triangles, each with the full colour along the line and a clear third corner
// 2.75 pixels off it. One lies on each side, at opposite ends, so the band fades outwards.
void NfRadar::Band(GtScreen& screen, EkCoord2d p1, EkCoord2d p2, const Colour& c) const
{
    float nx = p1.y - p2.y, ny = p2.x - p1.x;
    const float length = std::sqrt(nx * nx + ny * ny);
    // A segment of no length has no direction to set the width across, and a NaN length fails the
    // first test.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    if (length != 1.0f) {
        nx /= length;
        ny /= length;
    }
    nx *= kBandHalfWidth;
    ny *= kBandHalfWidth;
    const Colour clear{0.0f, 0.0f, 0.0f, 0.0f};
    const GtVertex a = Vertex(p1.x, p1.y, c), b = Vertex(p2.x, p2.y, c);
    screen.RenderTriangle(a, b, Vertex(p1.x - nx, p1.y - ny, clear));
    screen.RenderTriangle(a, Vertex(p2.x + nx, p2.y + ny, clear), b);
}

// Draws the wedge slice by slice, 0.8 rad in all, reusing the three fan vertices. Angle 0 points
// down the screen and grows anticlockwise. The bright edge is at sweep and the tail at larger
// angles, so the tail trails only while sweep decreases.
void NfRadar::Sweep(GtScreen& screen, float sweep)
{
    GtVertex& centre = m_fan[0];
    centre.x = m_centre.x;
    centre.y = m_centre.y;
    for (int i = 0; i < kSweepSlices; ++i) {
        for (int k = 0; k < 2; ++k) {
            const float angle = sweep + kSweepSlice * float(i + k);
            GtVertex& rim = m_fan[1 + k];
            rim.x = m_centre.x + kSweepRadius * std::sin(angle);
            rim.y = m_centre.y + kSweepRadius * std::cos(angle);
            rim.a = rim.aw = kSweepAlpha - kSweepFade * float(i + k);
        }
        // The hub takes the mean of its two rim corners, so it fades along with the slice.
        centre.a = centre.aw = 0.5f * (m_fan[1].a + m_fan[2].a);
        screen.RenderTriangle(m_fan[0], m_fan[1], m_fan[2]);
    }
}

void NfRadar::Vehicles(GtScreen& screen, const NfRadarScene& scene) const
{
    for (int i = 0; i < scene.vehicles.count; ++i) {
        const NfRadarBlip& blip = scene.vehicles.items[i];
        if (!Eligible(scene, blip) || !InRange(scene, blip))
            continue;
        const EkCoord2d at = Map(blip.pos.x - scene.position.x, blip.pos.z - scene.position.z);
        // The blip's angle as the sweep counts it; brightest just after the
        // sweep has passed, faded to half over one turn.
        float phase = std::fmod(scene.sweep - std::atan2(at.x, at.y), kTwoPi);
        // fmod keeps the sign of its first argument; this brings a negative phase into one turn,
        // as the alpha below expects.
        if (phase < 0.0f)
            phase += kTwoPi;
        const Rgb& rgb = blip.team == scene.team ? kOwnTeam : kOtherTeam;
        // Alpha runs from 0.5 at phase 0 towards 1 at a full turn; half a turn gives 0.75.
        const Colour c{rgb.r, rgb.g, rgb.b, 0.5f + phase / (4.0f * kPi)};
        const float x = m_centre.x + at.x, y = m_centre.y + at.y;
        // Four dots of 1.2 pixels, set 1 pixel apart, overlap into one solid square of 2.2 pixels,
        // so vehicles stand out from the single dots of projectiles and pickups.
        Dot(screen, x, y, c);
        Dot(screen, x + 1.0f, y, c);
        Dot(screen, x + 1.0f, y + 1.0f, c);
        Dot(screen, x, y + 1.0f, c);
    }
}

void NfRadar::Projectiles(GtScreen& screen, const NfRadarScene& scene) const
{
    const Colour c{kProjectile.r, kProjectile.g, kProjectile.b, 1.0f};
    for (int i = 0; i < scene.projectiles.count; ++i) {
        const NfRadarBlip& blip = scene.projectiles.items[i];
        if (!Eligible(scene, blip) || !InRange(scene, blip))
            continue;
        const EkCoord2d at = Map(blip.pos.x - scene.position.x, blip.pos.z - scene.position.z);
        Dot(screen, m_centre.x + at.x, m_centre.y + at.y, c);
    }
}

void NfRadar::Pickups(GtScreen& screen, const NfRadarScene& scene) const
{
    const Colour dot{kPickup.r, kPickup.g, kPickup.b, 1.0f};
    // The ring fades as it grows: its alpha reaches 0 when the pulse gets to kPulseHigh.
    const Colour ring{kRing.r, kRing.g, kRing.b, (NfRadarMotion::kPulseHigh - scene.pulse) / 6.5f};
    for (int i = 0; i < scene.pickups.count; ++i) {
        const NfRadarBlip& blip = scene.pickups.items[i];
        // Type names are matched as the type database finds them, ignoring
        // case.
        if (blip.type && strcasecmp(blip.type, kSpawnPickup) == 0)
            continue;
        if (!Eligible(scene, blip) || !InRange(scene, blip))
            continue;
        const EkCoord2d at = Map(blip.pos.x - scene.position.x, blip.pos.z - scene.position.z);
        const float x = m_centre.x + at.x, y = m_centre.y + at.y;
        Dot(screen, x, y, dot);
        if (!blip.important)
            continue;
        // Starts at angle 0, below the dot, so that the first piece joins the last, which ends at
        // a full turn.
        EkCoord2d from(x, y + scene.pulse);
        for (int k = 1; k <= kRingPieces; ++k) {
            const float a = kTwoPi * float(k) / float(kRingPieces);
            const EkCoord2d to(x + scene.pulse * std::sin(a), y + scene.pulse * std::cos(a));
            Band(screen, from, to, ring);
            from = to;
        }
    }
}

void NfRadar::Walls(GtScreen& screen, const NfRadarScene& scene) const
{
    if (!scene.walls)
        return;
    const Colour c{kWall.r, kWall.g, kWall.b, kWallAlpha};
    for (int i = 0; i < scene.lineCount; ++i) {
        // Each wall line takes four floats: x and z of one end, then x and z of the other.
        const float* line = scene.walls + 4 * i;
        const EkCoord2d a = Map(line[0] - scene.position.x, line[1] - scene.position.z);
        const EkCoord2d b = Map(line[2] - scene.position.x, line[3] - scene.position.z);
        EkCoord3d p1(a.x, a.y, 0.0f), p2(b.x, b.y, 0.0f);
        // Clipping comes after Map, so kWallRadius is in screen pixels and the coordinates are
        // still relative to the display centre.
        if (!LineCircleIntersect(&p1, &p2, kWallRadius))
            continue;
        Band(screen, EkCoord2d(m_centre.x + p1.x, m_centre.y + p1.y), EkCoord2d(m_centre.x + p2.x, m_centre.y + p2.y),
             c);
    }
}

void NfRadar::Frame(GtScreen& screen, const NfRadarArt& art) const
{
    if (!art.frame)
        return;
    // The picture holds the left half; the right is its mirror image.
    screen.Blit(art.frame, m_centre.x - 64.0f, m_centre.y - 64.0f);
    screen.BlitStretch(art.frame, m_centre.x, m_centre.y - 64.0f, 64.0f, 128.0f, 64.0f, 0.0f, 0.0f, 128.0f);
}

void NfRadar::CornerMarks(GtScreen& screen, const NfRadarArt& art) const
{
    // Both pictures are needed; with either missing no corner is marked.
    if (!art.thing1 || !art.thing2)
        return;
    const float left = m_centre.x - 48.0f, right = m_centre.x + 17.0f;
    const float top = m_centre.y - 49.0f, bottom = m_centre.y + 28.0f;
    screen.Blit(art.thing1, left, top);
    screen.BlitStretch(art.thing1, right, top, 32.0f, 32.0f, 32.0f, 0.0f, 0.0f, 32.0f);
    screen.Blit(art.thing2, left, bottom);
    screen.BlitStretch(art.thing2, right, bottom, 32.0f, 32.0f, 32.0f, 0.0f, 0.0f, 32.0f);
}

// Draws one frame of the radar, or nothing when the scene has no camera room. The centre must be
// set first, as even the frame picture is placed from it.
void NfRadar::Render(GtScreen& screen, const NfRadarScene& scene, const NfRadarArt& art)
{
    if (!scene.cameraRoom)
        return;
    m_centre = Centre(screen.width, screen.height);
    Frame(screen, art);

    GtMaterial material;
    // Gouraud shading spreads the corner colours over a triangle and blending makes their alpha
    // count; the fades of Sweep and Band need both.
    material.gouraud = 1;
    material.alpha = GT_ALPHA_BLEND;
    screen.SetRenderState(GT_RS_ZWRITE);
    screen.SetMaterial(material);

    Square(screen, m_centre.x - 2.0f, m_centre.y - 2.0f, m_centre.x + 2.0f, m_centre.y + 2.0f,
           Colour{kMarker.r, kMarker.g, kMarker.b, kMarkerAlpha});
    Sweep(screen, scene.sweep);

    // The minus sign makes Map turn against the viewer's heading. Facing +x gives -90 degrees,
    // cosine 0 and sine -1, so an offset of +x maps to negative v, straight up.
    const float heading = -std::atan2(scene.forward.x, scene.forward.z);
    m_cos = std::cos(heading);
    m_sin = std::sin(heading);
    // Worked out once per frame, before the blip methods, whose Eligible test compares against it.
    m_floor = scene.floors.WhatFloor(scene.position.y);
    Vehicles(screen, scene);
    Projectiles(screen, scene);
    Pickups(screen, scene);
    Walls(screen, scene);
    CornerMarks(screen, art);
}
