#pragma once
// The model of the enemy ground base's type: the game places the bases
// themselves from the house's own geometry, but the type loads a model of
// its own like every vehicle type (its skin "Textures" with the blueprint
// "thirdperson" and the type's ground shadow).
#include <string>

class EkWorld;
class GtTextureGroup;

namespace housegen {

constexpr const char* kGroundBaseFolder = "Graphics/Models/GuAxisBase";
constexpr const char* kGroundBaseTextures = "Graphics/Models/GuAxisBase/Textures";
constexpr const char* kGroundBaseScene = "Graphics/Models/GuAxisBase/GuAxisBase.ekf";

// The concrete, the lamp glass and the shadow, written into dir.
bool WriteGroundBaseTextures(const std::string& dir);

// The blueprint "thirdperson": a bunker with a radar mast on its roof and
// a lamp at each corner of the roof.
void BuildGroundBase(EkWorld* world, GtTextureGroup* textures);

} // namespace housegen
