#pragma once
#include <string>

class EkWorld;
class GtTextureGroup;

namespace housegen {

// The mission content on the demo house: a stool placed by the levels (its
// scene and object file), the levels of "Game/Missions/Levels", one of
// them without checksum and a few broken ones the failure scripts load, and
// the user levels in "User/Save/Levels".
constexpr const char* kObjectFolder = "Game/Missions/Objects";
constexpr const char* kStoolScene = "Game/Missions/Objects/stool.ekf";
constexpr const char* kLevelFolder = "Game/Missions/Levels";
constexpr const char* kUserLevelFolder = "User/Save/Levels";
// The user level of network dogfights (the name "userlevel" gives the
// multiplayer script), with its level script beside it.
constexpr const char* kDogfightLevel = "dogfight";
// The dogfight level with two computer pilots of the two sides in it.
constexpr const char* kSkirmishLevel = "skirmish";
// The checksum the demo levels carry.
constexpr int kDemoChecksum = 0x5EED1E7;

// The stool's blueprint "stool": seat and legs, with a marked null on the
// seat that places a light switch and one whose user data is no placement.
void BuildStool(EkWorld* world, GtTextureGroup* group);
// The object file and the levels, below root.
bool WriteMissionFiles(const std::string& root);

} // namespace housegen
