#pragma once
#include <string>

class EkWorld;

namespace scenetest {

// A text description of a world that does not depend on list order or on
// reference numbers: rooms (name, fog, BSP sizes), materials, blueprints
// with their meshes (vertices, polygons, paints, mappings), and the placed
// objects, nulls and lights of every room with their world placement
// (scale and inverse squared scale included), parents and values; objects
// also with their radius and whether they are on their room's list of
// dynamic-BSP objects. Two worlds that hold the same scene give the same
// text; floats are printed to four decimals.
std::string DumpWorld(EkWorld* world);

} // namespace scenetest
