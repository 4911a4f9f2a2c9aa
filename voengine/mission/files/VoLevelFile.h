#pragma once
#include <cstdint>
#include <string>
#include <vector>

class VoChunkContainer;

// What the mission takes from a level file (".level"): the house world it
// is built in, its checksum and the objects placed in it. A level may come
// from a former host: every path must be a safe relative data path, every
// number of a placement finite, and every chunk long enough for its fields.
class VoLevelFile {
public:
    // One placed object: position, Euler angles (radians), its room's name
    // and its object file.
    struct Placement {
        float pos[3] = {};
        float angles[3] = {};
        std::string room;
        std::string object;
    };

    // Fills the fields from the file's chunks; false when "HOUS" is missing
    // or unsafe, or a "GCCS" or "OBJE" chunk is short or holds an unsafe
    // path or a number that is not finite.
    bool Read(VoChunkContainer& file);
    // The checksum of a chunk file's image, when it has a "GCCS"; a GCCS of
    // 0 counts as none, on host and client alike (the host announces such a
    // level as one without checksum).
    bool HasChecksum() const { return checksum != 0; }

    std::string house;
    int32_t checksum = 0;
    std::vector<Placement> objects;
};
