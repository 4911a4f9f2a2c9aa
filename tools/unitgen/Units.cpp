/*
 * Turns a table of unit definitions into painted textures and box-built models for the engine's
 * scenes. For one unit the textures must be written first, because the model is then built with a
 * texture group that looks them up by name, the type plus a suffix. Building makes a set of
 * materials, lets the function for the unit's shape lay out hull, turret and gun, and hangs the
 * gun under the turret and the turret under the hull. It runs three times with different
 * materials, for the intact, damaged and destroyed model. The muzzle flame is a separate small
 * model without textures.
 */
#include "Units.h"

#include "SceneKit.h"
#include "Textures.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cmath>

using housegen::Fractal;
using housegen::Noise;
using housegen::Pixel;
using housegen::WriteTexture;
using scenekit::MeshBuilder;

namespace unitgen {

// The type string does more than label a unit: it names the folder, starts the texture names and
// feeds the noise seed through its length and third character. unitgen.cpp also passes it on
// without its first two characters, so a new type needs a prefix of that length.
const UnitDef kUnits[] = {
    // Dark yellow with red-brown blotches and a black cross.
    {"GuTiger", UnitDef::kHeavyTank, EkColorFlt(0.62f, 0.55f, 0.34f), EkColorFlt(0.42f, 0.24f, 0.16f),
     EkColorFlt(0.08f, 0.08f, 0.08f)},
    // Olive drab with dark green bands and a white star.
    {"GuChurchill", UnitDef::kInfantryTank, EkColorFlt(0.36f, 0.38f, 0.22f), EkColorFlt(0.2f, 0.26f, 0.15f),
     EkColorFlt(0.92f, 0.92f, 0.9f)},
    // Grey green with a white star.
    {"GuM20AA", UnitDef::kAntiAircraft, EkColorFlt(0.4f, 0.44f, 0.36f), EkColorFlt(0.3f, 0.33f, 0.27f),
     EkColorFlt(0.92f, 0.92f, 0.9f)},
    // Concrete with sandbags.
    {"GuGunEmplacement", UnitDef::kEmplacement, EkColorFlt(0.6f, 0.6f, 0.57f), EkColorFlt(0.62f, 0.54f, 0.38f),
     EkColorFlt(0.3f, 0.32f, 0.28f)},
};
// The header declares the table without a size, so other sources can only learn its length from
// this count. It has to stay below the table and in the same source.
const int kUnitCount = int(sizeof kUnits / sizeof kUnits[0]);

// The path is relative and has no trailing slash; the caller puts its staging folder in front and
// adds the slashes.
std::string UnitFolder(const UnitDef& u) { return std::string("Graphics/Models/") + u.type; }

namespace {

constexpr float kPi = 3.14159265f;

// The name carries no folder or extension. The group finds the picture through its search path, so
// the textures must already lie in that folder when a model is built.
GtTexture* Tex(GtTextureGroup* g, const std::string& name)
{
    return GtTextureReference::GetTexture(g->AddTexture(name.c_str(), false, false));
}

// Only the colour channels are scaled. Alpha stays 1, so a darker shade never turns see-through.
Pixel Colour(const EkColorFlt& c, float k) { return Pixel{c.r * k, c.g * k, c.b * k, 1.0f}; }

// A five-pointed star or a cross of the marking colour centred at (cx, cy)
// of radius r: whether (x, y) lies on it.
bool OnMarking(const UnitDef& u, int x, int y, float cx, float cy, float r)
{
    const float dx = float(x) - cx, dy = float(y) - cy;
    // The cross is two bars at right angles. With r = 18 a bar reaches 18 pixels from the centre
    // and is 4.5 to either side of its middle line.
    if (u.shape == UnitDef::kHeavyTank) {
        // A cross with white edges is drawn by the caller; this is its core.
        return (std::fabs(dx) < r * 0.25f && std::fabs(dy) < r) || (std::fabs(dy) < r * 0.25f && std::fabs(dx) < r);
    }
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > r)
        return false;
    // The angle is zero towards smaller y, where the star's first point lies, and runs from -pi to
    // pi. The full turn added below keeps fmod's argument positive.
    const float a = std::atan2(dx, -dy);
    // The star's outline radius at this angle: between the points and the
    // notches, linear in angle.
    const float sector = 2.0f * kPi / 5.0f;
    float t = std::fmod(a + 2.0f * kPi, sector) / sector;
    // Folds the sector so that t is 0 at a point and 0.5 at a notch. For r = 18 the edge is 18 at
    // a point and 18 * 0.38 = 6.84 at a notch; t = 0.8 folds to 0.2 and gives about 13.5.
    t = t > 0.5f ? 1.0f - t : t;
    const float edge = r * (1.0f - t * 2.0f * 0.62f);
    return d < edge;
}

// The shape functions pick materials by role only, so a worn or burnt model comes from passing
// another Paint to the same function.
struct Paint {
    EkMaterial* hull;
    EkMaterial* track;
    EkMaterial* metal;
    EkMaterial* extra; // sandbags of the emplacement, the star plate of the rest
};

// A quad seen from both sides.
void Card(MeshBuilder& b, const EkCoord3d& a, const EkCoord3d& c1, const EkCoord3d& c2, const EkCoord3d& d,
          const EkCoord3d& n, EkMaterial* m)
{
    b.Quad(a, c1, c2, d, n, m);
    b.Quad(a, c1, c2, d, n * -1.0f, m);
}

// Every length of the models is written at twice the size the units have
// in the house.
constexpr float kModelScale = 0.5f;
// Normals go through here too and come out at half length, so only their direction counts. The
// muzzle flame does not use this and gives its lengths at their final size.
EkCoord3d V(float x, float y, float z) { return EkCoord3d(x * kModelScale, y * kModelScale, z * kModelScale); }

// A sloped front plate from the hull's top front edge down to its nose.
void Glacis(MeshBuilder& b, float halfWidth, float topY, float topZ, float noseY, float noseZ, EkMaterial* m)
{
    // The plate runs between the top edge and the nose edge. The two triangles close its flanks,
    // each with its third corner at nose height straight below the top edge.
    const EkCoord3d a = V(-halfWidth, topY, topZ), c = V(halfWidth, topY, topZ), d = V(halfWidth, noseY, noseZ),
                    e = V(-halfWidth, noseY, noseZ);
    b.Quad(a, c, d, e, V(0, 0.5f, -1.0f), m);
    b.Tri(a, e, V(-halfWidth, noseY, topZ), V(-1, 0, 0), m);
    b.Tri(c, d, V(halfWidth, noseY, topZ), V(1, 0, 0), m);
}

// Road wheels along a track, seen from outside.
void Wheels(MeshBuilder& b, float x, float y, float z0, float z1, int count, float r, EkMaterial* m)
{
    for (int i = 0; i < count; ++i) {
        // Spreads the wheels evenly with one on each end: five from -0.6 to 0.6 stand 0.3 apart.
        // The count must be at least 2, since 1 would divide zero by zero.
        const float z = z0 + (z1 - z0) * float(i) / float(count - 1);
        b.Box(V(x, y, z), V(0.015f, r, r), m);
    }
}

// A wreck fills in only the hull. Its turret and gun stay null, which is how Assemble knows there
// is nothing to join.
struct Parts {
    EkMesh* hull;
    EkMesh* turret;
    EkMesh* gun;
    EkCoord3d pivot;       // of the turret, in the hull's frame
    EkCoord3d trunnion;    // of the gun, in the turret's frame
    EkCoord3d muzzles[2];  // in the gun's frame
    int muzzleCount;
};

Parts HeavyTank(EkWorld* w, const char* prefix, const Paint& p, bool wreck)
{
    Parts parts{};
    MeshBuilder hull(prefix);
    // A box is given by its centre and half sizes. This one has its top at -0.08 + 0.13 = 0.05 and
    // its front at 0.05 - 0.7 = -0.65, the very edge where the sloped plate starts, so change both
    // together.
    hull.Box(V(0, -0.08f, 0.05f), V(0.4f, 0.13f, 0.7f), p.hull, false, 0.5f);
    Glacis(hull, 0.4f, 0.05f, -0.65f, -0.2f, -0.82f, p.hull);
    for (float side : {-1.0f, 1.0f}) {
        hull.Box(V(side * 0.48f, -0.19f, 0.0f), V(0.08f, 0.11f, 0.8f), p.track, false, 0.25f);
        hull.Box(V(side * 0.48f, -0.065f, 0.0f), V(0.09f, 0.015f, 0.78f), p.hull);
        Wheels(hull, side * 0.565f, -0.19f, -0.6f, 0.6f, 5, 0.08f, p.metal);
    }
    // Engine deck grilles and a spare track run on the back.
    hull.Box(V(0, 0.055f, 0.55f), V(0.25f, 0.01f, 0.15f), p.metal);
    hull.Box(V(0, -0.05f, 0.76f), V(0.3f, 0.05f, 0.02f), p.track);
    // The hull is finished before the wreck test, because a wreck still needs it.
    parts.hull = hull.Finish(w);
    if (wreck)
        return parts;

    MeshBuilder turret("tower0");
    turret.Box(V(0, 0.1f, 0.05f), V(0.28f, 0.1f, 0.32f), p.hull, false, 0.5f);
    turret.Box(V(0.08f, 0.23f, 0.15f), V(0.07f, 0.03f, 0.07f), p.metal);
    turret.Box(V(0, 0.1f, -0.29f), V(0.13f, 0.08f, 0.04f), p.metal);
    turret.Box(V(0, 0.1f, 0.4f), V(0.22f, 0.07f, 0.04f), p.hull);
    parts.turret = turret.Finish(w);
    // The height equals the hull's top, so the turret stands on the deck. Raising the hull box
    // means raising this as well.
    parts.pivot = V(0, 0.05f, 0.1f);

    MeshBuilder gun("cannon0");
    gun.Box(V(0, 0, -0.4f), V(0.028f, 0.028f, 0.4f), p.metal);
    gun.Box(V(0, 0, -0.78f), V(0.05f, 0.035f, 0.035f), p.metal);
    parts.gun = gun.Finish(w);
    parts.trunnion = V(0, 0.1f, -0.32f);
    // Just beyond the front of the muzzle block, which ends at -0.78 - 0.035 = -0.815, so that a
    // flash starts outside the metal.
    parts.muzzles[0] = V(0, 0, -0.82f);
    parts.muzzleCount = 1;
    return parts;
}

Parts InfantryTank(EkWorld* w, const char* prefix, const Paint& p, bool wreck)
{
    Parts parts{};
    MeshBuilder hull(prefix);
    hull.Box(V(0, -0.06f, 0.0f), V(0.34f, 0.14f, 0.8f), p.hull, false, 0.5f);
    // Tall track panniers that run past the nose, as on the real thing.
    for (float side : {-1.0f, 1.0f}) {
        hull.Box(V(side * 0.44f, -0.12f, 0.0f), V(0.1f, 0.18f, 0.9f), p.track, false, 0.25f);
        hull.Box(V(side * 0.44f, 0.075f, 0.0f), V(0.11f, 0.015f, 0.86f), p.hull);
        // The pannier's outer face is at 0.44 + 0.1 = 0.54, so wheels centred on 0.545 stand out
        // of it a little. Seven of them from -0.75 to 0.75 are 0.25 apart.
        Wheels(hull, side * 0.545f, -0.22f, -0.75f, 0.75f, 7, 0.06f, p.metal);
        hull.Box(V(side * 0.545f, -0.02f, 0.2f), V(0.01f, 0.05f, 0.08f), p.extra);
    }
    hull.Box(V(0, 0.09f, 0.6f), V(0.2f, 0.01f, 0.15f), p.metal);
    parts.hull = hull.Finish(w);
    if (wreck)
        return parts;

    MeshBuilder turret("tower0");
    turret.Box(V(0, 0.1f, 0), V(0.24f, 0.1f, 0.24f), p.hull, false, 0.5f);
    turret.Box(V(0, 0.215f, 0.08f), V(0.09f, 0.02f, 0.09f), p.metal);
    turret.Box(V(0, 0.1f, -0.26f), V(0.1f, 0.07f, 0.03f), p.metal);
    parts.turret = turret.Finish(w);
    // The hull's top is at -0.06 + 0.14 = 0.08, the height used here.
    parts.pivot = V(0, 0.08f, -0.2f);

    MeshBuilder gun("cannon0");
    gun.Box(V(0, 0, -0.25f), V(0.025f, 0.025f, 0.25f), p.metal);
    parts.gun = gun.Finish(w);
    parts.trunnion = V(0, 0.1f, -0.27f);
    parts.muzzles[0] = V(0, 0, -0.51f);
    parts.muzzleCount = 1;
    return parts;
}

Parts AntiAircraft(EkWorld* w, const char* prefix, const Paint& p, bool wreck)
{
    Parts parts{};
    MeshBuilder hull(prefix);
    // An open body on a half-track: wheels in front, tracks behind.
    hull.Box(V(0, -0.1f, 0.05f), V(0.36f, 0.1f, 0.62f), p.hull, false, 0.5f);
    hull.Box(V(0, 0.0f, -0.5f), V(0.3f, 0.06f, 0.14f), p.hull);
    hull.Box(V(0, -0.05f, -0.68f), V(0.26f, 0.05f, 0.03f), p.metal);
    for (float side : {-1.0f, 1.0f}) {
        hull.Box(V(side * 0.43f, -0.2f, 0.25f), V(0.07f, 0.1f, 0.4f), p.track, false, 0.25f);
        hull.Box(V(side * 0.42f, -0.22f, -0.45f), V(0.05f, 0.08f, 0.08f), p.track);
        hull.Box(V(side * 0.36f, 0.06f, 0.25f), V(0.01f, 0.06f, 0.42f), p.hull);
    }
    hull.Box(V(0, 0.06f, 0.66f), V(0.36f, 0.06f, 0.01f), p.hull);
    hull.Box(V(0.0f, 0.005f, 0.2f), V(0.12f, 0.005f, 0.12f), p.extra);
    parts.hull = hull.Finish(w);
    if (wreck)
        return parts;

    MeshBuilder turret("tower0");
    turret.Box(V(0, 0.03f, 0), V(0.22f, 0.03f, 0.22f), p.metal);
    turret.Box(V(0, 0.14f, -0.17f), V(0.2f, 0.09f, 0.01f), p.hull);
    for (float side : {-1.0f, 1.0f})
        turret.Box(V(side * 0.12f, 0.12f, 0), V(0.02f, 0.06f, 0.05f), p.metal);
    parts.turret = turret.Finish(w);
    parts.pivot = V(0, 0.0f, 0.2f);

    MeshBuilder gun("cannon0");
    for (float side : {-1.0f, 1.0f}) {
        gun.Box(V(side * 0.07f, 0, -0.22f), V(0.015f, 0.015f, 0.22f), p.metal);
        gun.Box(V(side * 0.07f, -0.04f, 0.02f), V(0.03f, 0.04f, 0.06f), p.track);
    }
    parts.gun = gun.Finish(w);
    // With the pivot at height 0 the barrels lie at 0.14. Their lower edge, 0.125, clears the side
    // walls, which end at 0.12.
    parts.trunnion = V(0, 0.14f, 0);
    // The order fixes the names: the barrel on the -x side gets "muzzle0", the other "muzzle1".
    parts.muzzles[0] = V(-0.07f, 0, -0.45f);
    parts.muzzles[1] = V(0.07f, 0, -0.45f);
    parts.muzzleCount = 2;
    return parts;
}

Parts Emplacement(EkWorld* w, const char* prefix, const Paint& p, bool wreck)
{
    Parts parts{};
    MeshBuilder base(prefix);
    base.Box(V(0, -0.26f, 0), V(0.5f, 0.04f, 0.5f), p.hull, false, 0.5f);
    // A ring of sandbags, two layers, open at the back.
    const int bags = 10;
    for (int layer = 0; layer < 2; ++layer) {
        for (int i = 0; i < bags; ++i) {
            // The second layer is turned by half a bag, 18 of the 36 degrees between bags, so that
            // its bags cover the joints below.
            const float a = (float(i) + 0.5f * float(layer)) * 2.0f * kPi / float(bags);
            const float z = -std::cos(a);
            // Angle 0 faces the front at z = -1. In the lower layer the bags at 144, 180 and 216
            // degrees are left out (z is 0.809, 1 and 0.809), in the upper one those at 162 and
            // 198.
            if (z > 0.8f)
                continue;
            const EkCoord3d c = V(0.62f * std::sin(a), -0.18f + 0.08f * float(layer), 0.62f * z);
            // In a wreck every third bag keeps its height but loses half its width and depth, so
            // the ring looks torn while the layers still touch.
            const float s = wreck && (i % 3 == 0) ? 0.5f : 1.0f;
            base.Box(c, V(0.13f * s, 0.04f, 0.09f * s), p.extra);
        }
    }
    base.Box(V(0, -0.14f, 0), V(0.08f, 0.08f, 0.08f), p.metal);
    parts.hull = base.Finish(w);
    if (wreck)
        return parts;

    MeshBuilder turret("tower0");
    turret.Box(V(0, 0.02f, 0), V(0.12f, 0.02f, 0.12f), p.metal);
    turret.Box(V(0, 0.14f, -0.16f), V(0.22f, 0.12f, 0.015f), p.track);
    turret.Box(V(0, 0.09f, 0.05f), V(0.08f, 0.07f, 0.12f), p.metal);
    parts.turret = turret.Finish(w);
    // The pedestal's top is at -0.14 + 0.08 = -0.06, and the turret turns on it.
    parts.pivot = V(0, -0.06f, 0);

    MeshBuilder gun("cannon0");
    gun.Box(V(0, 0, -0.3f), V(0.022f, 0.022f, 0.3f), p.metal);
    gun.Box(V(0, 0, 0.05f), V(0.05f, 0.05f, 0.08f), p.metal);
    parts.gun = gun.Finish(w);
    parts.trunnion = V(0, 0.12f, -0.02f);
    parts.muzzles[0] = V(0, 0, -0.62f);
    parts.muzzleCount = 1;
    return parts;
}

Parts Build(EkWorld* w, const char* name, const UnitDef& u, const Paint& p, bool wreck)
{
    switch (u.shape) {
    case UnitDef::kHeavyTank: return HeavyTank(w, name, p, wreck);
    case UnitDef::kInfantryTank: return InfantryTank(w, name, p, wreck);
    case UnitDef::kAntiAircraft: return AntiAircraft(w, name, p, wreck);
    case UnitDef::kEmplacement: return Emplacement(w, name, p, wreck);
    }
    // Reached only by a shape value outside the enum. The empty result has null meshes, which
    // Assemble passes over.
    return Parts{};
}

// The turret under the hull and the gun under the turret, each about its
// own pivot, so that turning one turns what it carries.
void Assemble(EkWorld* w, const Parts& parts)
{
    if (!parts.turret || !parts.gun)
        return;
    parts.turret->localPos = parts.pivot;
    parts.turret->NotifyChange();
    scenekit::AttachTemplate(parts.turret, parts.hull);
    // The gun is placed in the hull's frame before it is attached, hence the sum. For the heavy
    // tank, before halving, (0, 0.05, 0.1) + (0, 0.1, -0.32) = (0, 0.15, -0.22). The muzzles below
    // are given in the gun's own frame instead.
    parts.gun->localPos = parts.pivot + parts.trunnion;
    parts.gun->NotifyChange();
    scenekit::AttachTemplate(parts.gun, parts.turret);
    const char* names[2] = {"muzzle0", "muzzle1"};
    for (int i = 0; i < parts.muzzleCount; ++i)
        scenekit::TemplateNull(w, names[i], parts.muzzles[i], parts.gun);
}

} // namespace

