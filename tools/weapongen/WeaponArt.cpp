/*
 * Builds the weapon models as small scenes and the crosshairs and sparks as computed textures, and
 * writes them below a stage folder. A table pairs each content path with the function that writes
 * it; WriteAll runs the table in order and stops at the first failure. Model writers hand
 * SaveScene a lambda that fills a fresh world with boxes and named null nodes, so no scene shares
 * nodes or materials with another. Picture writers supply a function from pixel position to
 * colour. The stage string is joined straight to relative paths, so it has to end with a slash.
 */
#include "WeaponArt.h"

#include "SceneKit.h"
#include "Textures.h"

#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace weapongen {
namespace {

using housegen::Pixel;
using scenekit::MeshBuilder;

constexpr float kPi = 3.14159265f;

// Channels run from 0 to 1.
struct Colour {
    float r, g, b;
};

// The paints of the weapons.
constexpr Colour kGunmetal{0.32f, 0.34f, 0.36f};
constexpr Colour kOlive{0.33f, 0.38f, 0.2f};
constexpr Colour kBrass{0.85f, 0.65f, 0.25f};
constexpr Colour kRed{0.75f, 0.12f, 0.08f};
constexpr Colour kWhite{0.92f, 0.92f, 0.9f};
constexpr Colour kYellow{0.95f, 0.8f, 0.1f};
constexpr Colour kBlack{0.08f, 0.08f, 0.08f};
constexpr Colour kTracer{1.0f, 0.85f, 0.35f};
constexpr Colour kBeam{0.55f, 0.8f, 1.0f};
constexpr Colour kArc{0.75f, 0.7f, 1.0f};
constexpr Colour kCloth{0.9f, 0.88f, 0.8f};

// No texture name is passed, so the look comes from the colour alone. lit = false is used for
// things that glow, such as tracers and beams. The material belongs to the given world, so each
// scene paints its own.
EkMaterial* Paint(EkWorld* w, const std::string& name, Colour c, bool lit = true)
{
    return scenekit::Material(w, name.c_str(), nullptr, lit ? 1 : 0, lit, EkColorFlt(c.r, c.g, c.b));
}

// A finished mesh of one box under parent.
EkMesh* BoxMesh(EkWorld* w, const std::string& name, const EkCoord3d& centre, const EkCoord3d& half, EkMaterial* m)
{
    // half holds half-extents, so the box is twice that size. The mesh is returned unattached, and
    // the caller hangs it under a node.
    MeshBuilder b(name.c_str());
    b.Box(centre, half, m);
    return b.Finish(w);
}

// A streamlined body along z: a box with a tapered nose and four fins at
// the tail, length l, thickness t.
EkMesh* Body(EkWorld* w, const std::string& name, float l, float t, EkMaterial* body, EkMaterial* nose,
             EkMaterial* fins)
{
    MeshBuilder b(name.c_str());
    const float h = l * 0.5f;
    // The rear face lies exactly at -h: for l = 0.6 the centre is -0.06 and the half-length 0.24,
    // giving -0.3. Callers rely on this when they put an effect node at -0.5 * l.
    b.Box(EkCoord3d(0, 0, -0.1f * l), EkCoord3d(t, t, h * 0.8f), body);
    // The nose: a pyramid on the front face.
    const EkCoord3d tip(0, 0, h);
    const float z = 0.7f * h;
    const EkCoord3d c[4] = {EkCoord3d(-t, -t, z), EkCoord3d(t, -t, z), EkCoord3d(t, t, z), EkCoord3d(-t, t, z)};
    for (int i = 0; i < 4; ++i) {
        const EkCoord3d& a = c[i];
        // The modulo pairs the last corner with the first, closing the four sides.
        const EkCoord3d& d = c[(i + 1) % 4];
        // Edge midpoint plus a small push forward, so the direction given to Tri leans away from
        // the axis and towards the tip.
        const EkCoord3d out = (a + d) * 0.5f + EkCoord3d(0, 0, 0.2f * t);
        b.Tri(a, d, tip, out, nose);
    }
    // Fins: thin plates across the tail.
    const float fz = -0.8f * h;
    b.Box(EkCoord3d(0, 0, fz), EkCoord3d(t * 2.6f, t * 0.15f, 0.12f * l), fins);
    b.Box(EkCoord3d(0, 0, fz), EkCoord3d(t * 0.15f, t * 2.6f, 0.12f * l), fins);
    return b.Finish(w);
}

// Passes no parent, which makes this the top node of its model; the parts are attached below it.
EkNull* Root(EkWorld* w, const std::string& name) { return scenekit::TemplateNull(w, name.c_str(), EkCoord3d(), nullptr); }

void Attach(EkSrtNode* child, EkSrtNode* parent) { scenekit::AttachTemplate(child, parent); }

// A world of its own, saved at stage + scene.
bool SaveScene(const std::string& stage, const std::string& folder, const std::string& file,
               const std::function<void(EkWorld*)>& build)
{
    // Creating the Textures subfolder also creates the scene's own folder above it, so one call
    // serves both.
    if (!pl::MakeDirs((stage + folder + "/Textures").c_str()))
        return false;
    // Bank, group and root are declared in this order so that the root, and the scene under it, is
    // destroyed before the texture objects.
    GtTextureBank bank;
    GtTextureGroup group(&bank);
    // The path goes in as an argument to "%s", so a percent sign in a folder name is not read as a
    // format.
    group.AddSearchPath("%s", (stage + folder + "/Textures").c_str());
    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    build(world);
    // Only a result of 1 counts as saved; every other value is reported as failure.
    return world->SaveSceneEkf((stage + folder + "/" + file).c_str(), 0) == 1;
}

// ---- the shots

bool MachineGun(const std::string& stage)
{
    return SaveScene(stage, "Graphics/Models/WpMgun", "WpMgun.ekf", [](EkWorld* w) {
        EkNull* root = Root(w, "mguntracer");
        // A glowing streak, brighter at its head.
        MeshBuilder b("mguntracer_streak");
        // The tail covers z from -0.11 to 0.03 and the head from 0.025 to 0.065, so they overlap
        // by 0.005 and show no gap.
        b.Box(EkCoord3d(0, 0, -0.04f), EkCoord3d(0.012f, 0.012f, 0.07f), Paint(w, "tracer_tail", kTracer, false));
        b.Box(EkCoord3d(0, 0, 0.045f), EkCoord3d(0.016f, 0.016f, 0.02f),
              Paint(w, "tracer_head", Colour{1.0f, 1.0f, 0.8f}, false));
        Attach(b.Finish(w), root);
    });
}

bool Rockets(const std::string& stage)
{
    return SaveScene(stage, "Graphics/Models/WpRocket", "WpRocket.ekf", [](EkWorld* w) {
        // Body and fin paints are made once and shared by all five rockets; only the nose paint
        // differs by level.
        EkMaterial* body = Paint(w, "rocket_body", kGunmetal);
        EkMaterial* fins = Paint(w, "rocket_fins", kBlack);
        for (int i = 1; i <= 5; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Rocket%dnull", i);
            EkNull* root = Root(w, name);
            // Level 1 is 0.31 long and 0.029 thick, level 5 is 0.51 and 0.045.
            const float l = 0.26f + 0.05f * float(i);
            const float t = 0.025f + 0.004f * float(i);
            // Warheads redden with the level.
            const Colour nose{0.6f + 0.08f * float(i), 0.5f - 0.08f * float(i), 0.1f};
            std::snprintf(name, sizeof name, "rocket%d_nose", i);
            Attach(Body(w, std::string("rocket") + std::to_string(i), l, t, body, Paint(w, name, nose), fins), root);
            std::snprintf(name, sizeof name, "rocket%dfx", i);
            // The effect node sits at the rear face of the body and moves back as the rocket
            // grows: -0.155 for level 1, -0.255 for level 5.
            scenekit::TemplateNull(w, name, EkCoord3d(0, 0, -0.5f * l), root);
        }
    });
}

bool Cannon(const std::string& stage)
{
    return SaveScene(stage, "Graphics/Models/WpCannon", "WpCannon.ekf", [](EkWorld* w) {
        EkNull* root = Root(w, "cannon1null");
        MeshBuilder b("cannon1_shell");
        // Case and tip overlap between z = 0.035 and 0.04, which closes the joint.
        b.Box(EkCoord3d(0, 0, -0.02f), EkCoord3d(0.035f, 0.035f, 0.06f), Paint(w, "shell_case", kBrass));
        b.Box(EkCoord3d(0, 0, 0.06f), EkCoord3d(0.025f, 0.025f, 0.025f), Paint(w, "shell_tip", kGunmetal));
        Attach(b.Finish(w), root);
    });
}

bool Missile(const std::string& stage)
{
    return SaveScene(stage, "Graphics/Models/WpHMissile", "WpHMissile.ekf", [](EkWorld* w) {
        EkNull* root = Root(w, "hmissilenull");
        Attach(Body(w, "hmissile", 0.6f, 0.04f, Paint(w, "missile_body", kWhite), Paint(w, "missile_nose", kRed),
                    Paint(w, "missile_fins", kGunmetal)),
               root);
        // Half the body length of 0.6 given above; the two have to change together.
        scenekit::TemplateNull(w, "hmissilefx", EkCoord3d(0, 0, -0.3f), root);
    });
}

bool Bombs(const std::string& stage)
{
    return SaveScene(stage, "Graphics/Models/WpBomb", "wpbomb.ekf", [](EkWorld* w) {
        EkMaterial* body = Paint(w, "bomb_body", kOlive);
        EkMaterial* band = Paint(w, "bomb_band", kYellow);
        EkMaterial* fins = Paint(w, "bomb_fins", kGunmetal);
        for (int i = 1; i <= 5; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "bomb%dnull", i);
            EkNull* root = Root(w, name);
            // Level 1 is 0.34 long and 0.07 thick, level 5 is 0.5 and 0.11. The band paint is
            // passed as Body's nose, so it colours the pyramid at the front.
            const float l = 0.3f + 0.04f * float(i);
            const float t = 0.06f + 0.01f * float(i);
            Attach(Body(w, std::string("bomb") + std::to_string(i), l, t, body, band, fins), root);
            std::snprintf(name, sizeof name, "flame%dnull", i);
            scenekit::TemplateNull(w, name, EkCoord3d(0, 0, -0.5f * l), root);
        }
    });
}

