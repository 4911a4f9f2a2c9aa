/*
 * Sums up a saved level from its chunks without placing anything. OfFile reads the level and lends
 * Of a reader for a second file, the world named in the HOUS chunk. Of counts the objects first
 * and returns at the first step that fails, so the count survives an unreadable world.
 */
#include "editors/house/level/LevelSummary.h"

#include "editors/house/HouseEditorTexts.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/mission/files/VoUserLevel.h"

#include <cstdio>
#include <cstring>

namespace {

// Replaces control characters one for one with blanks; null gives an empty name. The unsigned cast
// keeps bytes from 0x80 up from comparing as negative, and so below 0x20.
std::string CleanName(const char* text)
{
    std::string name;
    for (size_t i = 0; text && text[i] && name.size() < LevelSummary::kMaxWorldName; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        name += c < 0x20 || c == 0x7F ? ' ' : char(c);
    }
    return name;
}

} // namespace

LevelSummary LevelSummary::Of(VoChunkContainer& level, const WorldReader& readWorld)
{
    LevelSummary summary;
    summary.objects =
        level.CountChunksByID(VoChunk::MakeID("OBJE")) + level.CountChunksByID(VoChunk::MakeID("MODL"));
    VoChunk* house = level.GetChunkByID(VoChunk::MakeID("HOUS"));
    if (!house)
        return summary;
    const char* stored = house->ReadString();
    if (!stored || std::strlen(stored) > kMaxWorldPath || !readWorld)
        return summary;
    const std::string path = stored;
    // Must stay ahead of readWorld, since the path is whatever the level file holds.
    if (!VoUserLevel::IsHousePath(path))
        return summary;
    VoChunkContainer world;
    if (!readWorld(path, world))
        return summary;
    VoChunk* name = world.GetChunkByID(VoChunk::MakeID("NAME"));
    if (!name)
        return summary;
    const std::string text = CleanName(name->ReadString());
    if (!text.empty())
        summary.world = text;
    return summary;
}

LevelSummary LevelSummary::OfFile(const std::string& path)
{
    VoChunkContainer level;
    if (!level.Read(path.c_str()))
        return LevelSummary();
    return Of(level, [](const std::string& worldPath, VoChunkContainer& world) {
        return world.Read(worldPath.c_str());
    });
}

std::string LevelSummary::Describe(const NfZone* zone) const
{
    // One byte more than the limit for the terminator; snprintf cuts longer texts.
    char text[kMaxDescription + 1];
    std::snprintf(text, sizeof text, "%s\n %s\n\n%s\n %d\n", NfZone::GetText(zone, HOUSE_TEXT_HOUSE), world.c_str(),
                  NfZone::GetText(zone, HOUSE_TEXT_OBJECTS), objects);
    return text;
}
