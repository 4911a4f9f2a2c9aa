#pragma once
#include "ek/scene/math/EkColorFlt.h"

#include <string>

class EkWorld;
class GtTextureGroup;

namespace housegen {

// One aircraft type of the demo data: its type name (the model folder and
// file are named after it) and its paint.
struct AircraftDef {
    const char* type;
    EkColorFlt camoLight;
    EkColorFlt camoDark;
    EkColorFlt underside;
    float span; // wing span in world units
};

extern const AircraftDef kAircraft[];
extern const int kAircraftCount;

// "Graphics/Models/<type>" and "<type>.ekf" in it; the default skin's
// textures (and the type's shadow) are in its "Textures" folder.
std::string AircraftFolder(const AircraftDef& a);

bool WriteAircraftTextures(const std::string& dir, const AircraftDef& a);

// The model's three blueprints "thirdperson", "damaged" and "destroyed":
// under "thirdperson" the propeller group ("propeller" with "prop1",
// "prop2", "prop3"), the weapon mounts ("mgun_left0", "rocket_right0",
// "bomb0", the beam emitter "special0", ...), the vapour trail points
// ("vapor_left1" ...) and the sticker places ("stickertop_1" ...). The nose
// points along -z.
void BuildAircraft(EkWorld* world, GtTextureGroup* textures, const AircraftDef& a);

} // namespace housegen