bool AtomicBomb(const std::string& stage)
{
    return SaveScene(stage, "Graphics/Models/WpABomb", "wpabomb.ekf", [](EkWorld* w) {
        EkNull* root = Root(w, "abombnull");
        Attach(Body(w, "abomb", 0.7f, 0.14f, Paint(w, "abomb_body", kYellow), Paint(w, "abomb_nose", kBlack),
                    Paint(w, "abomb_fins", kBlack)),
               root);
        // The rear face again, half of the length 0.7.
        scenekit::TemplateNull(w, "abombfx", EkCoord3d(0, 0, -0.35f), root);
    });
}

bool ParachuteMine(const std::string& stage)
{
    return SaveScene(stage, "Graphics/Models/WpParaMine", "wpparamine.ekf", [](EkWorld* w) {
        // Canister, chute and lines each hang under their own null, so one part can be moved or
        // scaled without the others.
        EkNull* root = Root(w, "paramine");
        // The canister, drawn at scale 1 by a node that grows to 4.
        EkNull* can = scenekit::TemplateNull(w, "cannull", EkCoord3d(), root);
        Attach(BoxMesh(w, "paramine_can", EkCoord3d(), EkCoord3d(0.025f, 0.035f, 0.025f), Paint(w, "can", kOlive)), can);
        // The chute: a four-sided canopy above the canister.
        EkNull* chute = scenekit::TemplateNull(w, "chutenull", EkCoord3d(0, 0.06f, 0), root);
        {
            MeshBuilder b("paramine_chute");
            EkMaterial* cloth = Paint(w, "chute", kCloth);
            const EkCoord3d top(0, 0.06f, 0);
            const float r = 0.08f;
            // Eight triangles of 45 degrees each share the top point. The first runs from (0.08,
            // 0.02, 0) to about (0.057, 0.02, 0.057), and the last one's end angle of 2 pi meets
            // the first again.
            for (int i = 0; i < 8; ++i) {
                const float a0 = 2.0f * kPi * float(i) / 8.0f, a1 = 2.0f * kPi * float(i + 1) / 8.0f;
                const EkCoord3d p(r * std::cos(a0), 0.02f, r * std::sin(a0)), q(r * std::cos(a1), 0.02f, r * std::sin(a1));
                const EkCoord3d out = (p + q) * 0.5f + EkCoord3d(0, 0.05f, 0);
                b.Tri(p, q, top, out, cloth);
                // The same triangle with reversed corners and direction, so the cloth has a face
                // on the inside as well.
                b.Tri(q, p, top, out.Negate(), cloth);
            }
            Attach(b.Finish(w), chute);
        }
        // The lines from the canister up to the canopy's rim.
        EkNull* sticks = scenekit::TemplateNull(w, "sticksnull", EkCoord3d(0, 0.02f, 0), root);
        {
            MeshBuilder b("paramine_sticks");
            EkMaterial* line = Paint(w, "lines", kGunmetal);
            // Relative to the root the lines begin at y = 0.018, inside the canister, whose top is
            // at 0.035, so their feet do not float.
            b.Box(EkCoord3d(0.012f, 0.01f, 0), EkCoord3d(0.002f, 0.012f, 0.002f), line);
            b.Box(EkCoord3d(-0.012f, 0.01f, 0), EkCoord3d(0.002f, 0.012f, 0.002f), line);
            b.Box(EkCoord3d(0, 0.01f, 0.012f), EkCoord3d(0.002f, 0.012f, 0.002f), line);
            b.Box(EkCoord3d(0, 0.01f, -0.012f), EkCoord3d(0.002f, 0.012f, 0.002f), line);
            Attach(b.Finish(w), sticks);
        }
    });
}

