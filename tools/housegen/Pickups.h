#pragma once
// The pickup models and the effect textures of the demo content: each
// pickup is a template null "<item>_null" holding a body mesh named after
// the item (the key also has wings, "<item>wings"), so the game spins the
// body and flaps the wings; the effect textures are the decals and smoke
// the explosions and shots use.
#include <string>

class EkWorld;
class GtTextureGroup;

namespace housegen {

constexpr const char* kEffectTextures = "Graphics/Effects/Textures";

struct PickupDef {
    const char* type; // "Pu" and the item name
    enum Shape { kToolbox, kCan, kAmmoBox, kStar, kCross, kKey } shape;
};

extern const PickupDef kPickups[];
extern const int kPickupCount;

// "Graphics/Models/<type>".
std::string PickupFolder(const PickupDef& p);
void BuildPickup(EkWorld* world, GtTextureGroup* group, const PickupDef& p);

// vo_scorchmark, vo_glasshole, vo_glasshole_big and vo_smoke_white into
// dir; false when one cannot be written.
bool WriteEffectTextures(const std::string& dir);

} // namespace housegen
