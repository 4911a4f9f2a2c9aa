#include "Aircraft.h"

#include "SceneKit.h"
#include "Textures.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cmath>
#include <initializer_list>

using scenekit::MeshBuilder;

namespace housegen {

const AircraftDef kAircraft[] = {
    {"AcHurricane", EkColorFlt(0.45f, 0.42f, 0.25f), EkColorFlt(0.25f, 0.3f, 0.15f), EkColorFlt(0.7f, 0.72f, 0.65f),
     1.8f},
    {"AcFw190", EkColorFlt(0.55f, 0.57f, 0.6f), EkColorFlt(0.35f, 0.4f, 0.38f), EkColorFlt(0.65f, 0.72f, 0.8f),
     1.6f},
    {"AcBf109", EkColorFlt(0.5f, 0.5f, 0.45f), EkColorFlt(0.3f, 0.35f, 0.3f), EkColorFlt(0.6f, 0.7f, 0.8f), 1.5f},
    {"ZeDareziz", EkColorFlt(0.7f, 0.2f, 0.15f), EkColorFlt(0.45f, 0.1f, 0.1f), EkColorFlt(0.85f, 0.8f, 0.7f),
     1.7f},
};
const int kAircraftCount = int(sizeof kAircraft / sizeof kAircraft[0]);

std::string AircraftFolder(const AircraftDef& a)
{
    return std::string("Graphics/Models/") + a.type;
}

namespace {

GtTexture* Tex(GtTextureGroup* g, const std::string& name)
{
    return GtTextureReference::GetTexture(g->AddTexture(name.c_str(), false, false));
}

// A frustum along z from z0 (half sizes h0) to z1 (h1), square in section,
// seen from outside, with closed ends.
void Frustum(MeshBuilder& b, float z0, float hx0, float hy0, float z1, float hx1, float hy1, float yc, EkMaterial* m)
{
    const EkCoord3d a[4] = {EkCoord3d(-hx0, yc - hy0, z0), EkCoord3d(hx0, yc - hy0, z0), EkCoord3d(hx0, yc + hy0, z0),
                            EkCoord3d(-hx0, yc + hy0, z0)};
    const EkCoord3d c[4] = {EkCoord3d(-hx1, yc - hy1, z1), EkCoord3d(hx1, yc - hy1, z1), EkCoord3d(hx1, yc + hy1, z1),
                            EkCoord3d(-hx1, yc + hy1, z1)};
    const EkCoord3d centre(0, yc, (z0 + z1) * 0.5f);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const EkCoord3d mid = (a[i] + a[j] + c[i] + c[j]) * 0.25f;
        b.Quad(a[i], a[j], c[j], c[i], mid - centre, m);
    }
    b.Quad(a[0], a[1], a[2], a[3], EkCoord3d(0, 0, z0 < z1 ? -1.0f : 1.0f), m);
    b.Quad(c[0], c[1], c[2], c[3], EkCoord3d(0, 0, z0 < z1 ? 1.0f : -1.0f), m);
}

// A disc of radius r in the xy plane, seen from both sides.
void Disc(MeshBuilder& b, float r, EkMaterial* m)
{
    const int n = 12;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < n; ++i) {
            const float a0 = 6.2831855f * float(i) / float(n), a1 = 6.2831855f * float(i + 1) / float(n);
            b.Tri(EkCoord3d(), EkCoord3d(r * std::cos(a0), r * std::sin(a0), 0),
                  EkCoord3d(r * std::cos(a1), r * std::sin(a1), 0), EkCoord3d(0, 0, side ? 1.0f : -1.0f), m);
        }
    }
}

struct Paint {
    EkMaterial* body;
    EkMaterial* wing;
    EkMaterial* glass;
    EkMaterial* metal;
    EkMaterial* blur;
};