// The folder must exist already. The first texture that fails stops the rest, and the suffixes
// used here must match those BuildUnit asks for.
bool WriteUnitTextures(const std::string& dir, const UnitDef& u)
{
    const int S = 128;
    const std::string t = u.type;
    // The seed depends on the name alone, so a unit gets the same seed on each run: "GuTiger"
    // gives 7 * 977 + 84 * 31 = 9443. The small offsets added further down give each layer its own
    // noise.
    const uint32_t seed = uint32_t(t.size()) * 977u + uint32_t(t[2]) * 31u;
    bool ok = WriteTexture(dir, (t + "_hull").c_str(), S, false, [&](int x, int y) {
        // The marking sits in the middle of the picture, which the turret's
        // sides and the hull's flanks show.
        if (u.shape != UnitDef::kEmplacement) {
            const float cx = 64.0f, cy = 64.0f, r = 18.0f;
            // The white edge is what a cross of radius 21 covers and one of radius 18 does not:
            // one pixel along the sides of the arms and three at their ends.
            if (u.shape == UnitDef::kHeavyTank && OnMarking(u, x, y, cx, cy, r + 3.0f) &&
                !OnMarking(u, x, y, cx, cy, r))
                return Pixel{0.95f, 0.95f, 0.95f, 1.0f};
            if (OnMarking(u, x, y, cx, cy, r))
                return Colour(u.marking, 1.0f);
        }
        const float n = Fractal(x, y, 64, S, seed, 3);
        // The infantry tank's bands are 14 pixels wide in every 64 and shift by one pixel every
        // two rows. Over 128 rows that is one full period, so they meet again where the picture
        // repeats.
        const bool blotch = u.shape == UnitDef::kInfantryTank ? ((x + y / 2) % 64) < 14 : n > 0.58f;
        const float grain = 0.9f + 0.1f * Noise(x, y, 4, S, seed + 1);
        const bool weld = (x % 64) == 0 || (y % 64) == 0;
        return Colour(blotch ? u.pattern : u.paint, grain * (weld ? 0.7f : 1.0f));
    });
    ok = ok && WriteTexture(dir, (t + "_track").c_str(), 64, false, [&](int x, int y) {
             // Track links across the picture, worn bright on their edges.
             const int link = y % 16;
             // Of the 16 rows of a link the first two are the bright edge, the next ten the plate
             // and the last four the darker gap.
             const float k = link < 2 ? 0.55f : (link < 12 ? 0.25f : 0.18f);
             const float n = 0.85f + 0.15f * Noise(x, y, 8, 64, seed + 2);
             const float grip = (x % 16) < 3 ? 0.8f : 1.0f;
             return Pixel{k * n * grip, k * n * grip * 0.95f, k * n * grip * 0.9f, 1.0f};
         });
    ok = ok && WriteTexture(dir, (t + "_metal").c_str(), 64, false, [&](int x, int y) {
             // Dividing y by 8 holds the noise still for eight rows, which draws it out into
             // streaks along y.
             const float k = 0.32f + 0.12f * Noise(x, y / 8, 8, 64, seed + 3);
             return Pixel{k, k * 1.02f, k * 0.98f, 1.0f};
         });
    ok = ok && WriteTexture(dir, (t + "_extra").c_str(), 64, false, [&](int x, int y) {
             if (u.shape == UnitDef::kEmplacement) {
                 // Sackcloth: a coarse weave with a seam.
                 const bool weave = ((x / 2) + (y / 2)) % 2 == 0;
                 const float n = 0.85f + 0.15f * Fractal(x, y, 16, 64, seed + 4);
                 const float k = (weave ? 1.0f : 0.88f) * n * ((y % 32) == 0 ? 0.7f : 1.0f);
                 return Colour(u.pattern, k);
             }
             if (OnMarking(u, x, y, 32.0f, 32.0f, 26.0f))
                 return Colour(u.marking, 1.0f);
             return Colour(u.paint, 0.9f);
         });
    ok = ok && WriteTexture(dir, (t + "_damaged").c_str(), S, false, [&](int x, int y) {
             // Only the main paint is used, at 0.22 of its strength under soot and 0.6 elsewhere,
             // so pattern and marking are gone from a damaged hull.
             const float soot = Fractal(x, y, 32, S, seed + 9);
             const float k = soot > 0.52f ? 0.22f : 0.6f;
             return Colour(u.paint, k);
         });
    // The shadow on the floor: a soft dark rectangle of the hull, or a disc
    // under the emplacement.
    ok = ok && WriteTexture(dir, (t + "shadow").c_str(), 64, true, [&](int x, int y) {
             const float dx = std::fabs(float(x) - 31.5f) / 32.0f, dy = std::fabs(float(y) - 31.5f) / 32.0f;
             float d;
             if (u.shape == UnitDef::kEmplacement)
                 d = 1.0f - std::sqrt(dx * dx + dy * dy);
             else
                 d = 1.0f - std::fmax(dx * 1.6f, dy);
             // Tripling before the clamp keeps the inner two thirds fully dark and fades only the
             // rim. At dy = 0.9 under a tank's middle line, d is 0.1, then 0.3, and alpha is
             // 0.195.
             d = std::fmin(1.0f, std::fmax(0.0f, d * 3.0f));
             return Pixel{0.0f, 0.0f, 0.0f, 0.65f * d};
         });
    return ok;
}

