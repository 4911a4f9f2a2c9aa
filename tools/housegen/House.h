#pragma once
#include <string>
#include <vector>

class EkWorld;
class GtTextureGroup;

namespace housegen {

// Where the demo house lives in the data (the game names houses by their
// ".world" files; the scene and textures sit beside it).
constexpr const char* kHouseScene = "Game/Worlds/Dogfights/df_1.ekf";
constexpr const char* kHouseWorld = "Game/Worlds/Dogfights/df_1.world";
// The same house as a builders' world of "Game/Worlds", which the house
// editor lists only with its cheat.
constexpr const char* kTestHouseWorld = "Game/Worlds/test_house.world";
constexpr const char* kHouseTextures = "Game/Worlds/Dogfights/Textures";

// The house's textures, written into dir.
bool WriteHouseTextures(const std::string& dir);

// The demo house: a living room, a hall and a kitchen of different sizes,
// joined by a doorway (with a door) and a window, each room with floor,
// walls, ceiling, furniture and a light baked into the vertices; start
// points, the house editor's camera nulls, interactive scenery (the door,
// a light switch) and static and portal BSPs. Textures come from the group.
void BuildHouse(EkWorld* world, GtTextureGroup* textures);

// A room of the demo house: its scene name and its outline on the floor
// (x and z extents).
struct RoomOutline {
    const char* name;
    float x0, x1, z0, z1;
};
std::vector<RoomOutline> RoomOutlines();

// The house world file (chunk file) that names the scene and its textures.
bool WriteHouseWorldFile(const std::string& path, const char* name = "Demo house");

} // namespace housegen
