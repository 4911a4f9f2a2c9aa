#pragma once
// What the load dialog's description of a level must hold on any level and
// world bytes; shared by the fuzz target and the regression test of its
// fixtures. The input is a level image and a world image: the first two
// bytes (little-endian) give the level's length, the world takes the rest.
#include "editors/house/level/LevelSummary.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/mission/files/VoUserLevel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace levelsummaryfuzz {

// Null when the input held; otherwise what went wrong.
inline const char* Check(const uint8_t* data, size_t size)
{
    if (size < 2)
        return nullptr;
    const size_t levelSize = std::min(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
    const uint8_t* levelBytes = data + 2;
    const uint8_t* worldBytes = levelBytes + levelSize;
    const size_t worldSize = size - 2 - levelSize;
    VoChunkContainer level;
    if (!level.ReadImage(levelBytes, unsigned(levelSize), "fuzz level"))
        return nullptr;
    bool asked = false;
    std::string askedPath;
    const LevelSummary summary = LevelSummary::Of(level, [&](const std::string& path, VoChunkContainer& world) {
        asked = true;
        askedPath = path;
        return world.ReadImage(worldBytes, unsigned(worldSize), "fuzz world");
    });
    if (asked && !VoUserLevel::IsHousePath(askedPath))
        return "a world outside the worlds' folder was read";
    if (summary.world.empty() || summary.world.size() > LevelSummary::kMaxWorldName)
        return "a world name of no bounded length";
    for (const char c : summary.world)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "a control character in the world's name";
    if (summary.objects < 0)
        return "a negative count of objects";
    if (summary.Describe(nullptr).size() > LevelSummary::kMaxDescription)
        return "a description past its bound";
    return nullptr;
}

} // namespace levelsummaryfuzz