// The textures must have been written to the group's search folder first. The mesh names passed to
// Build are the blueprint names listed in the header.
void BuildUnit(EkWorld* w, GtTextureGroup* g, const UnitDef& u)
{
    const std::string t = u.type;
    const EkColorFlt base(0.35f, 0.35f, 0.35f);
    Paint p{};
    p.hull = scenekit::Material(w, "hull", Tex(g, t + "_hull"), 1, true, base);
    p.track = scenekit::Material(w, "track", Tex(g, t + "_track"), 1, true, base);
    p.metal = scenekit::Material(w, "metal", Tex(g, t + "_metal"), 1, true, base);
    p.extra = scenekit::Material(w, "extra", Tex(g, t + "_extra"), 1, true, base);
    // Starts as a copy, so a damaged unit keeps its normal track and metal and changes only hull
    // and extra.
    Paint burnt = p;
    burnt.hull = burnt.extra =
        scenekit::Material(w, "damaged", Tex(g, t + "_damaged"), 1, true, EkColorFlt(0.2f, 0.2f, 0.2f));
    // Copied from the burnt set and then blackened, which leaves metal as the one material with
    // its ordinary texture.
    Paint black = burnt;
    black.hull = black.track = black.extra =
        scenekit::Material(w, "destroyed", nullptr, 1, true, EkColorFlt(0.05f, 0.05f, 0.05f));

    Assemble(w, Build(w, "thirdperson", u, p, false));
    Assemble(w, Build(w, "damaged", u, burnt, false));
    // The wreck is a single mesh with nothing to attach, so its parts are not assembled.
    Build(w, "destroyed", u, black, true);
}

