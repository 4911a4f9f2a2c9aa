/*
 * Models the pickups out of boxes, round bodies and flat triangles, and paints the decal and smoke
 * textures. BuildPickup makes the template null first, then hangs the mesh from Body under it and,
 * for a key, the mesh from Wings as well. Body picks the parts by the shape in the table entry and
 * gathers them in one MeshBuilder, which is finished into the world at the end. The textures take
 * a separate path through WriteEffectTextures, where small functions compute a pixel's colour and
 * alpha from its x and y.
 */
#include "Pickups.h"

#include "SceneKit.h"
#include "Textures.h"

#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"

#include <algorithm>
#include <cmath>

namespace housegen {

// A type must begin with two characters that can be dropped, because the names of the mesh,
// materials and null are cut from type + 2: "PuStar10" gives "Star10". BuildPickup works from the
// entry's shape and not from its place in the table.
const PickupDef kPickups[] = {
    {"PuRepairs", PickupDef::kToolbox, 0, 0, 0},
    {"PuFuel", PickupDef::kCan, 0, 0, 0},
    {"PuAmmo", PickupDef::kAmmoBox, 0, 0, 0},
    {"PuStar", PickupDef::kStar, 0, 0, 0},
    {"PuCross", PickupDef::kCross, 0, 0, 0},
    {"PuKeyBlue", PickupDef::kKey, 0.2f, 0.35f, 0.95f},
    {"PuStar10", PickupDef::kBigStar, 0, 0, 0},
    {"PuCross10", PickupDef::kBigCross, 0, 0, 0},
    {"PuKeyGreen", PickupDef::kKey, 0.15f, 0.8f, 0.2f},
    {"PuKeyBrown", PickupDef::kKey, 0.5f, 0.3f, 0.12f},
    {"PuKeyPink", PickupDef::kKey, 1.0f, 0.45f, 0.75f},
    {"PuKeyWhite", PickupDef::kKey, 0.97f, 0.97f, 0.97f},
    {"PuKeyYellow", PickupDef::kKey, 1.0f, 0.9f, 0.1f},
    {"PuPaint", PickupDef::kPaint, 0, 0, 0},
    {"PuKit", PickupDef::kKit, 0, 0, 0},
    {"PuGlue", PickupDef::kGlue, 0, 0, 0},
    {"PuPlans", PickupDef::kPlans, 0, 0, 0},
    {"PuSchem", PickupDef::kSchematics, 0, 0, 0},
    {"PuABomb", PickupDef::kABomb, 0, 0, 0},
    {"PuBomb", PickupDef::kBomb, 0, 0, 0},
    {"PuCannon", PickupDef::kCannon, 0, 0, 0},
    {"PuHMissile", PickupDef::kMissile, 0, 0, 0},
    {"PuParamine", PickupDef::kParamine, 0, 0, 0},
    {"PuParticlebeam", PickupDef::kParticleBeam, 0, 0, 0},
    {"PuRocket", PickupDef::kRocket, 0, 0, 0},
    {"PuTeslacoil", PickupDef::kTeslaCoil, 0, 0, 0},
};
// Counted here because the header declares the array without a size, and sizeof needs the entries
// in sight.
const int kPickupCount = int(sizeof kPickups / sizeof kPickups[0]);

namespace {

constexpr float kPi = 3.14159265f;
// Sides of a round body when the caller gives no number; slim parts such as the cannon's barrel
// pass 8 and the coil's core 6.
constexpr int kRoundSides = 10;

struct Colour {
    float r, g, b;
};

// There is no texture, so the base colour alone sets the parts apart. Callers put the item in
// front of the part, as in "Star_gold" and "Star10_gold", which keeps the names of two pickups'
// materials distinct.
EkMaterial* Paint(EkWorld* w, const std::string& name, Colour c)
{
    return scenekit::Material(w, name.c_str(), nullptr, 1, true, EkColorFlt(c.r, c.g, c.b));
}

// A point of a ring of radius r round the x axis at angle a.
EkCoord3d Ring(float x, float r, float a) { return EkCoord3d(x, r * std::cos(a), r * std::sin(a)); }

// A round body along the x axis from x0 (radius r0) to x1 (radius r1),
// closed at each end whose radius is not 0.
void Round(scenekit::MeshBuilder& b, float x0, float r0, float x1, float r1, EkMaterial* m, int sides = kRoundSides)
{
    // x0 must be the lower end, since its cap is turned towards -x and the other one towards +x,
    // and at least one radius must be above 0. With ten sides, side 0 spans 0 to 36 degrees and
    // faces 18.
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * kPi * float(i) / float(sides), c = 2.0f * kPi * float(i + 1) / float(sides);
        // The direction has no x part, even for a cone. The builder tests just the sign of its dot
        // product with the normal, so it need not be the exact normal.
        const EkCoord3d out = Ring(0.0f, 1.0f, (a + c) * 0.5f);
        // With two radii above 0 the side is a quad. An end of radius 0 is a single point on the
        // axis, where a quad would have two equal corners, so a triangle is used.
        if (r0 > 0.0f && r1 > 0.0f)
            b.Quad(Ring(x0, r0, a), Ring(x1, r1, a), Ring(x1, r1, c), Ring(x0, r0, c), out, m);
        else if (r0 > 0.0f)
            b.Tri(Ring(x0, r0, a), Ring(x0, r0, c), EkCoord3d(x1, 0, 0), out, m);
        else
            b.Tri(EkCoord3d(x0, 0, 0), Ring(x1, r1, a), Ring(x1, r1, c), out, m);
        // The caps are fans round the axis, one slice for a side, and so use the same rim points
        // as the wall.
        if (r0 > 0.0f)
            b.Tri(EkCoord3d(x0, 0, 0), Ring(x0, r0, a), Ring(x0, r0, c), EkCoord3d(-1, 0, 0), m);
        if (r1 > 0.0f)
            b.Tri(EkCoord3d(x1, 0, 0), Ring(x1, r1, a), Ring(x1, r1, c), EkCoord3d(1, 0, 0), m);
    }
}

// Four fins round the x axis at x, from radius r out to r + span.
void Fins(scenekit::MeshBuilder& b, float x, float length, float r, float span, EkMaterial* m)
{
    for (int i = 0; i < 4; ++i) {
        // The extra eighth of a turn puts the fins at 45, 135, 225 and 315 degrees.
        const float a = kPi * 0.5f * float(i) + kPi * 0.25f;
        // The root edge runs along the body, while the tip stands out at x itself. With x -0.28,
        // length 0.12, r 0.06 and span 0.1, the root goes from -0.28 to -0.16 and the tip is 0.16
        // from the axis.
        const EkCoord3d in0 = Ring(x, r, a), in1 = Ring(x + length, r, a), out = Ring(x, r + span, a);
        const EkCoord3d side = Ring(0.0f, 1.0f, a + kPi * 0.5f);
        // A fin is a flat triangle without thickness, so it is added twice to get a face towards
        // both sides.
        b.Tri(in0, in1, out, side, m);
        b.Tri(in0, in1, out, side * -1.0f, m);
    }
}

// A five-pointed star of the given radii, thickness t, in the xy plane.
void Star(scenekit::MeshBuilder& b, float outer, float inner, float t, EkMaterial* m)
{
    EkCoord3d ring[10];
    for (int i = 0; i < 10; ++i) {
        // Starts at 90 degrees, so one tip points straight up, and goes on in steps of 36. Even
        // corners lie on the outer radius and odd ones on the inner, giving five tips with notches
        // between them.
        const float a = kPi * 0.5f + float(i) * kPi / 5.0f;
        const float r = (i & 1) ? inner : outer;
        ring[i] = EkCoord3d(r * std::cos(a), r * std::sin(a), 0.0f);
    }
    // Front and back lie t on either side of the middle plane, so 0.04 makes a star 0.08 deep.
    const EkCoord3d front(0, 0, t), back(0, 0, -t);
    for (int i = 0; i < 10; ++i) {
        const EkCoord3d& p = ring[i];
        // The remainder closes the outline: edge 9 runs from corner 9 back to corner 0.
        const EkCoord3d& q = ring[(i + 1) % 10];
        b.Tri(front, p + front, q + front, EkCoord3d(0, 0, 1), m);
        b.Tri(back, q + back, p + back, EkCoord3d(0, 0, -1), m);
        // The centre lies inside the outline, so the middle of an edge, taken as a direction from
        // the origin, points outwards.
        const EkCoord3d out = (p + q) * 0.5f;
        b.Quad(p + front, q + front, q + back, p + back, out, m);
    }
}

// A flat ring (a band of boxes) of radius r round the z axis.
void Halo(scenekit::MeshBuilder& b, float r, float t, EkMaterial* m)
{
    for (int i = 0; i < 12; ++i) {
        const float a = 2.0f * kPi * float(i) / 12.0f;
        const EkCoord3d at(r * std::cos(a), r * std::sin(a), 0.0f);
        // The boxes are not rotated; their long side is laid along y or x, whichever is nearer to
        // the ring's direction there. At 30 degrees the cosine is larger, so the box is long in y;
        // at 60 degrees it is long in x.
        const bool across = std::fabs(std::cos(a)) > std::fabs(std::sin(a));
        b.Box(at, across ? EkCoord3d(t, 0.09f, t) : EkCoord3d(0.09f, t, t), m);
    }
}

// Two crossed black bars over two crossed rim bars. The rim bars are longer and wider but less
// deep, so the black stands 0.01 proud at front and back and the rim shows as a border. For size
// 0.3 the black arms end at 0.279 and the rim at 0.3. Making the rim as deep as the black would
// put both faces in one plane.
void IronCross(scenekit::MeshBuilder& b, float size, EkMaterial* black, EkMaterial* rim)
{
    b.Box(EkCoord3d(0, 0, 0), EkCoord3d(size * 0.93f, size * 0.27f, 0.03f), black);
    b.Box(EkCoord3d(0, 0, 0), EkCoord3d(size * 0.27f, size * 0.93f, 0.03f), black);
    b.Box(EkCoord3d(0, 0, 0), EkCoord3d(size, size * 0.33f, 0.02f), rim);
    b.Box(EkCoord3d(0, 0, 0), EkCoord3d(size * 0.33f, size, 0.02f), rim);
}

// The shaft runs from x -0.14 to 0.28 and so starts inside the bow's near side at -0.15. The two
// teeth hang from the shaft's middle line down to y -0.1 and -0.08.
void Key(scenekit::MeshBuilder& b, EkMaterial* metal)
{
    // Bow (a square ring), shaft and bit.
    b.Box(EkCoord3d(-0.22f, 0.07f, 0), EkCoord3d(0.08f, 0.015f, 0.02f), metal);
    b.Box(EkCoord3d(-0.22f, -0.07f, 0), EkCoord3d(0.08f, 0.015f, 0.02f), metal);
    b.Box(EkCoord3d(-0.29f, 0, 0), EkCoord3d(0.015f, 0.07f, 0.02f), metal);
    b.Box(EkCoord3d(-0.15f, 0, 0), EkCoord3d(0.015f, 0.07f, 0.02f), metal);
    b.Box(EkCoord3d(0.07f, 0, 0), EkCoord3d(0.21f, 0.02f, 0.02f), metal);
    b.Box(EkCoord3d(0.22f, -0.05f, 0), EkCoord3d(0.02f, 0.05f, 0.02f), metal);
    b.Box(EkCoord3d(0.15f, -0.04f, 0), EkCoord3d(0.015f, 0.04f, 0.02f), metal);
}

// The item's body mesh, centred on the origin, about 0.5 across.
EkMesh* Body(EkWorld* w, const PickupDef& p, const std::string& item)
{
    scenekit::MeshBuilder b(item.c_str());
    auto paint = [&](const char* part, Colour c) { return Paint(w, item + "_" + part, c); };
    // There is no default: a shape without a case here adds nothing to the builder, and the pickup
    // gets a mesh without polygons.
    switch (p.shape) {
    case PickupDef::kToolbox: {
        EkMaterial* green = paint("case", {0.2f, 0.5f, 0.25f});
        EkMaterial* white = paint("cross", {0.95f, 0.95f, 0.95f});
        b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.25f, 0.15f, 0.15f), green);
        b.Box(EkCoord3d(0, 0.2f, 0), EkCoord3d(0.1f, 0.03f, 0.03f), green);
        // The crosses are centred 0.01 outside the case, whose faces are at 0.15, so they reach
        // from 0.15 to 0.17 and lie on its front and back.
        for (float z : {0.16f, -0.16f}) {
            b.Box(EkCoord3d(0, 0, z), EkCoord3d(0.1f, 0.03f, 0.01f), white);
            b.Box(EkCoord3d(0, 0, z), EkCoord3d(0.03f, 0.1f, 0.01f), white);
        }
        break;
    }
    case PickupDef::kCan: {
        EkMaterial* red = paint("can", {0.75f, 0.12f, 0.08f});
        EkMaterial* steel = paint("cap", {0.6f, 0.6f, 0.62f});
        b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.18f, 0.24f, 0.08f), red);
        b.Box(EkCoord3d(-0.06f, 0.28f, 0), EkCoord3d(0.1f, 0.03f, 0.02f), red);
        b.Box(EkCoord3d(0.12f, 0.28f, 0), EkCoord3d(0.03f, 0.04f, 0.03f), steel);
        break;
    }
    case PickupDef::kAmmoBox: {
        EkMaterial* olive = paint("box", {0.35f, 0.4f, 0.2f});
        EkMaterial* brass = paint("brass", {0.85f, 0.65f, 0.25f});
        b.Box(EkCoord3d(0, -0.05f, 0), EkCoord3d(0.24f, 0.12f, 0.12f), olive);
        // Cartridges at x -0.15, -0.05, 0.05 and 0.15. Their lower ends are at y 0.07, the top of
        // the box.
        for (int i = 0; i < 4; ++i)
            b.Box(EkCoord3d(-0.15f + 0.1f * float(i), 0.15f, 0), EkCoord3d(0.025f, 0.08f, 0.025f), brass);
        break;
    }
    case PickupDef::kStar:
        Star(b, 0.3f, 0.12f, 0.04f, paint("gold", {1.0f, 0.8f, 0.15f}));
        break;
    case PickupDef::kBigStar:
        // Larger, with a silver halo: worth ten small ones.
        Star(b, 0.38f, 0.16f, 0.05f, paint("gold", {1.0f, 0.75f, 0.05f}));
        // The radius keeps the halo clear of the tips, which end at 0.38.
        Halo(b, 0.45f, 0.025f, paint("silver", {0.85f, 0.88f, 0.95f}));
        break;
    case PickupDef::kCross:
        IronCross(b, 0.3f, paint("black", {0.08f, 0.08f, 0.08f}), paint("rim", {0.9f, 0.9f, 0.9f}));
        break;
    case PickupDef::kBigCross:
        // Larger, with a gold rim and halo.
        IronCross(b, 0.38f, paint("black", {0.08f, 0.08f, 0.08f}), paint("rim", {1.0f, 0.78f, 0.1f}));
        Halo(b, 0.47f, 0.025f, paint("halo", {1.0f, 0.78f, 0.1f}));
        break;
    case PickupDef::kKey:
        Key(b, paint("metal", {p.r, p.g, p.b}));
        break;
    case PickupDef::kPaint: {
        // A tin with a bright lid, a red drip and a brush across it.
        EkMaterial* tin = paint("tin", {0.75f, 0.75f, 0.8f});
        EkMaterial* red = paint("red", {0.9f, 0.1f, 0.1f});
        EkMaterial* wood = paint("wood", {0.6f, 0.4f, 0.2f});
        b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.16f, 0.16f, 0.16f), tin);
        b.Box(EkCoord3d(0, 0.17f, 0), EkCoord3d(0.17f, 0.015f, 0.17f), red);
        b.Box(EkCoord3d(0.12f, 0.06f, 0.17f), EkCoord3d(0.025f, 0.1f, 0.005f), red);
        // The handle's underside is at y 0.182, just below the lid's top at 0.185, so the brush
        // rests on the tin without a gap.
        b.Box(EkCoord3d(0.02f, 0.2f, 0), EkCoord3d(0.25f, 0.018f, 0.03f), wood);
        b.Box(EkCoord3d(-0.25f, 0.2f, 0), EkCoord3d(0.04f, 0.025f, 0.04f), paint("bristles", {0.15f, 0.1f, 0.05f}));
        break;
    }
    case PickupDef::kKit: {
        // A flat model kit box with an aircraft on its lid.
        EkMaterial* box = paint("box", {0.25f, 0.45f, 0.8f});
        EkMaterial* plane = paint("plane", {0.95f, 0.95f, 0.9f});
        b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.3f, 0.06f, 0.2f), box);
        // The aircraft's parts are 0.01 high and start at the lid's top, y 0.06: fuselage along x,
        // then the wings across it, then the tailplane at the -x end.
        b.Box(EkCoord3d(0, 0.065f, 0), EkCoord3d(0.2f, 0.005f, 0.03f), plane);
        b.Box(EkCoord3d(0.03f, 0.065f, 0), EkCoord3d(0.04f, 0.005f, 0.16f), plane);
        b.Box(EkCoord3d(-0.16f, 0.065f, 0), EkCoord3d(0.025f, 0.005f, 0.07f), plane);
        break;
    }
    case PickupDef::kGlue: {
        // A white tube with a red cap and a yellow band.
        Round(b, -0.25f, 0.07f, 0.15f, 0.09f, paint("tube", {0.95f, 0.95f, 0.95f}));
        Round(b, -0.05f, 0.075f, 0.05f, 0.08f, paint("band", {1.0f, 0.85f, 0.1f}), 8);
        Round(b, 0.15f, 0.05f, 0.28f, 0.04f, paint("cap", {0.85f, 0.1f, 0.1f}));
        b.Box(EkCoord3d(-0.27f, 0, 0), EkCoord3d(0.02f, 0.09f, 0.015f), paint("crimp", {0.8f, 0.8f, 0.8f}));
        break;
    }
    case PickupDef::kPlans: {
        // A rolled blue sheet tied with a red ribbon.
        Round(b, -0.28f, 0.08f, 0.28f, 0.08f, paint("paper", {0.2f, 0.35f, 0.85f}));
        Round(b, -0.03f, 0.085f, 0.03f, 0.085f, paint("ribbon", {0.9f, 0.15f, 0.15f}), 8);
        break;
    }
    case PickupDef::kSchematics: {
        // A flat blueprint with a white grid.
        EkMaterial* sheet = paint("sheet", {0.1f, 0.25f, 0.7f});
        EkMaterial* line = paint("lines", {0.9f, 0.95f, 1.0f});
        b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.3f, 0.02f, 0.22f), sheet);
        // Five lines across the sheet at x -0.2 to 0.2, and for the three middle steps also a line
        // along it, at z -0.08, 0 and 0.08. The lines are sunk 0.001 into the sheet and rise 0.005
        // above it.
        for (int i = -2; i <= 2; ++i) {
            b.Box(EkCoord3d(0.1f * float(i), 0.022f, 0), EkCoord3d(0.006f, 0.003f, 0.2f), line);
            if (i > -2 && i < 2)
                b.Box(EkCoord3d(0, 0.022f, 0.08f * float(i)), EkCoord3d(0.28f, 0.003f, 0.006f), line);
        }
        break;
    }
    case PickupDef::kABomb: {
        // A fat bomb with yellow and black hazard bands.
        EkMaterial* yellow = paint("yellow", {1.0f, 0.85f, 0.05f});
        EkMaterial* black = paint("black", {0.08f, 0.08f, 0.08f});
        // The sections join up because a section starts with the x and radius at which the one
        // before it ended; change such a pair together. The nose points to -x, while the missile
        // and the rocket point to +x.
        Round(b, -0.3f, 0.0f, -0.18f, 0.14f, yellow);
        Round(b, -0.18f, 0.14f, -0.06f, 0.16f, black);
        Round(b, -0.06f, 0.16f, 0.06f, 0.16f, yellow);
        Round(b, 0.06f, 0.16f, 0.18f, 0.14f, black);
        Round(b, 0.18f, 0.14f, 0.3f, 0.06f, yellow);
        Fins(b, 0.22f, 0.12f, 0.05f, 0.12f, black);
        break;
    }
    case PickupDef::kBomb: {
        EkMaterial* olive = paint("body", {0.25f, 0.3f, 0.15f});
        Round(b, -0.3f, 0.0f, -0.18f, 0.09f, olive);
        Round(b, -0.18f, 0.09f, 0.15f, 0.09f, olive);
        Round(b, 0.15f, 0.09f, 0.28f, 0.03f, olive);
        Round(b, -0.1f, 0.095f, -0.07f, 0.095f, paint("band", {0.95f, 0.8f, 0.1f}), 8);
        Fins(b, 0.2f, 0.1f, 0.03f, 0.09f, paint("fins", {0.35f, 0.35f, 0.3f}));
        break;
    }
    case PickupDef::kCannon: {
        // A long barrel with a muzzle brake on a grey breech block.
        EkMaterial* steel = paint("steel", {0.3f, 0.32f, 0.36f});
        b.Box(EkCoord3d(-0.2f, 0, 0), EkCoord3d(0.1f, 0.08f, 0.08f), paint("breech", {0.45f, 0.45f, 0.5f}));
        Round(b, -0.1f, 0.04f, 0.25f, 0.035f, steel, 8);
        // The brake is wider than the barrel it follows, 0.055 against 0.035, which sets it off as
        // a step.
        Round(b, 0.25f, 0.055f, 0.32f, 0.055f, steel, 8);
        break;
    }
    case PickupDef::kMissile: {
        // Slim and white with a red seeker nose.
        EkMaterial* white = paint("body", {0.92f, 0.92f, 0.92f});
        Round(b, -0.3f, 0.05f, 0.2f, 0.05f, white);
        Round(b, 0.2f, 0.05f, 0.33f, 0.0f, paint("nose", {0.9f, 0.15f, 0.1f}));
        // Fins puts the tip at the lower x, here the tail, so the front edge slopes back from the
        // body.
        Fins(b, -0.3f, 0.1f, 0.05f, 0.08f, white);
        Fins(b, 0.05f, 0.06f, 0.05f, 0.04f, paint("canards", {0.5f, 0.5f, 0.55f}));
        break;
    }
    case PickupDef::kParamine: {
        // A dark round mine under an orange canopy.
        EkMaterial* dark = paint("mine", {0.2f, 0.2f, 0.22f});
        // Two cones set base to base at x 0, where both have radius 0.12.
        Round(b, -0.12f, 0.0f, 0.0f, 0.12f, dark);
        Round(b, 0.0f, 0.12f, 0.12f, 0.0f, dark);
        for (int i = 0; i < 6; ++i) {
            const float a = 2.0f * kPi * float(i) / 6.0f;
            // A horn is centred 0.13 from the axis, just outside the mine's widest ring, and is
            // thick enough to reach into it.
            b.Box(Ring(0.0f, 0.13f, a), EkCoord3d(0.015f, 0.02f, 0.02f), paint("horns", {0.7f, 0.6f, 0.3f}));
        }
        EkMaterial* silk = paint("canopy", {1.0f, 0.5f, 0.1f});
        // The mine is round about the x axis but the canopy about the y axis: eight panels from
        // the top at y 0.42 down to a rim of radius 0.22 at y 0.3. They are added facing up and
        // down, so the canopy can be seen from below too.
        for (int i = 0; i < 8; ++i) {
            const float a = 2.0f * kPi * float(i) / 8.0f, c = 2.0f * kPi * float(i + 1) / 8.0f;
            const EkCoord3d top(0, 0.42f, 0);
            const EkCoord3d p0(0.22f * std::cos(a), 0.3f, 0.22f * std::sin(a));
            const EkCoord3d p1(0.22f * std::cos(c), 0.3f, 0.22f * std::sin(c));
            b.Tri(top, p0, p1, EkCoord3d(0, 1, 0), silk);
            b.Tri(top, p1, p0, EkCoord3d(0, -1, 0), silk);
        }
        // The cord spans y 0.11 to 0.29, from just inside the mine to just under the canopy's rim.
        b.Box(EkCoord3d(0, 0.2f, 0), EkCoord3d(0.005f, 0.09f, 0.005f), paint("cord", {0.9f, 0.9f, 0.85f}));
        break;
    }
    case PickupDef::kParticleBeam: {
        // A violet emitter rod through three glowing rings.
        EkMaterial* violet = paint("rings", {0.7f, 0.25f, 1.0f});
        Round(b, -0.3f, 0.04f, 0.3f, 0.04f, paint("rod", {0.3f, 0.3f, 0.4f}), 8);
        // Round closes its ends, so these are discs 0.05 thick with the rod running through them,
        // not open hoops.
        for (float x : {-0.15f, 0.0f, 0.15f})
            Round(b, x - 0.025f, 0.11f, x + 0.025f, 0.11f, violet);
        Round(b, 0.3f, 0.07f, 0.36f, 0.0f, paint("tip", {0.9f, 0.7f, 1.0f}));
        break;
    }
    case PickupDef::kRocket: {
        // Red with a white nose and dark fins.
        Round(b, -0.28f, 0.06f, 0.16f, 0.06f, paint("body", {0.85f, 0.15f, 0.1f}));
        Round(b, 0.16f, 0.06f, 0.3f, 0.0f, paint("nose", {0.95f, 0.95f, 0.95f}));
        Fins(b, -0.28f, 0.12f, 0.06f, 0.1f, paint("fins", {0.2f, 0.2f, 0.2f}));
        break;
    }
    case PickupDef::kTeslaCoil: {
        // A copper coil on a dark base under a silver ball, lying along x.
        EkMaterial* copper = paint("coil", {0.85f, 0.45f, 0.2f});
        Round(b, -0.3f, 0.12f, -0.22f, 0.12f, paint("base", {0.15f, 0.15f, 0.18f}));
        // The turns are separate bands 0.05 wide at steps of 0.07, the last ending at x 0.13. The
        // thinner core shows in the gaps of 0.02.
        for (int i = 0; i < 5; ++i) {
            const float x = -0.2f + 0.07f * float(i);
            Round(b, x, 0.07f, x + 0.05f, 0.07f, copper, 8);
        }
        Round(b, -0.22f, 0.04f, 0.15f, 0.04f, paint("core", {0.35f, 0.3f, 0.3f}), 6);
        EkMaterial* ball = paint("ball", {0.85f, 0.88f, 0.95f});
        // The ball is two cones meeting at x 0.23, and its near point touches the end of the core
        // at 0.15.
        Round(b, 0.15f, 0.0f, 0.23f, 0.09f, ball);
        Round(b, 0.23f, 0.09f, 0.31f, 0.0f, ball);
        break;
    }
    }
    return b.Finish(w);
}

