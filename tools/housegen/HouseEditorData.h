#pragma once
#include <string>

class EkRoom;

namespace housegen {

class ChunkFile;

// What the house editor needs of the demo house beyond the scene: the
// rooms' labels and floors, the floor plans (a click mask and two pictures
// per floor) and the points its free camera starts from.
constexpr const char* kHouseMapMasks = "Game/Worlds/Dogfights/Maps";
constexpr const char* kHouseMapPictures = "Graphics/Frontend/HouseEditor/Maps";
constexpr int kHouseMapWidth = 320, kHouseMapHeight = 256;
constexpr int kHouseMapFloors = 2;

// The "%s_import_aim" nulls of the three rooms (living room, hall,
// kitchen, in that order).
void PlaceEditorNulls(EkRoom* const rooms[3]);
// The ROOM records (mask value, room, label, floor) and each floor's
// MMSK and MIMG chunks.
void AddEditorChunks(ChunkFile& world);
// The masks and pictures of the floor plans, below the stage folder.
bool WriteHouseMaps(const std::string& stage);

} // namespace housegen