// Fuselage, wings, tail, fin and canopy; `wreck` leaves out the tail and
// the right wing tip.
EkMesh* Airframe(EkWorld* w, const char* name, const AircraftDef& a, const Paint& p, bool wreck)
{
    MeshBuilder b(name);
    const float s = a.span * 0.5f;
    Frustum(b, -0.75f, 0.07f, 0.07f, -0.3f, 0.12f, 0.12f, 0.0f, p.body);
    Frustum(b, -0.3f, 0.12f, 0.12f, wreck ? 0.3f : 0.75f, 0.03f, 0.05f, 0.01f, p.body);
    b.Box(EkCoord3d(0, -0.02f, -0.2f), EkCoord3d(wreck ? s * 0.6f : s, 0.015f, 0.16f), p.wing, false, 0.5f);
    if (!wreck) {
        b.Box(EkCoord3d(0, 0.02f, 0.63f), EkCoord3d(0.3f, 0.01f, 0.08f), p.wing);
        b.Box(EkCoord3d(0, 0.14f, 0.62f), EkCoord3d(0.01f, 0.12f, 0.09f), p.body);
    }
    b.Box(EkCoord3d(0, 0.15f, -0.1f), EkCoord3d(0.06f, 0.04f, 0.14f), p.glass);
    return b.Finish(w);
}

// The propeller group at the nose: "prop1" the blades (shown), "prop2" and
// "prop3" the spinning discs (hidden until the engine runs).
void Propeller(EkWorld* w, EkMesh* frame, const Paint& p)
{
    EkNull* hub = scenekit::TemplateNull(w, "propeller", EkCoord3d(0, 0, -0.78f), frame);
    MeshBuilder blades("prop1");
    blades.Box(EkCoord3d(), EkCoord3d(0.25f, 0.025f, 0.01f), p.metal);
    blades.Box(EkCoord3d(), EkCoord3d(0.025f, 0.25f, 0.01f), p.metal);
    EkMesh* prop1 = blades.Finish(w);
    MeshBuilder slow("prop2");
    Disc(slow, 0.26f, p.blur);
    slow.Mesh().visible = false;
    EkMesh* prop2 = slow.Finish(w);
    MeshBuilder fast("prop3");
    Disc(fast, 0.27f, p.blur);
    fast.Mesh().visible = false;
    EkMesh* prop3 = fast.Finish(w);
    for (EkMesh* m : {prop1, prop2, prop3}) {
        m->localPos = EkCoord3d(0, 0, -0.78f);
        m->NotifyChange();
        scenekit::AttachTemplate(m, hub);
    }
}

