#include "House.h"

#include "ChunkFile.h"
#include "HouseEditorData.h"

#include "SceneKit.h"
#include "Textures.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Path.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using scenekit::MeshBuilder;

namespace housegen {
namespace {

// One storey: the lowest floor height of floor 1 and the room height.
constexpr float kFloor = -3.0f;
constexpr float kCeiling = 9.0f;
// Walls, floors and ceilings are cut into cells of at most this size, so
// that baked light has corners to fall on.
constexpr float kCell = 3.0f;

struct RoomDef {
    const char* name;
    float x0, x1, z0, z1;
    const char* wallTexture;
    const char* floorTexture;
    VoSurfaceKind floorKind;
    EkColorFlt lampColour;
};

const RoomDef kRooms[] = {
    {"livingroom", -20.0f, 10.0f, 0.0f, 24.0f, "wallpaper_green", "floor_wood", kSurfaceWood, EkColorFlt(1.0f, 0.92f, 0.8f)},
    {"hall", 10.0f, 26.0f, 0.0f, 24.0f, "wallpaper_blue", "floor_wood", kSurfaceWood, EkColorFlt(0.95f, 0.95f, 1.0f)},
    {"kitchen", 10.0f, 26.0f, 24.0f, 40.0f, "wallpaper_yellow", "floor_tiles", kSurfaceStone, EkColorFlt(1.0f, 1.0f, 0.9f)},
};

// An opening in a wall, in the wall's own u (along) and v (up) units.
struct Opening {
    float u0, u1, v0, v1;
};

// The doorway between living room and hall (wall x = 10) and the window
// between hall and kitchen (wall z = 24).
constexpr float kDoorZ0 = 9.0f, kDoorZ1 = 15.0f, kDoorTop = 5.0f;
constexpr float kWindowX0 = 14.0f, kWindowX1 = 22.0f, kWindowBottom = 1.0f, kWindowTop = 6.0f;

GtTexture* Tex(GtTextureGroup* g, const char* name)
{
    GtTexture* t = GtTextureReference::GetTexture(g->AddTexture(name, false, false));
    if (!t)
        fprintf(stderr, "housegen: texture %s is missing\n", name);
    return t;
}

// Breakpoints from a to b: the ends, the given edges, and every kCell.
std::vector<float> Cuts(float a, float b, std::vector<float> edges)
{
    for (float x = a; x < b; x += kCell)
        edges.push_back(x);
    edges.push_back(b);
    std::vector<float> out;
    for (float e : edges)
        if (e >= a && e <= b)
            out.push_back(e);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(), [](float p, float q) { return std::fabs(p - q) < 1e-4f; }),
              out.end());
    return out;
}

// A rectangle from `origin`, `length` along unit `u` and `height` along unit
// `v`, seen from `facing`, cut into cells around the openings; the texture
// repeats every `tile` units, continuous across the cells.
void Surface(MeshBuilder& b, const EkCoord3d& origin, const EkCoord3d& u, float length, const EkCoord3d& v,
             float height, const EkCoord3d& facing, EkMaterial* m, float tile,
             const std::vector<Opening>& openings = {})
{
    std::vector<float> ue, ve;
    for (const Opening& o : openings) {
        ue.insert(ue.end(), {o.u0, o.u1});
        ve.insert(ve.end(), {o.v0, o.v1});
    }
    const std::vector<float> us = Cuts(0.0f, length, ue), vs = Cuts(0.0f, height, ve);
    for (size_t i = 0; i + 1 < us.size(); ++i) {
        for (size_t j = 0; j + 1 < vs.size(); ++j) {
            const float cu = (us[i] + us[i + 1]) * 0.5f, cv = (vs[j] + vs[j + 1]) * 0.5f;
            bool hole = false;
            for (const Opening& o : openings)
                hole = hole || (cu > o.u0 && cu < o.u1 && cv > o.v0 && cv < o.v1);
            if (hole)
                continue;
            auto at = [&](float a, float c) { return origin + u * a + v * c; };
            const float uv[8] = {us[i] / tile,     -vs[j] / tile,     us[i + 1] / tile, -vs[j] / tile,
                                 us[i + 1] / tile, -vs[j + 1] / tile, us[i] / tile,     -vs[j + 1] / tile};
            b.QuadMapped(at(us[i], vs[j]), at(us[i + 1], vs[j]), at(us[i + 1], vs[j + 1]), at(us[i], vs[j + 1]),
                         facing, m, uv);
        }
    }
}

// A piece of furniture: a few boxes in one mesh.
struct BoxPart {
    EkCoord3d centre, half;
    EkMaterial* material;
};

EkMesh* Furniture(EkWorld* w, const char* name, const std::vector<BoxPart>& parts)
{
    MeshBuilder b(name);
    for (const BoxPart& p : parts)
        b.Box(p.centre, p.half, p.material, false, 2.0f);
    return b.Finish(w);
}

struct Materials {
    EkMaterial* wall[3];
    EkMaterial* floor[3];
    EkMaterial* ceiling;
    EkMaterial* wood;
    EkMaterial* fabric;
    EkMaterial* door;
    EkMaterial* metal;
    EkMaterial* switchOn;
    EkMaterial* switchOff;
    EkMaterial* portal;
    EkMaterial* glass;
    EkMaterial* porcelain;
    EkMaterial* stone;
    EkMaterial* pottery;
    EkMaterial* red;
    EkMaterial* lampOn;
    EkMaterial* lampOff;
    EkMaterial* water;
    EkMaterial* chrome;
    EkMaterial* concrete;
    EkMaterial* rubble;
    EkMaterial* twinkle;
};

