#pragma once
#include "ek/render/device/GtVertex.h"
#include "ek/scene/math/EkCoord2d.h"
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/mission/NfRadarScene.h"

class GtScreen;

// The radar: a round heading-up scope in a corner of the screen showing the
// player's surroundings within 24 world units on the player's floor: the
// turning sweep, the walls of the camera's room, other vehicles (own team
// green, others red, brightest just after the sweep passed them),
// projectiles, pickups (important ones with a pulsing ring) and the
// player's own marker. The mission gathers an NfRadarScene each frame and
// hands it to Render; nothing is allocated while drawing.
class NfRadar {
public:
    static constexpr float kScale = 2.5f;        // pixels per world unit
    static constexpr float kRangeSq = 576.0f;    // 24 world units
    static constexpr float kWallRadius = 60.0f;  // pixels
    static constexpr float kSweepRadius = 61.0f; // pixels

    NfRadar();
    NfRadar(const NfRadar&) = delete;
    NfRadar& operator=(const NfRadar&) = delete;

    // Draws the radar on the screen (its whole width and height).
    void Render(GtScreen& screen, const NfRadarScene& scene, const NfRadarArt& art);

    // The scope's centre on a screen of that size: 72 pixels in from the
    // right and bottom edges, or 70 from the top on a screen narrower than
    // 640 pixels.
    static EkCoord2d Centre(int width, int height);

    // Clips the 2D segment (x, y of both points) to the circle of radius r
    // round the origin; false when nothing of it lies inside. Points moved
    // onto the circle get z = 0. When both ends lie outside, p1 becomes the
    // crossing of the "+" root and p2 the other.
    static bool LineCircleIntersect(EkCoord3d* p1, EkCoord3d* p2, float r);

private:
    struct Colour {
        float r, g, b, a;
    };

    // Where a world offset from the reference actor appears, relative to the
    // scope's centre (straight ahead is up).
    EkCoord2d Map(float dx, float dz) const;
    // Whether a thing in that room at that height is on the player's floor.
    bool Eligible(const NfRadarScene& scene, const NfRadarBlip& blip) const;
    bool InRange(const NfRadarScene& scene, const NfRadarBlip& blip) const;

    void Square(GtScreen& screen, float x0, float y0, float x1, float y1, const Colour& c) const;
    void Dot(GtScreen& screen, float x, float y, const Colour& c) const;
    // A feathered line: full colour along p1-p2, fading to black and clear
    // 2.75 pixels to each side. Nothing for a line of no length.
    void Band(GtScreen& screen, EkCoord2d p1, EkCoord2d p2, const Colour& c) const;
    void Sweep(GtScreen& screen, float sweep);
    void Vehicles(GtScreen& screen, const NfRadarScene& scene) const;
    void Projectiles(GtScreen& screen, const NfRadarScene& scene) const;
    void Pickups(GtScreen& screen, const NfRadarScene& scene) const;
    void Walls(GtScreen& screen, const NfRadarScene& scene) const;
    void Frame(GtScreen& screen, const NfRadarArt& art) const;
    void CornerMarks(GtScreen& screen, const NfRadarArt& art) const;

    static GtVertex Vertex(float x, float y, const Colour& c);

    // The sweep's fan: its centre and two rim corners, kept across frames.
    GtVertex m_fan[3];
    // This frame's centre, heading and reference floor.
    EkCoord2d m_centre;
    float m_cos = 1.0f;
    float m_sin = 0.0f;
    int m_floor = 0;
};