void Points(EkWorld* w, EkMesh* frame, const AircraftDef& a)
{
    const float s = a.span * 0.5f;
    struct Point {
        const char* name;
        EkCoord3d pos;
    };
    const Point mounts[] = {
        {"mgun_left0", EkCoord3d(-0.3f, -0.03f, -0.36f)},   {"mgun_right0", EkCoord3d(0.3f, -0.03f, -0.36f)},
        {"cannon_left0", EkCoord3d(-0.2f, -0.03f, -0.38f)}, {"cannon_right0", EkCoord3d(0.2f, -0.03f, -0.38f)},
        {"rocket_left0", EkCoord3d(-0.5f, -0.07f, -0.2f)},  {"rocket_right0", EkCoord3d(0.5f, -0.07f, -0.2f)},
        {"special_left0", EkCoord3d(-0.65f, -0.07f, -0.2f)}, {"special_right0", EkCoord3d(0.65f, -0.07f, -0.2f)},
        {"bomb0", EkCoord3d(0, -0.16f, -0.15f)},
        // Under the nose, where a beam weapon's ray leaves.
        {"special0", EkCoord3d(0, -0.08f, -0.7f)},
        {"vapor_left1", EkCoord3d(-s, -0.02f, -0.28f)},     {"vapor_right1", EkCoord3d(s, -0.02f, -0.28f)},
        {"vapor_left2", EkCoord3d(-s, -0.02f, -0.08f)},     {"vapor_right2", EkCoord3d(s, -0.02f, -0.08f)},
    };
    for (const Point& p : mounts)
        scenekit::TemplateNull(w, p.name, p.pos, frame);

    // Sticker places: the z axis points out of the surface the sticker is
    // projected onto, and the y axis as the slots' projections read it: a
    // sticker is upright with the nose up on the wings (seen from above or
    // below) and the sky up on the tail. The top projects unturned and the
    // bottom turned half round, so the top's y points to the tail; the
    // tail's second side is projected mirrored, so its place is the first
    // side's mirror image, as a modeller's mirrored copy is.
    const EkCoord3d up(0, 1, 0), down(0, -1, 0), left(-1, 0, 0), nose(0, 0, -1), tail(0, 0, 1);
    struct Sticker {
        const char* name;
        EkCoord3d pos, out, y;
        bool mirrored;
    };
    const Sticker stickers[] = {
        {"stickertop_1", EkCoord3d(-s * 0.6f, 0.0f, -0.2f), up, tail, false},
        {"stickertop_2", EkCoord3d(s * 0.6f, 0.0f, -0.2f), up, tail, false},
        {"stickerbot_1", EkCoord3d(-s * 0.6f, -0.04f, -0.2f), down, nose, false},
        {"stickerbot_2", EkCoord3d(s * 0.6f, -0.04f, -0.2f), down, nose, false},
        {"stickertail_1", EkCoord3d(-0.02f, 0.14f, 0.62f), left, up, false},
        {"stickertail_2", EkCoord3d(0.02f, 0.14f, 0.62f), left, up, true},
    };
    for (const Sticker& st : stickers) {
        EkMatrixRot axes = scenekit::Frame(st.out, st.y);
        // The mirror image across the aircraft's middle plane (x = 0).
        if (st.mirrored)
            for (EkCoord3d* row : {&axes.row0, &axes.row1, &axes.row2})
                row->x = -row->x;
        scenekit::TemplateNull(w, st.name, st.pos, frame, axes);
    }
}

} // namespace

