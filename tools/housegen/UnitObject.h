#pragma once
// The catalogue file of a unit the house editor places (ground units,
// pickups, markers): a "MODL" chunk file in the editor's unit group and
// tab, naming its scene and blueprint.
#include <string>

namespace housegen {

// The catalogue's type group of units as the "TYPE" chunk names it, and
// the object picker's tab.
constexpr const char* kUnitType = "toy";
constexpr const char* kUnitCategory = "Units";
// Where the units' catalogue files are.
constexpr const char* kUnitObjectFolder = "Game/Objects/Units";

bool WriteUnitObject(const std::string& path, const std::string& name, const std::string& textures,
                     const std::string& mesh, const std::string& scene);

} // namespace housegen