Materials MakeMaterials(EkWorld* w, GtTextureGroup* g)
{
    Materials m{};
    const EkColorFlt base(0.28f, 0.28f, 0.3f);
    for (int i = 0; i < 3; ++i) {
        char name[64];
        snprintf(name, sizeof name, "%s_wall", kRooms[i].name);
        m.wall[i] = scenekit::Material(w, name, Tex(g, kRooms[i].wallTexture), 1, true, base, kSurfacePlaster);
        snprintf(name, sizeof name, "%s_floor", kRooms[i].name);
        m.floor[i] =
            scenekit::Material(w, name, Tex(g, kRooms[i].floorTexture), 1, true, base, kRooms[i].floorKind);
    }
    m.ceiling = scenekit::Material(w, "ceiling", Tex(g, "plaster"), 1, true, EkColorFlt(0.35f, 0.35f, 0.35f),
                                   kSurfacePlaster);
    m.wood = scenekit::Material(w, "wood", Tex(g, "wood"), 1, true, base, kSurfaceWood);
    m.fabric = scenekit::Material(w, "fabric", Tex(g, "fabric"), 1, true, base, kSurfaceFabric);
    m.door = scenekit::Material(w, "door", Tex(g, "door"), 1, true, base, kSurfaceWood);
    m.metal = scenekit::Material(w, "metal", Tex(g, "metal"), 1, true, EkColorFlt(0.4f, 0.4f, 0.42f), kSurfaceMetal);
    m.switchOn = scenekit::Material(w, "switch_on", nullptr, 0, false, EkColorFlt(0.95f, 0.95f, 0.85f),
                                    kSurfaceMetal);
    m.switchOff = scenekit::Material(w, "switch_off", nullptr, 0, false, EkColorFlt(0.25f, 0.25f, 0.25f),
                                     kSurfaceMetal);
    m.portal = scenekit::Material(w, "portal", nullptr, 0, false);
    m.glass =
        scenekit::Material(w, "plain_glass", nullptr, 0, false, EkColorFlt(0.6f, 0.8f, 0.9f), kSurfaceGlass);
    m.porcelain = scenekit::Material(w, "plain_porcelain", nullptr, 1, true, EkColorFlt(0.95f, 0.95f, 0.97f),
                                     kSurfaceStone);
    m.stone =
        scenekit::Material(w, "plain_stone", nullptr, 1, true, EkColorFlt(0.55f, 0.55f, 0.52f), kSurfaceStone);
    m.pottery = scenekit::Material(w, "plain_pottery", nullptr, 1, true, EkColorFlt(0.72f, 0.38f, 0.22f),
                                   kSurfaceStone);
    m.red = scenekit::Material(w, "plain_red", nullptr, 0, false, EkColorFlt(0.85f, 0.1f, 0.08f), kSurfaceMetal);
    m.lampOn = scenekit::Material(w, "plain_lamp_on", nullptr, 0, false, EkColorFlt(1.0f, 0.95f, 0.7f),
                                  kSurfaceFabric);
    m.lampOff = scenekit::Material(w, "plain_lamp_off", nullptr, 0, false, EkColorFlt(0.3f, 0.28f, 0.22f),
                                   kSurfaceFabric);
    // The bath water: what falls into it goes under its surface.
    m.water = scenekit::Material(w, "plain_bathwater", nullptr, 0, false, EkColorFlt(0.35f, 0.6f, 0.85f), kSurfaceWater);
    m.chrome = scenekit::Material(w, "plain_chrome", nullptr, 2, true, EkColorFlt(0.8f, 0.82f, 0.85f), kSurfaceMetal);
    m.concrete = scenekit::Material(w, "plain_concrete", nullptr, 1, true, EkColorFlt(0.42f, 0.44f, 0.38f),
                                    kSurfaceStone);
    m.rubble = scenekit::Material(w, "plain_rubble", nullptr, 1, true, EkColorFlt(0.2f, 0.19f, 0.17f),
                                  kSurfaceStone);
    m.twinkle = scenekit::Material(w, "plain_twinkle", nullptr, 0, false, EkColorFlt(0.8f, 1.0f, 0.3f),
                                   kSurfaceGlass);
    return m;
}

// Floor, ceiling and four walls of room i, seen from inside, with the
// openings that room has.
EkMesh* Shell(EkWorld* w, int i, const Materials& m)
{
    const RoomDef& r = kRooms[i];
    MeshBuilder b((std::string(r.name) + "_shell").c_str());
    const float h = kCeiling - kFloor, dx = r.x1 - r.x0, dz = r.z1 - r.z0;
    const EkCoord3d up(0, 1, 0), ex(1, 0, 0), ez(0, 0, 1);
    const std::vector<Opening> none;
    const Opening door{kDoorZ0 - r.z0, kDoorZ1 - r.z0, 0.0f, kDoorTop - kFloor};
    const Opening window{kWindowX0 - r.x0, kWindowX1 - r.x0, kWindowBottom - kFloor, kWindowTop - kFloor};
    const bool doorWest = std::string(r.name) == "hall";       // wall x = x0
    const bool doorEast = std::string(r.name) == "livingroom"; // wall x = x1
    const bool windowNorth = std::string(r.name) == "hall";    // wall z = z1
    const bool windowSouth = std::string(r.name) == "kitchen"; // wall z = z0

    Surface(b, EkCoord3d(r.x0, kFloor, r.z0), ex, dx, ez, dz, up, m.floor[i], 4.0f);
    Surface(b, EkCoord3d(r.x0, kCeiling, r.z0), ex, dx, ez, dz, up * -1.0f, m.ceiling, 6.0f);
    Surface(b, EkCoord3d(r.x0, kFloor, r.z0), ex, dx, up, h, ez, m.wall[i], 6.0f,
            windowSouth ? std::vector<Opening>{window} : none);
    Surface(b, EkCoord3d(r.x0, kFloor, r.z1), ex, dx, up, h, ez * -1.0f, m.wall[i], 6.0f,
            windowNorth ? std::vector<Opening>{window} : none);
    Surface(b, EkCoord3d(r.x0, kFloor, r.z0), ez, dz, up, h, ex, m.wall[i], 6.0f,
            doorWest ? std::vector<Opening>{door} : none);
    Surface(b, EkCoord3d(r.x1, kFloor, r.z0), ez, dz, up, h, ex * -1.0f, m.wall[i], 6.0f,
            doorEast ? std::vector<Opening>{door} : none);
    return b.Finish(w);
}

