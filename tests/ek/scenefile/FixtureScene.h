#pragma once

class EkWorld;
class GtTextureGroup;

namespace scenetest {

// Textures the fixture scene names; WriteFixtureTextures puts them into a
// folder for the group to find.
bool WriteFixtureTextures(const char* dir);

// A world with something of every kind the scene file carries: a named
// world room and two rooms with fog, joined by portals; static and portal
// BSPs; textured, unlit, blended and kinded materials; mesh blueprints with
// normals, colours, mappings and flat, byte and float paints (with alpha),
// a backdrop, a hidden ranged mesh and a mesh with limbs; null and light
// templates in a tree; placed objects (one with a dynamic BSP, one hidden),
// nulls with placement records under rotated parents, lights (spot, lens
// values, paints flag) and baked vertex colours; scaled nodes (a moving
// plinth scaled by 2 under a vase scaled again, an axis-turned null of
// scale 3 over a marker) and an object named apart from its mesh that moves
// in the world's own room.
void BuildFixtureWorld(EkWorld* world, GtTextureGroup* textures);

} // namespace scenetest