// Two feathered wings above the key's shaft.
EkMesh* Wings(EkWorld* w, const std::string& item)
{
    EkMaterial* white = Paint(w, item + "_feathers", {0.97f, 0.97f, 0.92f});
    scenekit::MeshBuilder b((item + "wings").c_str());
    // One pass for a wing, mirrored in z by the sign of side; both go into the same mesh.
    // Mirroring reverses the order of the corners, which does no harm because Tri turns them to
    // fit the given direction.
    for (float side : {-1.0f, 1.0f}) {
        const EkCoord3d root(0.0f, 0.03f, 0.0f), tip(0.0f, 0.12f, 0.3f * side), back(-0.12f, 0.06f, 0.22f * side);
        const EkCoord3d front(0.06f, 0.05f, 0.12f * side);
        // Like the fins, the wing's triangles have no thickness and are added once facing up and
        // once facing down.
        b.Tri(root, tip, back, EkCoord3d(0, 1, 0), white);
        b.Tri(root, tip, back, EkCoord3d(0, -1, 0), white);
        b.Tri(root, front, tip, EkCoord3d(0, 1, 0), white);
        b.Tri(root, front, tip, EkCoord3d(0, -1, 0), white);
    }
    return b.Finish(w);
}

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

} // namespace

std::string PickupFolder(const PickupDef& p) { return std::string("Graphics/Models/") + p.type; }