EkNull* Tagged(EkRoom* room, const char* name, const EkCoord3d& pos, const EkCoord3d& forward, const char* type,
               const char* parameters)
{
    EkNull* n = scenekit::PlaceNull(room, name, pos, forward);
    const std::vector<char> record = scenekit::PlacementRecord(type, parameters);
    n->SetUserData(record.data(), int(record.size()));
    return n;
}

// Geometry of one box under a tagged (or plain) null, placed at its world
// position; its object takes the mesh's name.
EkObject* Under(EkWorld* w, EkNull* parent, EkRoom* room, const char* name, const EkCoord3d& centre,
                const EkCoord3d& half, EkMaterial* material, const EkCoord3d& forward = EkCoord3d(0, 0, 1))
{
    EkObject* o = scenekit::Place(Furniture(w, name, {{EkCoord3d(), half, material}}), room, centre, forward, false);
    o->SetParent(parent);
    parent->noDescend = false;
    return o;
}

EkNull* PlainUnder(EkNull* parent, EkRoom* room, const char* name, const EkCoord3d& pos)
{
    EkNull* n = scenekit::PlaceNull(room, name, pos);
    n->SetParent(parent);
    parent->noDescend = false;
    return n;
}

// Geometry of several boxes under a null, its origin (the point it turns
// or scales about) at `origin`; the boxes are given around that origin.
EkObject* PartsUnder(EkWorld* w, EkNull* parent, EkRoom* room, const char* name, const EkCoord3d& origin,
                     const std::vector<BoxPart>& parts, const EkCoord3d& forward = EkCoord3d(0, 0, 1))
{
    EkObject* o = scenekit::Place(Furniture(w, name, parts), room, origin, forward, false);
    o->SetParent(parent);
    parent->noDescend = false;
    return o;
}

// One frame of the bath water: a sheet of `halfLong` by `halfWide` along
// its own x and z, rippled by a wave of the given phase.
EkMesh* WaterFrame(EkWorld* w, const char* name, float halfLong, float halfWide, float phase, EkMaterial* water)
{
    MeshBuilder b(name);
    constexpr int kAlong = 8, kAcross = 4;
    auto at = [&](int i, int j) {
        const float x = -halfLong + 2.0f * halfLong * float(i) / float(kAlong);
        const float z = -halfWide + 2.0f * halfWide * float(j) / float(kAcross);
        const float y = 0.025f * std::sin(phase + 1.7f * x + 0.9f * z) * std::cos(0.6f * phase - 1.3f * z);
        return EkCoord3d(x, y, z);
    };
    const EkCoord3d up(0, 1, 0);
    for (int i = 0; i < kAlong; ++i)
        for (int j = 0; j < kAcross; ++j) {
            b.Tri(at(i, j), at(i + 1, j), at(i + 1, j + 1), up, water);
            b.Tri(at(i, j), at(i + 1, j + 1), at(i, j + 1), up, water);
        }
    return b.Finish(w);
}

// A bathtub by the living room's west wall, full of water: its drain
// handle at the foot, the faucet with a knob on either side at the head,
// the water surface in 13 rippling frames and the jet in three.
void PlaceBathtub(EkWorld* w, EkRoom* room, const Materials& m)
{
    const float f = kFloor;
    const EkCoord3d at(-16.5f, f, 18.0f);
    // Water 0.8 deep at the most, and the faucet's mouth 0.5 above it.
    EkNull* tub = Tagged(room, "bathtub1", at, EkCoord3d(0, 0, 1), "IaBathtub", "0.8\n0.5");
    constexpr float kHalfX = 1.5f, kHalfZ = 3.0f, kRim = 2.0f, kWall = 0.2f, kBottom = 0.85f;
    constexpr float kFull = 1.7f, kMouth = kFull + 0.5f;
    PartsUnder(w, tub, room, "tub", at,
               {{EkCoord3d(0, kBottom * 0.5f, 0), EkCoord3d(kHalfX, kBottom * 0.5f, kHalfZ), m.porcelain},
                {EkCoord3d(-kHalfX + kWall * 0.5f, kRim * 0.5f, 0), EkCoord3d(kWall * 0.5f, kRim * 0.5f, kHalfZ),
                 m.porcelain},
                {EkCoord3d(kHalfX - kWall * 0.5f, kRim * 0.5f, 0), EkCoord3d(kWall * 0.5f, kRim * 0.5f, kHalfZ),
                 m.porcelain},
                {EkCoord3d(0, kRim * 0.5f, -kHalfZ + kWall * 0.5f), EkCoord3d(kHalfX, kRim * 0.5f, kWall * 0.5f),
                 m.porcelain},
                {EkCoord3d(0, kRim * 0.5f, kHalfZ - kWall * 0.5f), EkCoord3d(kHalfX, kRim * 0.5f, kWall * 0.5f),
                 m.porcelain}});
    // The surface frames lie a quarter turn about y in the tub's frame (the
    // tub turns them so as it ripples): their long side is their own x.
    for (int i = 1; i <= 13; ++i) {
        char name[32];
        snprintf(name, sizeof name, "surface%02d", i);
        EkMesh* sheet =
            WaterFrame(w, name, kHalfZ - kWall, kHalfX - kWall, float(i) * 6.2831853f / 13.0f, m.water);
        EkObject* frame = scenekit::Place(sheet, room, at + EkCoord3d(0, kFull, 0), EkCoord3d(1, 0, 0), false);
        frame->SetParent(tub);
        frame->visible = i == 1;
    }
    // The drain handle turns about its own z axis at the foot's rim.
    PartsUnder(w, tub, room, "handle", at + EkCoord3d(0.3f, kRim + 0.08f, -kHalfZ + kWall * 0.5f),
               {{EkCoord3d(0.35f, 0, 0), EkCoord3d(0.35f, 0.05f, 0.06f), m.chrome}});
    // The faucet over the head's rim, its mouth above the water.
    const float headZ = kHalfZ - kWall * 0.5f;
    PartsUnder(w, tub, room, "faucet", at + EkCoord3d(0, kMouth - 0.34f, headZ),
               {{EkCoord3d(0, 0.25f, 0.05f), EkCoord3d(0.08f, 0.35f, 0.08f), m.chrome},
                {EkCoord3d(0, 0.55f, -0.3f), EkCoord3d(0.07f, 0.07f, 0.38f), m.chrome},
                {EkCoord3d(0, 0.42f, -0.62f), EkCoord3d(0.08f, 0.08f, 0.08f), m.chrome}});
    PartsUnder(w, tub, room, "knob_left", at + EkCoord3d(-0.55f, kRim + 0.15f, headZ),
               {{EkCoord3d(0, 0, 0), EkCoord3d(0.16f, 0.1f, 0.04f), m.red},
                {EkCoord3d(0, 0, 0), EkCoord3d(0.04f, 0.1f, 0.16f), m.red}});
    PartsUnder(w, tub, room, "knob_right", at + EkCoord3d(0.55f, kRim + 0.15f, headZ),
               {{EkCoord3d(0, 0, 0), EkCoord3d(0.16f, 0.1f, 0.04f), m.chrome},
                {EkCoord3d(0, 0, 0), EkCoord3d(0.04f, 0.1f, 0.16f), m.chrome}});
    // The jet hangs from the faucet's mouth down to the empty tub's water:
    // its frames scale about their tops.
    const float jetLength = kMouth - (kFull - 0.8f);
    for (int i = 1; i <= 3; ++i) {
        char name[32];
        snprintf(name, sizeof name, "strale%02d", i);
        const float thick = 0.05f + 0.012f * float(i);
        EkObject* jet = PartsUnder(w, tub, room, name, at + EkCoord3d(0, kMouth, headZ - 0.62f),
                                   {{EkCoord3d(0, -jetLength * 0.5f, 0), EkCoord3d(thick, jetLength * 0.5f, thick),
                                     m.water}});
        jet->visible = false;
    }
}

