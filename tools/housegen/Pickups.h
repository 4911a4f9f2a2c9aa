#pragma once
// The pickup models and the effect textures of the demo content: each
// pickup is a template null "<item>_null" (the ammunition box's is
// "puammo_null") holding a body mesh named after the item (the keys also
// have wings, "<item>wings"), so the game spins the body and flaps the
// wings. Every kind has a shape and colours of its own, to be told apart at
// a glance; the six keys differ by colour. The effect textures are the
// decals and smoke the explosions and shots use.
#include <string>

class EkWorld;
class GtTextureGroup;

namespace housegen {

constexpr const char* kEffectTextures = "Graphics/Effects/Textures";

struct PickupDef {
    const char* type; // "Pu" and the item name
    enum Shape {
        kToolbox, kCan, kAmmoBox, kStar, kBigStar, kCross, kBigCross, kKey,
        kPaint, kKit, kGlue, kPlans, kSchematics,
        kABomb, kBomb, kCannon, kMissile, kParamine, kParticleBeam, kRocket, kTeslaCoil,
    } shape;
    // The key's metal; unused by the other shapes.
    float r, g, b;
};

extern const PickupDef kPickups[];
extern const int kPickupCount;

// The template null of the pickup's scene.
std::string PickupNullName(const PickupDef& p);
// "Graphics/Models/<type>".
std::string PickupFolder(const PickupDef& p);
void BuildPickup(EkWorld* world, GtTextureGroup* group, const PickupDef& p);

// vo_scorchmark, vo_glasshole, vo_glasshole_big and vo_smoke_white into
// dir; false when one cannot be written.
bool WriteEffectTextures(const std::string& dir);

} // namespace housegen
