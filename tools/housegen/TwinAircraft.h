#pragma once
#include "Aircraft.h"

class EkWorld;
class GtTextureGroup;

namespace housegen {

// A twin-engined test aircraft: the paint and folder of an ordinary type
// with an engine nacelle under each wing, each carrying its own propeller
// group ("propeller0" with the blades "prop1" and the disc "prop2",
// "propeller1" with "prop3" and "prop4"), so that the plug-in's handling of
// several propellers can be seen and tested.
extern const AircraftDef kTwinAircraft;

// The three blueprints as BuildAircraft makes them, with the two engines.
void BuildTwinAircraft(EkWorld* world, GtTextureGroup* textures, const AircraftDef& a);

} // namespace housegen