// The enemy's base in the living room: a bunker with a turning radar on its roof
// and four lamps at the roof's corners, its ruin hidden beside it and the
// point its smoke rises from.
void PlaceGroundBase(EkWorld* w, EkRoom* room, const Materials& m)
{
    const float f = kFloor;
    const EkCoord3d at(-14.0f, f, 10.0f);
    EkNull* base = Tagged(room, "axisbase1", at, EkCoord3d(0, 0, 1), "GuAxisBase", "");
    EkNull* intact = PlainUnder(base, room, "normal0", at);
    PartsUnder(w, intact, room, "bunker", at,
               {{EkCoord3d(0, 0.7f, 0), EkCoord3d(1.8f, 0.7f, 1.5f), m.concrete},
                {EkCoord3d(0, 1.65f, 0.2f), EkCoord3d(1.0f, 0.25f, 0.9f), m.concrete},
                {EkCoord3d(0, 0.6f, 1.52f), EkCoord3d(0.9f, 0.12f, 0.04f), m.rubble}});
    EkNull* rotator = PlainUnder(intact, room, "rotator", at + EkCoord3d(0, 1.9f, 0.2f));
    PartsUnder(w, rotator, room, "radar", at + EkCoord3d(0, 1.9f, 0.2f),
               {{EkCoord3d(0, 0.3f, 0), EkCoord3d(0.05f, 0.3f, 0.05f), m.metal},
                {EkCoord3d(0, 0.75f, 0.1f), EkCoord3d(0.75f, 0.28f, 0.04f), m.metal}});
    for (int i = 0; i < 4; ++i) {
        const EkCoord3d corner((i & 1) ? 1.6f : -1.6f, 1.5f, (i & 2) ? 1.3f : -1.3f);
        char name[32];
        snprintf(name, sizeof name, "twinkler%d", i);
        EkNull* twinkler = PlainUnder(intact, room, name, at + corner);
        snprintf(name, sizeof name, "twinkler%d_lamp", i);
        Under(w, twinkler, room, name, at + corner, EkCoord3d(0.1f, 0.1f, 0.1f), m.twinkle);
    }
    EkObject* ruin = PartsUnder(w, base, room, "broken0", at,
                                {{EkCoord3d(-0.6f, 0.3f, 0), EkCoord3d(1.3f, 0.3f, 1.4f), m.rubble},
                                 {EkCoord3d(0.9f, 0.45f, -0.5f), EkCoord3d(0.8f, 0.45f, 0.7f), m.concrete},
                                 {EkCoord3d(0.2f, 0.2f, 1.0f), EkCoord3d(0.5f, 0.2f, 0.4f), m.rubble}});
    ruin->visible = false;
    PlainUnder(base, room, "smoke0", at + EkCoord3d(0, 1.2f, 0));
}