// ---- the beams

// A mounted emitter pod with its muzzle node at the front.
void Pod(EkWorld* w, const char* root, const char* fx, Colour body, Colour ring)
{
    EkNull* r = Root(w, root);
    MeshBuilder b((std::string(root) + "_pod").c_str());
    b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.05f, 0.05f, 0.16f), Paint(w, std::string(root) + "_body", body));
    // Rings at z = -0.06, 0 and 0.06. At 0.06 against the body's 0.05 they stand out from its
    // sides.
    for (int i = 0; i < 3; ++i)
        b.Box(EkCoord3d(0, 0, 0.06f * float(i - 1)), EkCoord3d(0.06f, 0.06f, 0.01f),
              Paint(w, std::string(root) + "_ring" + std::to_string(i), ring, false));
    Attach(b.Finish(w), r);
    // The pod's front face is at 0.16, so the muzzle lies just ahead of it.
    scenekit::TemplateNull(w, fx, EkCoord3d(0, 0, 0.17f), r);
}

// Eight segments "<prefix>_5" .. "<prefix>_640", from z = 0 to their length
// (0.2 to 25.6); arcs zigzag.
void Segments(EkWorld* w, const char* prefix, Colour c, bool zigzag)
{
    EkMaterial* glow = Paint(w, std::string(prefix) + "_glow", c, false);
    for (int i = 0; i < 8; ++i) {
        // Length and number double together, the number being 25 times the length: i = 3 gives 1.6
        // and "_40". With doubling lengths, any multiple of 0.2 up to 51.0 is a sum of distinct
        // segments, such as 1.0 = 0.2 + 0.8.
        const float length = 0.2f * float(1 << i);
        const std::string name = std::string(prefix) + "_" + std::to_string(5 << i);
        MeshBuilder b(name.c_str());
        const float t = 0.015f;
        if (!zigzag) {
            // Centred at half its length, so the segment starts at z = 0 and not around it.
            b.Box(EkCoord3d(0, 0, length * 0.5f), EkCoord3d(t, t, length * 0.5f), glow);
        } else {
            // Four kinks along the way, alternating sides.
            const int kinks = 4;
            // The number of kinks is fixed, so the pieces stretch with the segment: 0.05 each for
            // the shortest, 6.4 for the longest.
            const float piece = length / float(kinks);
            for (int k = 0; k < kinks; ++k) {
                const float x = (k & 1) ? 0.03f : -0.03f;
                b.Box(EkCoord3d(x, 0, piece * (float(k) + 0.5f)), EkCoord3d(t, t, piece * 0.5f), glow);
            }
        }
        // Unlike the models, the mesh is not hung under a null; its own name identifies the
        // segment.
        b.Finish(w);
    }
}

