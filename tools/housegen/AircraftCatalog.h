#pragma once
#include "Aircraft.h"

#include <string>

namespace housegen {

// "Game/Objects/Aircrafts/<type>.object": the aircraft's catalogue file
// (display name, model scene, texture folder, template).
std::string AircraftObjectPath(const AircraftDef& a);
bool WriteAircraftObject(const std::string& path, const AircraftDef& a);

// The paint schemes besides "Textures": folders of the model folder with
// the same texture names in other colours.
struct AircraftSkin {
    const char* name;
    EkColorFlt camoLight;
    EkColorFlt camoDark;
    EkColorFlt underside;
};
constexpr int kSkinsPerAircraft = 2;
const AircraftSkin* AircraftSkins(const AircraftDef& a);

} // namespace housegen