// The interactive scenery of the house, each piece under its tagged null
// with the children its type animates.
void PlaceScenery(EkWorld* w, EkRoom* living, EkRoom* hall, EkRoom* kitchen, const Materials& m)
{
    const float f = kFloor;
    // The lights of the living room: a ceiling lamp bright while they are
    // on, dull while they are off.
    EkNull* sw = w->GetNullByName("switch1", nullptr);
    if (sw) {
        Under(w, sw, living, "bright", EkCoord3d(-5, kCeiling - 0.4f, 12), EkCoord3d(1.5f, 0.3f, 1.5f), m.lampOn);
        EkObject* dark =
            Under(w, sw, living, "dark", EkCoord3d(-5, kCeiling - 0.4f, 12), EkCoord3d(1.5f, 0.3f, 1.5f), m.lampOff);
        dark->visible = false;
    }
    // A second switch for the hall's lamp.
    const EkCoord3d plate2(25.85f, 1.0f, 3.0f);
    EkNull* sw2 = Tagged(hall, "switch2", plate2, EkCoord3d(-1, 0, 0), "IaLightSwitch", "");
    Under(w, sw2, hall, "switch2_plate", plate2, EkCoord3d(0.3f, 0.45f, 0.1f), m.switchOn, EkCoord3d(-1, 0, 0));
    Under(w, sw2, hall, "bright1", EkCoord3d(18, kCeiling - 0.4f, 6), EkCoord3d(1.2f, 0.3f, 1.2f), m.lampOn);
    EkObject* dark1 =
        Under(w, sw2, hall, "dark1", EkCoord3d(18, kCeiling - 0.4f, 6), EkCoord3d(1.2f, 0.3f, 1.2f), m.lampOff);
    dark1->visible = false;

    // The pane in the window between hall and kitchen, and a blind over it
    // on the kitchen side.
    const float wx = (kWindowX0 + kWindowX1) * 0.5f, wy = (kWindowBottom + kWindowTop) * 0.5f;
    const float ww = (kWindowX1 - kWindowX0) * 0.5f, wh = (kWindowTop - kWindowBottom) * 0.5f;
    EkNull* pane = Tagged(hall, "pane1", EkCoord3d(wx, wy, 23.9f), EkCoord3d(0, 0, 1), "IaWindow", "");
    Under(w, pane, hall, "normal_pane", EkCoord3d(wx, wy, 23.9f), EkCoord3d(ww, wh, 0.03f), m.glass);
    EkObject* rest = Under(w, pane, hall, "broken_pane", EkCoord3d(wx, kWindowBottom + 0.15f, 23.9f),
                           EkCoord3d(ww, 0.15f, 0.03f), m.glass);
    rest->visible = false;
    EkNull* blind = Tagged(kitchen, "blind1", EkCoord3d(wx, kWindowTop + 0.3f, 24.3f), EkCoord3d(0, 0, 1), "IaBlind",
                           "4.6");
    Under(w, blind, kitchen, "shade", EkCoord3d(wx, wy + 0.1f, 24.3f), EkCoord3d(ww + 0.2f, wh + 0.2f, 0.04f),
          m.fabric);
    Under(w, blind, kitchen, "roll", EkCoord3d(wx, kWindowTop + 0.4f, 24.35f), EkCoord3d(ww + 0.3f, 0.15f, 0.15f),
          m.wood);

    // A loft hatch in the hall's ceiling: the flap turns about its hinge
    // (the null, at the flap's -x edge); two bolts slide out first.
    const EkCoord3d hinge(15.0f, kCeiling - 0.1f, 16.0f);
    EkNull* hatch = Tagged(hall, "hatch1", hinge, EkCoord3d(0, 0, 1), "IaHatch", "1.5");
    Under(w, hatch, hall, "hatch_flap", hinge + EkCoord3d(2.0f, 0, 0), EkCoord3d(2.0f, 0.08f, 1.6f), m.wood);
    Under(w, hatch, hall, "piece0", hinge + EkCoord3d(2.0f, 0.05f, 0), EkCoord3d(2.1f, 0.04f, 1.7f), m.metal);
    Under(w, hatch, hall, "piece1", hinge + EkCoord3d(3.0f, -0.15f, 1.2f), EkCoord3d(0.12f, 0.08f, 0.8f), m.metal);
    Under(w, hatch, hall, "piece2", hinge + EkCoord3d(1.0f, -0.15f, 1.2f), EkCoord3d(0.12f, 0.08f, 0.8f), m.metal);

    // The elevator trap in the kitchen's corner: the cabin hangs 3 above
    // the null and drops 4; the lever and its trigger plate beside it.
    const EkCoord3d shaftAt(23.0f, 0.0f, 36.5f);
    EkNull* shaft = Tagged(kitchen, "shaft1", shaftAt, EkCoord3d(0, 0, 1), "IaElevator", "60\n-4");
    Under(w, shaft, kitchen, "elevator", shaftAt + EkCoord3d(0, 3.0f, 0), EkCoord3d(1.6f, 1.4f, 1.6f), m.metal);
    EkObject* lever =
        Under(w, shaft, kitchen, "lever", shaftAt + EkCoord3d(-2.6f, -1.0f, 0), EkCoord3d(0.1f, 0.9f, 0.1f), m.red);
    (void)lever;
    Under(w, shaft, kitchen, "trigger", shaftAt + EkCoord3d(-2.6f, -2.2f, 0), EkCoord3d(0.35f, 0.35f, 0.08f), m.red);

    // Ornaments on the bookshelf and the cabinet, one of each material.
    struct Ornament {
        const char* null;
        const char* material;
        EkRoom* room;
        EkCoord3d at;
        EkCoord3d half;
        EkMaterial* look;
    };
    const Ornament ornaments[] = {
        {"vase_glass", "glass", living, EkCoord3d(-1.8f, f + 9.0f, 0.9f), EkCoord3d(0.35f, 0.6f, 0.35f), m.glass},
        {"vase_stone", "stone", living, EkCoord3d(1.8f, f + 9.0f, 0.9f), EkCoord3d(0.4f, 0.5f, 0.4f), m.stone},
        {"vase_pottery", "pottery", hall, EkCoord3d(24.7f, f + 4.0f, 3.8f), EkCoord3d(0.45f, 0.7f, 0.45f),
         m.pottery},
        {"vase_porcelain", "porcelain", hall, EkCoord3d(24.7f, f + 4.0f, 6.2f), EkCoord3d(0.35f, 0.55f, 0.35f),
         m.porcelain},
    };
    for (const Ornament& o : ornaments) {
        EkNull* n = Tagged(o.room, o.null, o.at, EkCoord3d(0, 0, 1), "IaBreakable", o.material);
        const std::string suffix = std::string("_") + o.material;
        // The intact ornament is the object under its "normal" node (where
        // a mission hides a pickup, it looks for that object).
        EkNull* intact = PlainUnder(n, o.room, "normal", o.at);
        Under(w, intact, o.room, ("vase" + suffix).c_str(), o.at + EkCoord3d(0, o.half.y, 0), o.half, o.look);
        EkObject* remains = Under(w, n, o.room, ("broken" + suffix).c_str(), o.at + EkCoord3d(0, 0.1f, 0),
                                  EkCoord3d(o.half.x, 0.1f, o.half.z), o.look);
        remains->visible = false;
        EkNull* shards = PlainUnder(n, o.room, ("shards" + suffix).c_str(), o.at + EkCoord3d(0, o.half.y, 0));
        for (int i = 0; i < 4; ++i) {
            const std::string piece = "shard" + suffix + std::to_string(i);
            const EkCoord3d off((i & 1) ? 0.2f : -0.2f, (i & 2) ? 0.2f : -0.2f, 0);
            EkObject* p = Under(w, shards, o.room, piece.c_str(), o.at + EkCoord3d(0, o.half.y, 0) + off,
                                EkCoord3d(0.12f, 0.12f, 0.05f), o.look);
            p->visible = false;
        }
    }

    // A pile of logs by the living room's wall that catches fire.
    EkNull* logs = Tagged(living, "logs1", EkCoord3d(-18.0f, f, 4.0f), EkCoord3d(0, 0, 1), "IaFlammable", "24");
    Under(w, logs, living, "logs", EkCoord3d(-18.0f, f + 0.6f, 4.0f), EkCoord3d(1.2f, 0.6f, 0.8f), m.wood);

    // A mailbox on the hall's wall: its lid ("hatch", two plates) hinges
    // at the top, its flag at the side.
    const EkCoord3d box(25.7f, 2.0f, 18.0f);
    EkNull* mailbox = Tagged(hall, "mailbox1", box, EkCoord3d(-1, 0, 0), "IaMailbox", "90");
    Under(w, mailbox, hall, "mailbox_body", box + EkCoord3d(0, -0.6f, 0), EkCoord3d(0.3f, 0.6f, 0.8f), m.metal,
          EkCoord3d(-1, 0, 0));
    EkNull* lid = PlainUnder(mailbox, hall, "hatch", box + EkCoord3d(-0.3f, 0, 0));
    Under(w, lid, hall, "hatch_1", box + EkCoord3d(-0.32f, -0.3f, -0.4f), EkCoord3d(0.02f, 0.3f, 0.38f), m.red);
    Under(w, lid, hall, "hatch_2", box + EkCoord3d(-0.32f, -0.3f, 0.4f), EkCoord3d(0.02f, 0.3f, 0.38f), m.red);
    EkNull* flag = PlainUnder(mailbox, hall, "flag", box + EkCoord3d(0, -0.4f, 0.85f));
    Under(w, flag, hall, "flag_plate", box + EkCoord3d(0, 0.0f, 0.85f), EkCoord3d(0.05f, 0.4f, 0.03f), m.red);

    PlaceBathtub(w, living, m);
    PlaceGroundBase(w, living, m);

    // An ironing board in the kitchen that tips over.
    const EkCoord3d stand(13.0f, f, 31.0f);
    EkNull* ironing = Tagged(kitchen, "board1", stand, EkCoord3d(0, 0, 1), "IaIroningboard", "90");
    EkNull* board = PlainUnder(ironing, kitchen, "board", stand);
    Under(w, board, kitchen, "board_top", stand + EkCoord3d(0, 3.0f, 0), EkCoord3d(0.6f, 0.06f, 2.2f), m.fabric);
    EkNull* support = PlainUnder(ironing, kitchen, "support", stand);
    Under(w, support, kitchen, "support_legs", stand + EkCoord3d(0, 1.5f, 0), EkCoord3d(0.5f, 1.5f, 0.05f), m.metal);
}

} // namespace