bool ParticleBeam(const std::string& stage)
{
    // Both scenes go into one folder. If the pod cannot be saved, the segments are not tried.
    const std::string folder = "Graphics/Models/WpParticleBeam";
    return SaveScene(stage, folder, "wpparticlebeam.ekf",
                     [](EkWorld* w) { Pod(w, "particlenull", "particlefx", kGunmetal, kBeam); }) &&
           SaveScene(stage, folder, "particle_beam.ekf",
                     [](EkWorld* w) { Segments(w, "particle_beam", kBeam, false); });
}

bool TeslaCoil(const std::string& stage)
{
    const std::string folder = "Graphics/Models/WpTeslaCoil";
    return SaveScene(stage, folder, "wpteslacoil.ekf",
                     [](EkWorld* w) { Pod(w, "teslanull", "teslafx", kBrass, kArc); }) &&
           SaveScene(stage, folder, "tesla_coil.ekf", [](EkWorld* w) { Segments(w, "tesla_coil", kArc, true); });
}

bool EmptyCase(const std::string& stage)
{
    return SaveScene(stage, "Graphics/Effects/Objects/Emptycases", "Emptycase.ekf", [](EkWorld* w) {
        EkNull* root = Root(w, "emptycase_1");
        Attach(BoxMesh(w, "emptycase_brass", EkCoord3d(), EkCoord3d(0.008f, 0.008f, 0.02f), Paint(w, "case", kBrass)),
               root);
    });
}

