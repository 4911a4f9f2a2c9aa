#include "Pickups.h"

#include "SceneKit.h"
#include "Textures.h"

#include "ek/scene/EkMesh.h"
#include "ek/scene/EkNull.h"
#include "ek/scene/EkWorld.h"

#include <algorithm>
#include <cmath>

namespace housegen {

const PickupDef kPickups[] = {
    {"PuRepairs", PickupDef::kToolbox}, {"PuFuel", PickupDef::kCan},     {"PuAmmo", PickupDef::kAmmoBox},
    {"PuStar", PickupDef::kStar},       {"PuCross", PickupDef::kCross}, {"PuKeyBlue", PickupDef::kKey},
};
const int kPickupCount = int(sizeof kPickups / sizeof kPickups[0]);

namespace {

constexpr float kPi = 3.14159265f;

struct Colour {
    float r, g, b;
};

EkMaterial* Paint(EkWorld* w, const std::string& name, Colour c)
{
    return scenekit::Material(w, name.c_str(), nullptr, 1, true, EkColorFlt(c.r, c.g, c.b));
}

// A five-pointed star of the given radii, thickness t, in the xy plane.
void Star(scenekit::MeshBuilder& b, float outer, float inner, float t, EkMaterial* m)
{
    EkCoord3d ring[10];
    for (int i = 0; i < 10; ++i) {
        const float a = kPi * 0.5f + float(i) * kPi / 5.0f;
        const float r = (i & 1) ? inner : outer;
        ring[i] = EkCoord3d(r * std::cos(a), r * std::sin(a), 0.0f);
    }
    const EkCoord3d front(0, 0, t), back(0, 0, -t);
    for (int i = 0; i < 10; ++i) {
        const EkCoord3d& p = ring[i];
        const EkCoord3d& q = ring[(i + 1) % 10];
        b.Tri(front, p + front, q + front, EkCoord3d(0, 0, 1), m);
        b.Tri(back, q + back, p + back, EkCoord3d(0, 0, -1), m);
        const EkCoord3d out = (p + q) * 0.5f;
        b.Quad(p + front, q + front, q + back, p + back, out, m);
    }
}

// The item's body mesh, centred on the origin, about 0.5 across.
EkMesh* Body(EkWorld* w, const PickupDef& p, const std::string& item)
{
    scenekit::MeshBuilder b(item.c_str());
    switch (p.shape) {
    case PickupDef::kToolbox: {
        EkMaterial* green = Paint(w, item + "_case", {0.2f, 0.5f, 0.25f});
        EkMaterial* white = Paint(w, item + "_cross", {0.95f, 0.95f, 0.95f});
        b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.25f, 0.15f, 0.15f), green);
        b.Box(EkCoord3d(0, 0.2f, 0), EkCoord3d(0.1f, 0.03f, 0.03f), green);
        b.Box(EkCoord3d(0, 0, 0.16f), EkCoord3d(0.1f, 0.03f, 0.01f), white);
        b.Box(EkCoord3d(0, 0, 0.16f), EkCoord3d(0.03f, 0.1f, 0.01f), white);
        b.Box(EkCoord3d(0, 0, -0.16f), EkCoord3d(0.1f, 0.03f, 0.01f), white);
        b.Box(EkCoord3d(0, 0, -0.16f), EkCoord3d(0.03f, 0.1f, 0.01f), white);
        break;
    }
    case PickupDef::kCan: {
        EkMaterial* red = Paint(w, item + "_can", {0.75f, 0.12f, 0.08f});
        EkMaterial* steel = Paint(w, item + "_cap", {0.6f, 0.6f, 0.62f});
        b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.18f, 0.24f, 0.08f), red);
        b.Box(EkCoord3d(-0.06f, 0.28f, 0), EkCoord3d(0.1f, 0.03f, 0.02f), red);
        b.Box(EkCoord3d(0.12f, 0.28f, 0), EkCoord3d(0.03f, 0.04f, 0.03f), steel);
        break;
    }
    case PickupDef::kAmmoBox: {
        EkMaterial* olive = Paint(w, item + "_box", {0.35f, 0.4f, 0.2f});
        EkMaterial* brass = Paint(w, item + "_brass", {0.85f, 0.65f, 0.25f});
        b.Box(EkCoord3d(0, -0.05f, 0), EkCoord3d(0.24f, 0.12f, 0.12f), olive);
        for (int i = 0; i < 4; ++i)
            b.Box(EkCoord3d(-0.15f + 0.1f * float(i), 0.15f, 0), EkCoord3d(0.025f, 0.08f, 0.025f), brass);
        break;
    }
    case PickupDef::kStar: {
        EkMaterial* gold = Paint(w, item + "_gold", {1.0f, 0.8f, 0.15f});
        Star(b, 0.3f, 0.12f, 0.04f, gold);
        break;
    }
    case PickupDef::kCross: {
        EkMaterial* black = Paint(w, item + "_black", {0.08f, 0.08f, 0.08f});
        EkMaterial* white = Paint(w, item + "_rim", {0.9f, 0.9f, 0.9f});
        b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.28f, 0.08f, 0.03f), black);
        b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.08f, 0.28f, 0.03f), black);
        b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.3f, 0.1f, 0.02f), white);
        b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.1f, 0.3f, 0.02f), white);
        break;
    }
    case PickupDef::kKey: {
        EkMaterial* blue = Paint(w, item + "_metal", {0.2f, 0.35f, 0.95f});
        // Bow (a square ring), shaft and bit.
        b.Box(EkCoord3d(-0.22f, 0.07f, 0), EkCoord3d(0.08f, 0.015f, 0.02f), blue);
        b.Box(EkCoord3d(-0.22f, -0.07f, 0), EkCoord3d(0.08f, 0.015f, 0.02f), blue);
        b.Box(EkCoord3d(-0.29f, 0, 0), EkCoord3d(0.015f, 0.07f, 0.02f), blue);
        b.Box(EkCoord3d(-0.15f, 0, 0), EkCoord3d(0.015f, 0.07f, 0.02f), blue);
        b.Box(EkCoord3d(0.07f, 0, 0), EkCoord3d(0.21f, 0.02f, 0.02f), blue);
        b.Box(EkCoord3d(0.22f, -0.05f, 0), EkCoord3d(0.02f, 0.05f, 0.02f), blue);
        b.Box(EkCoord3d(0.15f, -0.04f, 0), EkCoord3d(0.015f, 0.04f, 0.02f), blue);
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
    for (float side : {-1.0f, 1.0f}) {
        const EkCoord3d root(0.0f, 0.03f, 0.0f), tip(0.0f, 0.12f, 0.3f * side), back(-0.12f, 0.06f, 0.22f * side);
        const EkCoord3d front(0.06f, 0.05f, 0.12f * side);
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

void BuildPickup(EkWorld* w, GtTextureGroup*, const PickupDef& p)
{
    const std::string item = p.type + 2;
    EkNull* root = scenekit::TemplateNull(w, (item + "_null").c_str(), EkCoord3d(), nullptr);
    scenekit::AttachTemplate(Body(w, p, item), root);
    if (p.shape == PickupDef::kKey)
        scenekit::AttachTemplate(Wings(w, item), root);
}

bool WriteEffectTextures(const std::string& dir)
{
    // A soot blotch: dark, ragged at the rim, fading out.
    const bool scorch = WriteTexture(dir, "vo_scorchmark", 64, true, [](int x, int y) {
        const float dx = (float(x) - 31.5f) / 32.0f, dy = (float(y) - 31.5f) / 32.0f;
        const float r = std::sqrt(dx * dx + dy * dy) + 0.25f * (Fractal(x, y, 16, 64, 11) - 0.5f);
        const float a = Clamp01(1.2f - 1.3f * r);
        const float shade = 0.05f + 0.12f * Fractal(x, y, 8, 64, 5);
        return Pixel{shade, shade * 0.9f, shade * 0.8f, a * a};
    });
    // A bullet hole in glass: a dark core, a pale bruise and cracks.
    auto hole = [](float core, uint32_t seed) {
        return [core, seed](int x, int y) {
            const float dx = (float(x) - 31.5f) / 32.0f, dy = (float(y) - 31.5f) / 32.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float angle = std::atan2(dy, dx);
            const float rays = std::pow(std::fabs(std::cos(angle * 3.5f + float(seed))), 40.0f);
            const float crack = r < 0.95f ? rays * Clamp01(1.0f - r) : 0.0f;
            if (r < core)
                return Pixel{0.05f, 0.05f, 0.06f, 1.0f};
            const float bruise = Clamp01(1.0f - (r - core) / 0.2f) * 0.6f;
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
        const float puff = Clamp01(1.0f - r) * (0.6f + 0.4f * Fractal(x, y, 16, 64, 23));
        const float v = 0.9f + 0.1f * Fractal(x, y, 8, 64, 29);
        return Pixel{v, v, v, puff};
    });
    return scorch && small && big && smoke;
}

} // namespace housegen