bool WriteHouseTextures(const std::string& dir)
{
    const int S = 128;
    struct Wallpaper {
        const char* name;
        float r, g, b;
        uint32_t seed;
    };
    const Wallpaper papers[] = {{"wallpaper_green", 0.55f, 0.68f, 0.52f, 11},
                                {"wallpaper_blue", 0.55f, 0.62f, 0.75f, 12},
                                {"wallpaper_yellow", 0.85f, 0.8f, 0.55f, 13}};
    bool ok = true;
    for (const Wallpaper& p : papers) {
        ok = ok && WriteTexture(dir, p.name, S, false, [&](int x, int y) {
                 // Stripes with a small pattern between them, and a little
                 // unevenness of the paper.
                 const bool stripe = (x % 32) < 4;
                 const bool dot = ((x % 32) == 16 || (x % 32) == 17) && (y % 16) < 2;
                 const float n = 0.9f + 0.1f * Fractal(x, y, 32, S, p.seed);
                 const float k = (stripe ? 0.82f : (dot ? 0.9f : 1.0f)) * n;
                 return Pixel{p.r * k, p.g * k, p.b * k, 1.0f};
             });
    }
    ok = ok && WriteTexture(dir, "floor_wood", S, false, [&](int x, int y) {
             // Planks 32 pixels wide with staggered ends and grain.
             const int plank = x / 32;
             const bool seam = (x % 32) == 0 || ((y + plank * 48) % 128) == 0;
             const float grain = Fractal(x * 4, y / 2, 32, S * 4, 21 + uint32_t(plank));
             const float tone = 0.8f + 0.2f * Noise(plank, 0, 1, 4, 22);
             const float k = seam ? 0.45f : tone * (0.75f + 0.25f * grain);
             return Pixel{0.62f * k, 0.42f * k, 0.24f * k, 1.0f};
         });
    ok = ok && WriteTexture(dir, "floor_tiles", S, false, [&](int x, int y) {
             const bool grout = (x % 32) < 2 || (y % 32) < 2;
             const bool dark = ((x / 32) + (y / 32)) % 2 == 1;
             const float n = 0.92f + 0.08f * Fractal(x, y, 16, S, 31);
             if (grout)
                 return Pixel{0.55f, 0.55f, 0.52f, 1.0f};
             return dark ? Pixel{0.25f * n, 0.3f * n, 0.35f * n, 1.0f} : Pixel{0.9f * n, 0.9f * n, 0.88f * n, 1.0f};
         });
    ok = ok && WriteTexture(dir, "plaster", S, false, [&](int x, int y) {
             const float n = 0.88f + 0.12f * Fractal(x, y, 16, S, 41, 4);
             return Pixel{0.93f * n, 0.92f * n, 0.9f * n, 1.0f};
         });
    ok = ok && WriteTexture(dir, "wood", S, false, [&](int x, int y) {
             const float ring = std::sin((float(x) + 12.0f * Fractal(x, y, 32, S, 51)) * 0.35f) * 0.5f + 0.5f;
             const float k = 0.7f + 0.3f * ring;
             return Pixel{0.5f * k, 0.32f * k, 0.18f * k, 1.0f};
         });
    ok = ok && WriteTexture(dir, "fabric", S, false, [&](int x, int y) {
             const bool weave = ((x / 2) + (y / 2)) % 2 == 0;
             const float n = 0.85f + 0.15f * Fractal(x, y, 8, S, 61);
             const float k = (weave ? 1.0f : 0.85f) * n;
             return Pixel{0.6f * k, 0.2f * k, 0.18f * k, 1.0f};
         });
    ok = ok && WriteTexture(dir, "door", S, false, [&](int x, int y) {
             // Two panels with a frame around them.
             const bool frame = x < 12 || x >= S - 12 || y < 12 || y >= S - 12 || (y >= 58 && y < 70);
             const float n = 0.8f + 0.2f * Fractal(x, y * 4, 32, S * 4, 71);
             const float k = (frame ? 0.8f : 1.0f) * n;
             return Pixel{0.42f * k, 0.26f * k, 0.14f * k, 1.0f};
         });
    ok = ok && WriteTexture(dir, "metal", 64, false, [&](int x, int y) {
             const float n = 0.85f + 0.15f * Fractal(x, y / 8, 16, 64, 81);
             return Pixel{0.7f * n, 0.72f * n, 0.75f * n, 1.0f};
         });
    return ok;
}