// ---- pictures

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// A crosshair: `shape` gives the coverage of the pixel at (dx, dy) from the
// centre, in units of the half-size.
bool Crosshair(const std::string& stage, const char* name, const std::function<float(float, float)>& shape)
{
    const std::string dir = stage + "Graphics/Ingame/HUD";
    if (!pl::MakeDirs(dir.c_str()))
        return false;
    return housegen::WriteTexture(dir, name, 64, true, [&](int x, int y) {
        // Subtracting 31.5 puts the centre between the middle pixels, so pixels 0 and 63 land at
        // -0.984 and 0.984 and the picture is symmetric. The 64 above and these numbers belong
        // together.
        const float dx = (float(x) - 31.5f) / 32.0f, dy = (float(y) - 31.5f) / 32.0f;
        return Pixel{1.0f, 1.0f, 1.0f, Clamp01(shape(dx, dy))};
    });
}

// A line of width w at distance d: coverage.
float Line(float d, float w) { return Clamp01((w - std::fabs(d)) * 32.0f); }

bool Sights(const std::string& stage)
{
    // Machine gun: a ring with four ticks and a dot.
    const bool mg = Crosshair(stage, "MGsight", [](float x, float y) {
        const float r = std::sqrt(x * x + y * y);
        const float ring = Line(r - 0.6f, 0.04f);
        // Near either axis and between radius 0.7 and 0.95, which leaves four short arms outside
        // the ring.
        const float ticks = (std::fabs(x) < 0.04f || std::fabs(y) < 0.04f) && r > 0.7f && r < 0.95f ? 1.0f : 0.0f;
        const float dot = r < 0.07f ? 1.0f : 0.0f;
        return std::max(ring, std::max(ticks, dot));
    });
    // Rockets and cannon: a square of corners with a cross.
    const bool ro = Crosshair(stage, "ROsight", [](float x, float y) {
        const float ax = std::fabs(x), ay = std::fabs(y);
        // The absolute values fold all four quadrants into one, so a single test draws four
        // corners. The second half keeps only the outer edges of each square, from 0.74 to 0.8.
        const bool corner = (ax > 0.5f && ax < 0.8f && ay > 0.5f && ay < 0.8f) &&
                            (std::fabs(ax - 0.78f) < 0.04f || std::fabs(ay - 0.78f) < 0.04f);
        const bool cross = (ax < 0.03f && ay < 0.25f) || (ay < 0.03f && ax < 0.25f);
        return corner || cross ? 1.0f : 0.0f;
    });
    // Bombs: a diamond over a drop line.
    const bool bo = Crosshair(stage, "BOsight", [](float x, float y) {
        // |x| + |y| is constant along a diamond. Across its slanted edges the sum grows 1.41 times
        // as fast as the real distance, so this line is thinner than the ring's at the same width.
        const float diamond = Line(std::fabs(x) + std::fabs(y) - 0.55f, 0.04f);
        const float drop = std::fabs(x) < 0.03f && y > 0.6f ? 1.0f : 0.0f;
        return std::max(diamond, drop);
    });
    // All three are attempted even if an earlier one failed, and one failure fails the item.
    return mg && ro && bo;
}

