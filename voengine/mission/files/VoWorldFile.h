#pragma once
#include <string>
#include <vector>

class VoChunkContainer;

// A house world file (".world"): the house's scene, texture folder and
// backdrop, the floor heights and radar lines the mission reads, and the
// first-view rooms and floor maps the house editor reads. Every path in it
// is a relative data path without ".." (a level and its world may come
// from a former host).
class VoWorldFile {
public:
    // Floor maps a house has at most; later "MMSK" chunks are not read.
    static constexpr size_t kMaxMaps = 6;
    // Floor heights without an "FLRY" chunk.
    static constexpr float kDefaultFloors[3] = {-3.0f, 12.5f, 25.5f};

    // One radar line set: the room's name and four values per line (x1,
    // y1, x2, y2; y is the negated world z), only whole lines. corrupt: the
    // "LLST" had no name or no "LDAT" was left for it; the set is empty.
    struct RadarSet {
        std::string room;
        std::vector<float> lines;
        bool corrupt = false;
        size_t LineCount() const { return lines.size() / 4; }
    };
    // One floor map: the mask file and its two pictures.
    struct FloorMap {
        std::string mask;
        std::string pictures[2];
    };

    // Fills the fields from the file's chunks; false (the fields partly
    // filled) when "TEXU" or "EKFF" is missing, a chunk is too short for
    // what it holds, or a path is not a safe relative one.
    bool Read(VoChunkContainer& file);

    std::string name;
    std::string textures;
    std::string scene;
    // Empty without "BCKD".
    std::string backdrop;
    float floors[3] = {kDefaultFloors[0], kDefaultFloors[1], kDefaultFloors[2]};
    std::vector<RadarSet> radar;
    // "ROOM" names without their leading character.
    std::vector<std::string> rooms;
    std::vector<FloorMap> maps;
};
