#pragma once
#include <string>
#include <vector>

class VoChunkContainer;

// A house world file as the house editor reads it: the scene, its texture
// folder and backdrop, the rooms the view may enter (with their labels and
// floors) and the floor plans of the map. The mission reads the same file
// through VoWorldFile; the editor needs the room records whole.
class HouseWorldFile {
public:
    // Floors the map shows; later "MMSK" chunks are not read.
    static constexpr int kFloors = 5;

    // One "ROOM" record: the mask value of the room's pixels on the floor
    // plan, the scene room's name, the label shown when the view enters it
    // and the floor whose plan shows it.
    struct Room {
        unsigned char maskValue = 0;
        std::string name;
        std::string label;
        unsigned char floor = 0;
    };
    // One floor plan: the click mask's file and the two pictures.
    struct Floor {
        std::string mask;
        std::string left, right;
    };

    // Fills the fields from the chunks. False, with `error` saying why, when
    // "EKFF" is missing or a path (TEXU, EKFF, BCKD, MMSK, MIMG) is not a safe
    // relative data path. ROOM records whose texts or floor byte do not lie
    // inside the chunk are left out and counted.
    bool Read(VoChunkContainer& file);

    std::string textures;
    std::string scene;
    // Empty without "BCKD".
    std::string backdrop;
    std::vector<Room> rooms;
    std::vector<Floor> floors;
    int cutRooms = 0;
    std::string error;

    // The first record naming that room exactly (case-sensitive), or none.
    const Room* FindRoom(const std::string& name) const;
    // The first record of that mask value, or none.
    const Room* FindMaskValue(unsigned char value) const;
};
