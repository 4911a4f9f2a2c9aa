#pragma once
// The ground units of the demo data: two tanks, the anti-aircraft gun and
// the gun emplacement, each a scene "Graphics/Models/<type>/<type>.ekf"
// with the blueprints "thirdperson", "damaged" and "destroyed" and its
// default skin "Textures" (with the type's shadow).
#include "ek/scene/math/EkColorFlt.h"

#include <string>

class EkWorld;
class GtTextureGroup;

namespace unitgen {

struct UnitDef {
    enum Shape { kHeavyTank, kInfantryTank, kAntiAircraft, kEmplacement };
    const char* type;
    Shape shape;
    EkColorFlt paint;    // main colour of the skin
    EkColorFlt pattern;  // blotches or stripes over it
    EkColorFlt marking;  // national marking
};

extern const UnitDef kUnits[];
extern const int kUnitCount;

// "Graphics/Models/<type>".
std::string UnitFolder(const UnitDef& u);

// The skin's textures and the type's shadow, into dir.
bool WriteUnitTextures(const std::string& dir, const UnitDef& u);

// The model, nose along -z: under "thirdperson" the turret "tower0" (turns
// about y), its gun "cannon0" (pitches about x) and the muzzles "muzzle0"
// (and "muzzle1" on the twin gun) at the barrels' ends.
void BuildUnit(EkWorld* world, GtTextureGroup* textures, const UnitDef& u);

// "Graphics/Effects/Objects/Muzzleflames/Muzzleflames.ekf" with the
// blueprint "muzzleflame_1": a small star of flame, unlit.
constexpr const char* kMuzzleFolder = "Graphics/Effects/Objects/Muzzleflames";
constexpr const char* kMuzzleScene = "Graphics/Effects/Objects/Muzzleflames/Muzzleflames.ekf";
void BuildMuzzleFlames(EkWorld* world, GtTextureGroup* textures);

} // namespace unitgen
