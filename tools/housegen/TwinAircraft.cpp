/*
 * Builds three blueprints of an aircraft with two engines: whole, damaged and wrecked.
 * BuildTwinAircraft makes the materials first, then has Airframe assemble each body from boxes,
 * the nose along -z. Propeller hangs a hub null with blades and a blur disc on a finished frame,
 * once per engine, so it runs after Airframe, and not for the wreck. Nacelles and hubs share the
 * engine constants, which keeps each propeller in line with its nacelle.
 */
#include "TwinAircraft.h"

#include "SceneKit.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cmath>
#include <cstdio>

using scenekit::MeshBuilder;

namespace housegen {

// The model code below reads only the type and the span (2.2, so 1.1 a side).
const AircraftDef kTwinAircraft = {"AcTwinTest", EkColorFlt(0.5f, 0.52f, 0.55f), EkColorFlt(0.3f, 0.33f, 0.35f),
                                   EkColorFlt(0.75f, 0.78f, 0.8f), 2.2f};

namespace {

// Where the engines hang: under each wing, their noses ahead of it.
constexpr float kEngineX = 0.5f;
constexpr float kEngineY = -0.05f;
// A nacelle reaches from z = -0.48 to 0.08, so the hub sits 0.02 ahead of its nose.
constexpr float kPropellerZ = -0.5f;

GtTexture* Tex(GtTextureGroup* g, const std::string& name)
{
    return GtTextureReference::GetTexture(g->AddTexture(name.c_str(), false, false));
}

// A disc of radius r in the xy plane, seen from both sides.
void Disc(MeshBuilder& b, float r, EkMaterial* m)
{
    const int n = 12;
    // Each side gets its own twelve slices, as a triangle shows from one side only.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < n; ++i) {
            const float a0 = 6.2831855f * float(i) / float(n), a1 = 6.2831855f * float(i + 1) / float(n);
            b.Tri(EkCoord3d(), EkCoord3d(r * std::cos(a0), r * std::sin(a0), 0),
                  EkCoord3d(r * std::cos(a1), r * std::sin(a1), 0), EkCoord3d(0, 0, side ? 1.0f : -1.0f), m);
        }
}

// Fuselage, wing, tail and the two nacelles; a wreck keeps the fuselage and
// the left half of the wing.
EkMesh* Airframe(EkWorld* w, const char* name, const AircraftDef& a, EkMaterial* body, EkMaterial* wing,
                 EkMaterial* glass, bool wreck)
{
    MeshBuilder b(name);
    const float s = a.span * 0.5f;
    b.Box(EkCoord3d(0, 0, 0), EkCoord3d(0.09f, 0.09f, 0.7f), body, false, 0.5f);
    // With a span of 2.2 a wreck's wing is centred at -0.55 with half width 0.55, so it covers
    // -1.1 to 0.
    b.Box(EkCoord3d(wreck ? -s * 0.5f : 0.0f, -0.02f, -0.15f), EkCoord3d(wreck ? s * 0.5f : s, 0.015f, 0.18f), wing,
          false, 0.5f);
    b.Box(EkCoord3d(0, 0.15f, -0.05f), EkCoord3d(0.06f, 0.05f, 0.15f), glass);
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the left engine at -x, so a wreck keeps that nacelle and loses the other.
        if (wreck && side == 1)
            break;
        const float x = side ? kEngineX : -kEngineX;
        b.Box(EkCoord3d(x, kEngineY, -0.2f), EkCoord3d(0.07f, 0.07f, 0.28f), body);
    }
    if (!wreck) {
        b.Box(EkCoord3d(0, 0.02f, 0.62f), EkCoord3d(0.35f, 0.01f, 0.08f), wing);
        b.Box(EkCoord3d(0, 0.14f, 0.62f), EkCoord3d(0.01f, 0.12f, 0.09f), body);
    }
    return b.Finish(w);
}

