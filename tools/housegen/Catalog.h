#pragma once
// The house editor's catalogue of the demo content: the scenery it places
// ("Game/Objects/Static": chair, table, a shelf with the pieces of its
// broken state, a floor lamp listed only under cheat 0; "Game/Objects/
// Dynamic": a toy block that falls, a wall clock that falls sideways onto
// its wall) and the markers and the search light among the units
// ("Game/Objects/Units"), each an ".object" file naming its blueprint.
#include "UnitObject.h"

#include <string>

class EkWorld;
class GtTextureGroup;

namespace housegen {

constexpr const char* kStaticFolder = "Game/Objects/Static";
constexpr const char* kStaticScene = "Game/Objects/Static/Furniture.ekf";
constexpr const char* kDynamicFolder = "Game/Objects/Dynamic";
constexpr const char* kDynamicScene = "Game/Objects/Dynamic/Things.ekf";
constexpr const char* kMarkerScene = "Game/Objects/Units/Markers.ekf";

// The catalogue's type groups of scenery as the "TYPE" chunk names them.
constexpr const char* kSceneryType = "furniture";
constexpr const char* kDynamicType = "accessory";

void BuildFurniture(EkWorld* world, GtTextureGroup* group);
void BuildThings(EkWorld* world, GtTextureGroup* group);
// The three markers (start position, AI point, named location) and the
// search light with its beam.
void BuildMarkers(EkWorld* world, GtTextureGroup* group);

// The ".object" files of the scenery, the markers, the search light and
// the pickups, below root.
bool WriteCatalogFiles(const std::string& root);

} // namespace housegen