void BuildHouse(EkWorld* w, GtTextureGroup* g)
{
    // The mission names its world room "Vorlane"; the file says the same.
    w->name.SetName("Vorlane");
    const Materials m = MakeMaterials(w, g);
    EkRoom* rooms[3];
    for (int i = 0; i < 3; ++i) {
        rooms[i] = w->CreateRoom();
        rooms[i]->name.SetName(kRooms[i].name);
        scenekit::Place(Shell(w, i, m), rooms[i], EkCoord3d());
    }
    EkRoom* living = rooms[0];
    EkRoom* hall = rooms[1];
    EkRoom* kitchen = rooms[2];

    // Portals: the doorway (wall x = 10) and the window (wall z = 24), one
    // from each side.
    EkMesh* doorway = scenekit::PortalMesh(w, "doorway", kDoorZ1 - kDoorZ0, kDoorTop - kFloor, m.portal);
    EkMesh* window = scenekit::PortalMesh(w, "window", kWindowX1 - kWindowX0, kWindowTop - kWindowBottom, m.portal);
    const EkCoord3d doorCentre(10.0f, (kFloor + kDoorTop) * 0.5f, (kDoorZ0 + kDoorZ1) * 0.5f);
    const EkCoord3d windowCentre((kWindowX0 + kWindowX1) * 0.5f, (kWindowBottom + kWindowTop) * 0.5f, 24.0f);
    scenekit::PlacePortal(doorway, living, hall, doorCentre, EkCoord3d(1, 0, 0));
    scenekit::PlacePortal(doorway, hall, living, doorCentre, EkCoord3d(-1, 0, 0));
    scenekit::PlacePortal(window, hall, kitchen, windowCentre, EkCoord3d(0, 0, 1));
    scenekit::PlacePortal(window, kitchen, hall, windowCentre, EkCoord3d(0, 0, -1));

    // Furniture.
    const float f = kFloor;
    scenekit::Place(Furniture(w, "sofa",
                              {{EkCoord3d(0, 1.0f, 0), EkCoord3d(4.0f, 1.0f, 1.5f), m.fabric},
                               {EkCoord3d(0, 2.5f, -1.2f), EkCoord3d(4.0f, 1.5f, 0.3f), m.fabric},
                               {EkCoord3d(-4.2f, 1.5f, 0), EkCoord3d(0.3f, 1.5f, 1.5f), m.fabric},
                               {EkCoord3d(4.2f, 1.5f, 0), EkCoord3d(0.3f, 1.5f, 1.5f), m.fabric}}),
                    living, EkCoord3d(-8, f, 20), EkCoord3d(0, 0, -1));
    scenekit::Place(Furniture(w, "coffee_table",
                              {{EkCoord3d(0, 1.6f, 0), EkCoord3d(2.5f, 0.15f, 1.5f), m.wood},
                               {EkCoord3d(-2.2f, 0.75f, -1.2f), EkCoord3d(0.15f, 0.75f, 0.15f), m.wood},
                               {EkCoord3d(2.2f, 0.75f, -1.2f), EkCoord3d(0.15f, 0.75f, 0.15f), m.wood},
                               {EkCoord3d(-2.2f, 0.75f, 1.2f), EkCoord3d(0.15f, 0.75f, 0.15f), m.wood},
                               {EkCoord3d(2.2f, 0.75f, 1.2f), EkCoord3d(0.15f, 0.75f, 0.15f), m.wood}}),
                    living, EkCoord3d(-8, f, 13));
    scenekit::Place(Furniture(w, "bookshelf",
                              {{EkCoord3d(0, 4.5f, 0), EkCoord3d(3.0f, 4.5f, 0.8f), m.wood}}),
                    living, EkCoord3d(0, f, 0.9f));
    scenekit::Place(Furniture(w, "cabinet", {{EkCoord3d(0, 2.0f, 0), EkCoord3d(1.2f, 2.0f, 2.5f), m.wood}}), hall,
                    EkCoord3d(24.7f, f, 5));
    scenekit::Place(Furniture(w, "counter",
                              {{EkCoord3d(0, 2.2f, 0), EkCoord3d(7.5f, 2.2f, 1.5f), m.wood},
                               {EkCoord3d(0, 4.5f, 0), EkCoord3d(7.6f, 0.1f, 1.6f), m.metal}}),
                    kitchen, EkCoord3d(18, f, 38.4f));
    scenekit::Place(Furniture(w, "kitchen_table",
                              {{EkCoord3d(0, 3.0f, 0), EkCoord3d(2.5f, 0.15f, 2.0f), m.wood},
                               {EkCoord3d(0, 1.5f, 0), EkCoord3d(0.3f, 1.5f, 0.3f), m.metal}}),
                    kitchen, EkCoord3d(15, f, 31));

    // The door: geometry under a tagged null at the hinge; its x axis runs
    // along the doorway, so that closed it fills the opening.
    const EkCoord3d hinge(10.0f, kFloor, kDoorZ0);
    EkNull* door = Tagged(living, "door1", hinge, EkCoord3d(-1, 0, 0), "IaDoor", "90");
    EkObject* slab = scenekit::Place(
        Furniture(w, "door", {{EkCoord3d((kDoorZ1 - kDoorZ0) * 0.5f, (kDoorTop - kFloor) * 0.5f, 0),
                               EkCoord3d((kDoorZ1 - kDoorZ0) * 0.5f, (kDoorTop - kFloor) * 0.5f, 0.15f), m.door}}),
        living, hinge, EkCoord3d(-1, 0, 0), false);
    slab->SetParent(door);
    door->noDescend = false;

    // A light switch by the living room's entrance: "on" shows while the
    // lights are on, "off" while they are off.
    const EkCoord3d plate(9.85f, 1.0f, 7.5f);
    EkNull* sw = Tagged(living, "switch1", plate, EkCoord3d(-1, 0, 0), "IaLightSwitch", "");
    EkObject* on = scenekit::Place(Furniture(w, "on", {{EkCoord3d(0, 0, 0), EkCoord3d(0.3f, 0.45f, 0.1f), m.switchOn}}),
                                   living, plate, EkCoord3d(-1, 0, 0), false);
    EkObject* off = scenekit::Place(
        Furniture(w, "off", {{EkCoord3d(0, 0, 0), EkCoord3d(0.3f, 0.45f, 0.1f), m.switchOff}}), living, plate,
        EkCoord3d(-1, 0, 0), false);
    off->visible = false;
    on->SetParent(sw);
    off->SetParent(sw);
    sw->noDescend = false;

    PlaceScenery(w, living, hall, kitchen, m);

    // Start points and the house editor's view of each room.
    struct Point {
        const char* name;
        EkRoom* room;
        EkCoord3d pos, forward;
    };
    const Point points[] = {
        {"start0", living, EkCoord3d(-14, 2, 6), EkCoord3d(1, 0, 1)},
        {"start1", living, EkCoord3d(2, 3, 18), EkCoord3d(-1, 0, -1)},
        {"start2", hall, EkCoord3d(18, 2, 4), EkCoord3d(0, 0, 1)},
        {"start3", kitchen, EkCoord3d(20, 2, 28), EkCoord3d(-1, 0, 1)},
        {"livingroom_aim", living, EkCoord3d(-5, 0, 12), EkCoord3d(0, 0, 1)},
        {"livingroom_cam", living, EkCoord3d(-18, 7, 2), EkCoord3d(1, 0, 1)},
        {"hall_aim", hall, EkCoord3d(18, 0, 12), EkCoord3d(0, 0, 1)},
        {"hall_cam", hall, EkCoord3d(12, 7, 2), EkCoord3d(1, 0, 1)},
        {"kitchen_aim", kitchen, EkCoord3d(18, 0, 32), EkCoord3d(0, 0, 1)},
        {"kitchen_cam", kitchen, EkCoord3d(12, 7, 26), EkCoord3d(1, 0, 1)},
    };
    for (const Point& p : points)
        scenekit::PlaceNull(p.room, p.name, p.pos, p.forward);
    PlaceEditorNulls(rooms);

    // One lamp per room under its ceiling.
    for (int i = 0; i < 3; ++i) {
        const RoomDef& r = kRooms[i];
        char name[64];
        snprintf(name, sizeof name, "%s_lamp", r.name);
        EkLight* lamp = scenekit::PlaceLight(rooms[i], name,
                                             EkCoord3d((r.x0 + r.x1) * 0.5f, kCeiling - 1.5f, (r.z0 + r.z1) * 0.5f),
                                             r.lampColour, 0.9f, 8.0f, 40.0f);
        lamp->starSize = 1.0f;
        lamp->starIntensity = 0.5f;
    }

    w->CreateAllStaticBsp();
    w->CreateAllPortalBsp();
    w->VertexPaint(true);
}

std::vector<RoomOutline> RoomOutlines()
{
    std::vector<RoomOutline> out;
    for (const RoomDef& r : kRooms)
        out.push_back({r.name, r.x0, r.x1, r.z0, r.z1});
    return out;
}

bool WriteHouseWorldFile(const std::string& path, const char* name)
{
    auto backslashes = [](std::string s) {
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    };
    ChunkFile world("WRLD");
    world.Text("NAME", name);
    world.Text("TEXU", backslashes(kHouseTextures));
    world.Text("EKFF", backslashes(kHouseScene));
    world.Floats("FLRY", {kFloor, 12.5f, 25.5f});
    for (const RoomDef& r : kRooms) {
        // Radar lines: the room's outline, y being the negated world z.
        world.Text("LLST", r.name);
        world.Floats("LDAT", {r.x0, -r.z0, r.x1, -r.z0, r.x1, -r.z0, r.x1, -r.z1,
                              r.x1, -r.z1, r.x0, -r.z1, r.x0, -r.z1, r.x0, -r.z0});
    }
    AddEditorChunks(world);
    return world.Write(path);
}

} // namespace housegen
