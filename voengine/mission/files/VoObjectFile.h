#pragma once
#include <string>

class VoChunkContainer;

// What the mission takes from an object catalogue file (".object"): the
// scene file that holds the object, the blueprint in it to place, and the
// folder of its textures.
class VoObjectFile {
public:
    enum Result {
        kOk,
        // The file's container id is not "OBJE": the object is skipped.
        kNotObject,
        // "TEXU", "MESH" or "EKFF" missing, or a path that is not a safe
        // relative one.
        kInvalid,
    };

    Result Read(VoChunkContainer& file);

    std::string textures;
    std::string blueprint;
    std::string scene;
};