std::string PickupNullName(const PickupDef& p)
{
    // The ammunition box is asked for by the name of its file.
    if (p.shape == PickupDef::kAmmoBox)
        return "puammo_null";
    // "PuFuel" gives "Fuel_null".
    return std::string(p.type + 2) + "_null";
}

void BuildPickup(EkWorld* w, GtTextureGroup*, const PickupDef& p)
{
    const std::string item = p.type + 2;
    // The null is made first because both meshes need it as their parent. It has no parent of its
    // own and stands at the origin, about which Body centres its parts.
    EkNull* root = scenekit::TemplateNull(w, PickupNullName(p).c_str(), EkCoord3d(), nullptr);
    scenekit::AttachTemplate(Body(w, p, item), root);
    if (p.shape == PickupDef::kKey)
        scenekit::AttachTemplate(Wings(w, item), root);
}

bool WriteEffectTextures(const std::string& dir)
{
    // A soot blotch: dark, ragged at the rim, fading out.
    const bool scorch = WriteTexture(dir, "vo_scorchmark", 64, true, [](int x, int y) {
        // The middle of 64 pixels lies between 31 and 32, hence 31.5. The offsets run from -0.984
        // to 0.984, so r passes 1 in the corners.
        const float dx = (float(x) - 31.5f) / 32.0f, dy = (float(y) - 31.5f) / 32.0f;
        // Noise is added to the distance and not to the alpha, which makes the outline itself
        // ragged.
        const float r = std::sqrt(dx * dx + dy * dy) + 0.25f * (Fractal(x, y, 16, 64, 11) - 0.5f);
        // Full strength up to r 0.15 and gone from about 0.92. Squaring it below softens the fade:
        // r 0.5 gives 0.55, then an alpha of 0.3.
        const float a = Clamp01(1.2f - 1.3f * r);
        const float shade = 0.05f + 0.12f * Fractal(x, y, 8, 64, 5);
        return Pixel{shade, shade * 0.9f, shade * 0.8f, a * a};
    });
    // A bullet hole in glass: a dark core, a pale bruise and cracks.
    auto hole = [](float core, uint32_t seed) {
        // The inner function holds core and seed by value, as it is used after the outer one has
        // returned.
        return [core, seed](int x, int y) {
            const float dx = (float(x) - 31.5f) / 32.0f, dy = (float(y) - 31.5f) / 32.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float angle = std::atan2(dy, dx);
            // The high power leaves thin rays where the cosine is near 1 or -1. The factor 3.5
            // gives seven of them in a full turn, and they meet without a seam where atan2 jumps
            // from pi to -pi, since the cosine changes at most its sign there. The seed turns the
            // pattern.
            const float rays = std::pow(std::fabs(std::cos(angle * 3.5f + float(seed))), 40.0f);
            const float crack = r < 0.95f ? rays * Clamp01(1.0f - r) : 0.0f;
            // The core is opaque and is settled first, so neither cracks nor bruise show in it.
            if (r < core)
                return Pixel{0.05f, 0.05f, 0.06f, 1.0f};
            // The bruise falls from 0.6 at the core's edge to 0 at 0.2 beyond it. For core 0.12
            // and r 0.22 it is 0.3.
            const float bruise = Clamp01(1.0f - (r - core) / 0.2f) * 0.6f;
            // The stronger of the two counts instead of their sum, which keeps alpha below 1. At r
            // 0.22 the middle of a crack has 0.78 * 0.9 = 0.7 and wins over the bruise's 0.3.
            const float a = std::max(bruise, crack * 0.9f);
            return Pixel{0.85f, 0.9f, 0.95f, a};
        };
    };
    const bool small = WriteTexture(dir, "vo_glasshole", 64, true, hole(0.12f, 1));
    const bool big = WriteTexture(dir, "vo_glasshole_big", 64, true, hole(0.3f, 2));
    // A soft white puff.
    const bool smoke = WriteTexture(dir, "vo_smoke_white", 64, true, [](int x, int y) {
        const float dx = (float(x) - 31.5f) / 32.0f, dy = (float(y) - 31.5f) / 32.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        // Alpha reaches 0 at distance 1, so the corners stay clear; the noise thins the puff
        // unevenly inside that.
        const float puff = Clamp01(1.0f - r) * (0.6f + 0.4f * Fractal(x, y, 16, 64, 23));
        const float v = 0.9f + 0.1f * Fractal(x, y, 8, 64, 29);
        return Pixel{v, v, v, puff};
    });
    // The results are joined here and not along the way, so a failed texture does not keep the
    // others from being tried.
    return scorch && small && big && smoke;
}

} // namespace housegen