bool WriteAircraftTextures(const std::string& dir, const AircraftDef& a)
{
    const int S = 128;
    const uint32_t seed = uint32_t(a.type[2]) * 131u + uint32_t(a.type[3]);
    auto camo = [&](int x, int y, float shade) {
        const float n = Fractal(x, y, 64, S, seed, 3);
        const EkColorFlt& c = n > 0.5f ? a.camoLight : a.camoDark;
        const float k = shade * (0.92f + 0.08f * Noise(x, y, 4, S, seed + 5));
        return Pixel{c.r * k, c.g * k, c.b * k, 1.0f};
    };
    bool ok = WriteTexture(dir, (std::string(a.type) + "_body").c_str(), S, false, [&](int x, int y) {
        // Panel lines every 32 pixels.
        const bool line = (x % 32) == 0 || (y % 32) == 0;
        return camo(x, y, line ? 0.75f : 1.0f);
    });
    ok = ok && WriteTexture(dir, (std::string(a.type) + "_wing").c_str(), S, false, [&](int x, int y) {
             // Camouflage above, the underside colour on the lower quarter
             // of the picture, a roundel in the middle.
             const float dx = float(x - 64), dy = float(y - 48), r = std::sqrt(dx * dx + dy * dy);
             if (r < 14.0f)
                 return r < 6.0f ? Pixel{0.8f, 0.1f, 0.1f, 1.0f}
                                 : (r < 10.0f ? Pixel{0.9f, 0.9f, 0.9f, 1.0f} : Pixel{0.1f, 0.15f, 0.5f, 1.0f});
             if (y >= 96)
                 return Pixel{a.underside.r, a.underside.g, a.underside.b, 1.0f};
             return camo(x, y, 1.0f);
         });
    ok = ok && WriteTexture(dir, (std::string(a.type) + "_damaged").c_str(), S, false, [&](int x, int y) {
             const Pixel p = camo(x, y, 0.6f);
             const float soot = Fractal(x, y, 32, S, seed + 9);
             const float k = soot > 0.55f ? 0.25f : 1.0f;
             return Pixel{p.r * k, p.g * k, p.b * k, 1.0f};
         });
    ok = ok && WriteTexture(dir, (std::string(a.type) + "_glass").c_str(), 64, false, [&](int x, int y) {
             const float k = 0.7f + 0.3f * float((x + y) % 64) / 64.0f;
             return Pixel{0.45f * k, 0.6f * k, 0.7f * k, 1.0f};
         });
    ok = ok && WriteTexture(dir, (std::string(a.type) + "_metal").c_str(), 64, false, [&](int x, int y) {
             const float k = 0.5f + 0.2f * Noise(x, y / 8, 8, 64, seed + 3);
             return Pixel{k, k, k * 1.05f, 1.0f};
         });
    ok = ok && WriteTexture(dir, (std::string(a.type) + "_blur").c_str(), 64, true, [&](int x, int y) {
             const float dx = float(x) - 31.5f, dy = float(y) - 31.5f, r = std::sqrt(dx * dx + dy * dy) / 32.0f;
             return Pixel{0.2f, 0.2f, 0.2f, r < 1.0f ? 0.35f * (1.0f - r * 0.5f) : 0.0f};
         });
    // The ground shadow of the type: a soft dark cross of wings and body.
    ok = ok && WriteTexture(dir, (std::string(a.type) + "shadow").c_str(), 64, true, [&](int x, int y) {
             const float dx = std::fabs(float(x) - 31.5f) / 32.0f, dy = std::fabs(float(y) - 31.5f) / 32.0f;
             const float wing = std::fmax(0.0f, 1.0f - std::fmax(dx, dy * 5.0f));
             const float body = std::fmax(0.0f, 1.0f - std::fmax(dx * 6.0f, dy));
             const float d = std::fmin(1.0f, std::fmax(wing, body) * 2.0f);
             return Pixel{0.0f, 0.0f, 0.0f, 0.6f * d};
         });
    return ok;
}

void BuildAircraft(EkWorld* w, GtTextureGroup* g, const AircraftDef& a)
{
    const std::string t = a.type;
    Paint p{};
    p.body = scenekit::Material(w, "body", Tex(g, t + "_body"), 1, true, EkColorFlt(0.35f, 0.35f, 0.35f));
    p.wing = scenekit::Material(w, "wing", Tex(g, t + "_wing"), 1, true, EkColorFlt(0.35f, 0.35f, 0.35f));
    p.glass = scenekit::Material(w, "glass", Tex(g, t + "_glass"), 2, true, EkColorFlt(0.5f, 0.5f, 0.5f), 5);
    p.metal = scenekit::Material(w, "metal", Tex(g, t + "_metal"), 1, true, EkColorFlt(0.4f, 0.4f, 0.4f));
    p.blur = scenekit::Material(w, "blur", Tex(g, t + "_blur"), 0, false);
    p.blur->alpha = GT_ALPHA_BLEND;
    Paint burnt = p;
    burnt.body = burnt.wing =
        scenekit::Material(w, "damaged", Tex(g, t + "_damaged"), 1, true, EkColorFlt(0.2f, 0.2f, 0.2f));
    Paint black = burnt;
    black.body = black.wing = scenekit::Material(w, "destroyed", nullptr, 1, true, EkColorFlt(0.05f, 0.05f, 0.05f));

    EkMesh* whole = Airframe(w, "thirdperson", a, p, false);
    Propeller(w, whole, p);
    Points(w, whole, a);
    EkMesh* damaged = Airframe(w, "damaged", a, burnt, false);
    Propeller(w, damaged, burnt);
    Airframe(w, "destroyed", a, black, true);
}

} // namespace housegen
