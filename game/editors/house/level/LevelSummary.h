#pragma once
#include <functional>
#include <string>

class NfZone;
class VoChunkContainer;

// What the load dialog says of a saved level: the name of the house world
// it is placed in and how many objects it holds. Both come from files that
// may have been handed over by another machine: the world is read only
// from a safe relative path in "Game\Worlds", and its name is cut to a
// bounded length without control characters.
class LevelSummary {
public:
    static constexpr const char* kUnknown = "Unknown";
    // Characters of a world's name at most.
    static constexpr size_t kMaxWorldName = 63;
    // A longer world path names no world of ours.
    static constexpr size_t kMaxWorldPath = 255;
    // Characters of a whole description at most.
    static constexpr size_t kMaxDescription = 511;

    // Reads a world file into a container; false when it cannot.
    using WorldReader = std::function<bool(const std::string& path, VoChunkContainer& world)>;

    // The level's summary; an unreadable world (or one without a name) is
    // "Unknown".
    static LevelSummary Of(VoChunkContainer& level, const WorldReader& readWorld);
    // The summary of a level file; "Unknown" and no objects when it cannot
    // be read.
    static LevelSummary OfFile(const std::string& path);

    // "<house>\n <world>\n\n<objects>\n <count>\n" with the two label texts.
    std::string Describe(const NfZone* zone) const;

    std::string world = kUnknown;
    int objects = 0;
};