bool Sparks(const std::string& stage)
{
    const std::string dir = stage + "Graphics/Effects/Textures";
    if (!pl::MakeDirs(dir.c_str()))
        return false;
    // A hot point with a soft glow and four short rays.
    const bool spark = housegen::WriteTexture(dir, "vo_spark", 32, true, [](int x, int y) {
        const float dx = (float(x) - 15.5f) / 16.0f, dy = (float(y) - 15.5f) / 16.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float glow = Clamp01(1.0f - r);
        // Each term is a strip along one axis that fades out at 1/8 of the half-size, two pixels
        // from the centre line. Scaling by 1 - r ends the rays at the edge of the circle.
        const float rays = Clamp01(1.0f - r) * (std::pow(Clamp01(1.0f - std::fabs(dx) * 8.0f), 2.0f) +
                                                std::pow(Clamp01(1.0f - std::fabs(dy) * 8.0f), 2.0f));
        const float a = Clamp01(glow * glow + rays);
        // White at the centre, warming to (1.0, 0.9, 0.6) where the glow is gone.
        return Pixel{1.0f, 0.9f + 0.1f * glow, 0.6f + 0.4f * glow, a};
    });
    // Blue-white crackles scattered around a bright core.
    const bool particles = housegen::WriteTexture(dir, "vo_particlesparks", 64, true, [](int x, int y) {
        const float dx = (float(x) - 31.5f) / 32.0f, dy = (float(y) - 31.5f) / 32.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        // The core reaches zero at r = 0.4; beyond that only crackles are left.
        const float core = Clamp01(1.0f - 2.5f * r);
        // The noise threshold decides where a crackle appears, and 1 - r dims it outwards, so the
        // corners stay transparent.
        const float crackle = housegen::Fractal(x, y, 8, 64, 41) > 0.62f ? Clamp01(1.0f - r) : 0.0f;
        const float a = Clamp01(core + crackle);
        return Pixel{0.7f + 0.3f * core, 0.85f + 0.15f * core, 1.0f, a};
    });
    return spark && particles;
}

// The order here is the order of writing. The path is what a failure reports; each writer spells
// out its own target, so renaming a file means changing both. Folder paths stand for writers that
// make several files.
const Item kItems[] = {
    {"Graphics/Models/WpMgun/WpMgun.ekf", MachineGun},
    {"Graphics/Models/WpRocket/WpRocket.ekf", Rockets},
    {"Graphics/Models/WpCannon/WpCannon.ekf", Cannon},
    {"Graphics/Models/WpHMissile/WpHMissile.ekf", Missile},
    {"Graphics/Models/WpBomb/wpbomb.ekf", Bombs},
    {"Graphics/Models/WpABomb/wpabomb.ekf", AtomicBomb},
    {"Graphics/Models/WpParaMine/wpparamine.ekf", ParachuteMine},
    {"Graphics/Models/WpParticleBeam", ParticleBeam},
    {"Graphics/Models/WpTeslaCoil", TeslaCoil},
    {"Graphics/Effects/Objects/Emptycases/Emptycase.ekf", EmptyCase},
    {"Graphics/Ingame/HUD", Sights},
    {"Graphics/Effects/Textures", Sparks},
};

} // namespace

// count must not be null. The returned table is static, so the caller does not free it.
const Item* Items(int* count)
{
    *count = int(sizeof kItems / sizeof kItems[0]);
    return kItems;
}

// failed may be null, and is left untouched on success. Items written before the failing one stay
// in the stage folder.
bool WriteAll(const std::string& stage, std::string* failed)
{
    for (const Item& item : kItems) {
        if (!item.write(stage)) {
            if (failed)
                *failed = item.path;
            return false;
        }
    }
    return true;
}

} // namespace weapongen