// Engine k's propeller group in front of its nacelle: blades shown, the
// blur disc hidden until the engine runs.
void Propeller(EkWorld* w, EkMesh* frame, int k, EkMaterial* metal, EkMaterial* blur)
{
    const EkCoord3d hubAt(k ? kEngineX : -kEngineX, kEngineY, kPropellerZ);
    char name[32];
    std::snprintf(name, sizeof name, "propeller%d", k);
    EkNull* hub = scenekit::TemplateNull(w, name, hubAt, frame);
    // Engine 0 gets prop1 and prop2, engine 1 gets prop3 and prop4: odd names are blades, even
    // ones discs.
    std::snprintf(name, sizeof name, "prop%d", 2 * k + 1);
    MeshBuilder blades(name);
    blades.Box(EkCoord3d(), EkCoord3d(0.2f, 0.02f, 0.01f), metal);
    blades.Box(EkCoord3d(), EkCoord3d(0.02f, 0.2f, 0.01f), metal);
    EkMesh* shown = blades.Finish(w);
    std::snprintf(name, sizeof name, "prop%d", 2 * k + 2);
    MeshBuilder spinning(name);
    Disc(spinning, 0.21f, blur);
    // Set before Finish, which moves the mesh out of the builder.
    spinning.Mesh().visible = false;
    EkMesh* disc = spinning.Finish(w);
    for (EkMesh* m : {shown, disc}) {
        // The meshes are built around the origin, so they move to the hub before AttachTemplate,
        // which keeps their place; set after attaching, the same coordinates would count from the
        // hub.
        m->localPos = hubAt;
        m->NotifyChange();
        scenekit::AttachTemplate(m, hub);
    }
}

} // namespace

void BuildTwinAircraft(EkWorld* w, GtTextureGroup* g, const AircraftDef& a)
{
    const std::string t = a.type;
    EkMaterial* body = scenekit::Material(w, "body", Tex(g, t + "_body"), 1, true, EkColorFlt(0.35f, 0.35f, 0.35f));
    EkMaterial* wing = scenekit::Material(w, "wing", Tex(g, t + "_wing"), 1, true, EkColorFlt(0.35f, 0.35f, 0.35f));
    EkMaterial* glass =
        scenekit::Material(w, "glass", Tex(g, t + "_glass"), 2, true, EkColorFlt(0.5f, 0.5f, 0.5f), 5);
    EkMaterial* metal = scenekit::Material(w, "metal", Tex(g, t + "_metal"), 1, true, EkColorFlt(0.4f, 0.4f, 0.4f));
    EkMaterial* blur = scenekit::Material(w, "blur", Tex(g, t + "_blur"), 0, false);
    blur->alpha = GT_ALPHA_BLEND;
    EkMaterial* burnt =
        scenekit::Material(w, "damaged", Tex(g, t + "_damaged"), 1, true, EkColorFlt(0.2f, 0.2f, 0.2f));
    EkMaterial* black = scenekit::Material(w, "destroyed", nullptr, 1, true, EkColorFlt(0.05f, 0.05f, 0.05f));

    EkMesh* whole = Airframe(w, "thirdperson", a, body, wing, glass, false);
    for (int k = 0; k < 2; ++k)
        Propeller(w, whole, k, metal, blur);
    // The vapour points at the wing tips.
    const float s = a.span * 0.5f;
    // The tips are where Airframe's wing ends, so s must match its half span.
    scenekit::TemplateNull(w, "vapor_left1", EkCoord3d(-s, -0.02f, -0.2f), whole);
    scenekit::TemplateNull(w, "vapor_right1", EkCoord3d(s, -0.02f, -0.2f), whole);
    EkMesh* damaged = Airframe(w, "damaged", a, burnt, burnt, glass, false);
    for (int k = 0; k < 2; ++k)
        Propeller(w, damaged, k, metal, blur);
    Airframe(w, "destroyed", a, black, black, glass, true);
}

} // namespace housegen