// The group goes unused because both materials are plain colours; the parameter is there so that
// unitgen.cpp can hand this function to SaveScene as it is.
void BuildMuzzleFlames(EkWorld* w, GtTextureGroup*)
{
    // Bright whatever the room's light: a flash lights itself.
    EkMaterial* core = scenekit::Material(w, "flame_core", nullptr, 0, false, EkColorFlt(1.0f, 0.95f, 0.6f));
    EkMaterial* outer = scenekit::Material(w, "flame_outer", nullptr, 0, false, EkColorFlt(1.0f, 0.55f, 0.12f));
    MeshBuilder b("muzzleflame_1");
    // Crossed blades along y (the gun's axis once the cannon turns it),
    // with a star of petals round the muzzle.
    const float len = 0.08f, width = 0.02f;
    // Each blade narrows to 0.3 of its width over its length, from 0.02 to 0.006 on either side of
    // the axis.
    Card(b, EkCoord3d(-width, 0, 0), EkCoord3d(width, 0, 0), EkCoord3d(width * 0.3f, len, 0),
         EkCoord3d(-width * 0.3f, len, 0), EkCoord3d(0, 0, 1), outer);
    Card(b, EkCoord3d(0, 0, -width), EkCoord3d(0, 0, width), EkCoord3d(0, len, width * 0.3f),
         EkCoord3d(0, len, -width * 0.3f), EkCoord3d(1, 0, 0), outer);
    for (int i = 0; i < 6; ++i) {
        // Six petals stand 60 degrees apart with their base corners 30 degrees to either side, so
        // neighbours share a corner and the ring has no gaps at its root.
        const float a = float(i) * kPi / 3.0f, a1 = a + kPi / 6.0f, a0 = a - kPi / 6.0f;
        const EkCoord3d tip(std::cos(a) * 0.035f, 0.005f, std::sin(a) * 0.035f);
        const EkCoord3d l(std::cos(a0) * 0.01f, 0.0f, std::sin(a0) * 0.01f);
        const EkCoord3d r(std::cos(a1) * 0.01f, 0.0f, std::sin(a1) * 0.01f);
        b.Tri(EkCoord3d(), l, tip, EkCoord3d(0, 1, 0), core);
        b.Tri(EkCoord3d(), tip, r, EkCoord3d(0, 1, 0), core);
        // The same two triangles again with the normal reversed, so that the petals also show from
        // behind.
        b.Tri(EkCoord3d(), l, tip, EkCoord3d(0, -1, 0), core);
        b.Tri(EkCoord3d(), tip, r, EkCoord3d(0, -1, 0), core);
    }
    // The core reaches from y = -0.002 to 0.022, slightly behind the origin, which hides the point
    // where blades and petals meet.
    b.Box(EkCoord3d(0, 0.01f, 0), EkCoord3d(0.008f, 0.012f, 0.008f), core);
    b.Finish(w);
}

} // namespace unitgen
