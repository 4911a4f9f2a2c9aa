/*
 * Builds small effect meshes from computed vertices and stores them in the given world as named
 * templates. Each builder makes its materials first, fills a mesh builder with faces, then passes
 * it to Blueprint, which finishes the mesh and hangs it under a template null. The scene is found
 * by the null's name, which differs from the mesh's own, so renaming a null changes what a lookup
 * must ask for.
 */
#include "FxObjects.h"

#include "SceneKit.h"

#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cmath>

namespace fxgen {
namespace {

constexpr float kTwoPi = 6.2831853f;
const EkCoord3d kUp(0.0f, 1.0f, 0.0f);
const EkCoord3d kDown(0.0f, -1.0f, 0.0f);

// A mesh under a template null of that name.
void Blueprint(EkWorld* w, const char* name, scenekit::MeshBuilder& b)
{
    // The null is made at the origin, so the vertex coordinates given to the builder are also
    // offsets from the effect's own origin.
    EkNull* root = scenekit::TemplateNull(w, name, EkCoord3d(), nullptr);
    scenekit::AttachTemplate(b.Finish(w), root);
}

// A two-sided triangle.
void Blade(scenekit::MeshBuilder& b, const EkCoord3d& p0, const EkCoord3d& p1, const EkCoord3d& p2, EkMaterial* m)
{
    const EkCoord3d e1 = p1 - p0, e2 = p2 - p0;
    // The normal is the cross product of two edges, left unnormalised: its length is twice the
    // triangle's area, and zero if the points lie on one line.
    const EkCoord3d n(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
    b.Tri(p0, p1, p2, n, m);
    // Swapping the last two points reverses the winding, so the normal is negated to match.
    // Callers therefore need not care about vertex order.
    b.Tri(p0, p2, p1, n * -1.0f, m);
}

} // namespace

void BuildAbomb(EkWorld* w, GtTextureGroup*)
{
    EkMaterial* glow = scenekit::Material(w, "shockwave", nullptr, 0, true, EkColorFlt(1.0f, 0.85f, 0.6f));
    // The explosions fade the ring out through its tint's alpha as it grows.
    glow->alpha = GT_ALPHA_BLEND;
    scenekit::MeshBuilder b("shockwave_ring");
    constexpr int kSegments = 32;
    constexpr float kInner = 0.07f, kOuter = 0.1f;
    for (int i = 0; i < kSegments; ++i) {
        // The end angle is computed from i + 1, not accumulated, so neighbours share the same
        // edge; the last segment ends at a full turn and closes the ring.
        const float a0 = kTwoPi * float(i) / float(kSegments), a1 = kTwoPi * float(i + 1) / float(kSegments);
        const EkCoord3d i0(std::cos(a0) * kInner, 0.0f, std::sin(a0) * kInner);
        const EkCoord3d i1(std::cos(a1) * kInner, 0.0f, std::sin(a1) * kInner);
        const EkCoord3d o0(std::cos(a0) * kOuter, 0.0f, std::sin(a0) * kOuter);
        const EkCoord3d o1(std::cos(a1) * kOuter, 0.0f, std::sin(a1) * kOuter);
        b.Quad(i0, o0, o1, i1, kUp, glow);
        b.Quad(i0, i1, o1, o0, kDown, glow);
    }
    Blueprint(w, "shockwave", b);
}

void BuildDebris(EkWorld* w, GtTextureGroup*)
{
    EkMaterial* stone = scenekit::Material(w, "debris_stone", nullptr, 2, false, EkColorFlt(0.42f, 0.36f, 0.3f));
    EkMaterial* wood = scenekit::Material(w, "debris_wood", nullptr, 2, false, EkColorFlt(0.5f, 0.32f, 0.16f));
    {
        // A block with one corner knocked off.
        scenekit::MeshBuilder b("debris_block");
        const float s = 0.04f;
        b.Box(EkCoord3d(), EkCoord3d(s, s * 0.7f, s * 0.9f), stone);
        // With s = 0.04 two points stay at x = 0.04 and the third reaches x = 0.056, which breaks
        // up the box's outline.
        Blade(b, EkCoord3d(s, s * 0.7f, 0.0f), EkCoord3d(s * 1.4f, 0.0f, 0.0f), EkCoord3d(s, 0.0f, s * 0.9f), stone);
        Blueprint(w, "debris_1", b);
    }
    {
        // A long splinter.
        scenekit::MeshBuilder b("debris_splinter");
        const EkCoord3d tip(0.0f, 0.0f, 0.08f), tail(0.0f, 0.0f, -0.06f);
        const EkCoord3d l(-0.015f, 0.0f, 0.0f), r(0.015f, 0.0f, 0.0f), t(0.0f, 0.012f, 0.0f);
        // Six blades form two pyramids joined at the l, r, t cross-section, 0.14 long in all. That
        // shared section gets no face because it lies inside.
        Blade(b, tip, l, t, wood);
        Blade(b, tip, t, r, wood);
        Blade(b, tail, t, l, wood);
        Blade(b, tail, r, t, wood);
        Blade(b, l, r, tip, wood);
        Blade(b, r, l, tail, wood);
        Blueprint(w, "debris_2", b);
    }
}

void BuildRicochet(EkWorld* w, GtTextureGroup*)
{
    EkMaterial* spark = scenekit::Material(w, "ricochet_spark", nullptr, 0, true, EkColorFlt(1.0f, 0.9f, 0.55f));
    EkMaterial* water = scenekit::Material(w, "splash_water", nullptr, 0, true, EkColorFlt(0.75f, 0.88f, 1.0f));
    {
        // Thin rays out of the hit point, in three planes.
        scenekit::MeshBuilder b("ricochet_rays");
        constexpr int kRays = 8;
        for (int i = 0; i < kRays; ++i) {
            const float a = kTwoPi * float(i) / float(kRays);
            const float len = (i % 2) ? 0.05f : 0.08f;
            // 0.6 and 0.8 keep this a unit vector (0.36 + 0.64 = 1), so len is the ray's true
            // length.
            const EkCoord3d dir(std::cos(a), std::sin(a) * 0.6f, std::sin(a) * 0.8f);
            const EkCoord3d side(-std::sin(a) * 0.006f, std::cos(a) * 0.006f, 0.0f);
            Blade(b, side, side * -1.0f, dir * len, spark);
        }
        Blueprint(w, "ricochet_1", b);
    }
    {
        // A crown of water tongues rising from a ring.
        scenekit::MeshBuilder b("splash_crown");
        constexpr int kTongues = 10;
        for (int i = 0; i < kTongues; ++i) {
            // Each tongue fills 0.6 of its 36 degree step: 21.6 degrees of water, then a 14.4
            // degree gap.
            const float a0 = kTwoPi * float(i) / float(kTongues), a1 = kTwoPi * (float(i) + 0.6f) / float(kTongues);
            const float am = (a0 + a1) * 0.5f;
            const float h = (i % 3 == 0) ? 0.09f : 0.06f;
            const EkCoord3d p0(std::cos(a0) * 0.03f, 0.0f, std::sin(a0) * 0.03f);
            const EkCoord3d p1(std::cos(a1) * 0.03f, 0.0f, std::sin(a1) * 0.03f);
            // The top sits at radius 0.05 over a base at 0.03, so the tongues lean outward.
            const EkCoord3d top(std::cos(am) * 0.05f, h, std::sin(am) * 0.05f);
            Blade(b, p0, p1, top, water);
        }
        Blueprint(w, "splash_1", b);
    }
}

} // namespace fxgen
