/*
 * Runs one input through the chosen reader and returns a fixed text for the first rule its result
 * breaks. A refused input counts as held, so the rules apply only to what a reader accepted.
 * Level, world and object inputs must first pass as a chunk container; placement records are
 * parsed straight from the bytes.
 */
#pragma once
// What the level, world and object readers and the placement record parser
// must hold on any input; shared by the fuzz target and the regression test
// of its fixtures. The first byte chooses the reader, the rest is its input.
#include "voengine/core/session/NfTransferName.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/mission/files/VoLevelFile.h"
#include "voengine/mission/files/VoObjectFile.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"
#include "voengine/mission/files/VoWorldFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace levelfuzz {

// The values are matched against the input's first byte, so renumbering them would send existing
// fixtures to other readers.
enum Reader : uint8_t { kLevel = 0, kWorld = 1, kObject = 2, kPlacement = 3 };

// Null when the input held; otherwise what went wrong.
inline const char* Check(const uint8_t* data, size_t size)
{
    if (size == 0)
        return nullptr;
    // Every byte value picks a reader, for instance 6 % 4 = 2 the object reader. What remains may
    // be empty and is still passed on.
    const uint8_t which = data[0] % 4;
    ++data;
    --size;
    if (which == kPlacement) {
        std::string type;
        const VoPlacementRecord::Kind kind =
            VoPlacementRecord::Identify(reinterpret_cast<const char*>(data), int(size), &type);
        // The name and four more bytes must be shorter than the record: of 10 bytes a name may
        // take 5, while 6 is reported. Adding on the left avoids an unsigned size - 4 that would
        // wrap on tiny inputs.
        if (kind == VoPlacementRecord::kPlacement && type.size() + 4 >= size)
            return "a type name ran past the record";
        return nullptr;
    }
    VoChunkContainer file;
    if (!file.ReadImage(data, unsigned(size), "fuzz"))
        return nullptr;
    if (which == kLevel) {
        VoLevelFile level;
        if (!level.Read(file))
            return nullptr;
        if (!NfTransferName::IsSafe(level.house.c_str()))
            return "an unsafe house path was taken";
        for (const VoLevelFile::Placement& p : level.objects) {
            if (!NfTransferName::IsSafe(p.object.c_str()))
                return "an unsafe object path was taken";
            // Rejects NaN as well as both infinities, in position and angles alike.
            for (int i = 0; i < 3; ++i)
                if (!std::isfinite(p.pos[i]) || !std::isfinite(p.angles[i]))
                    return "a placement is not finite";
        }
    } else if (which == kWorld) {
        VoWorldFile world;
        if (!world.Read(file))
            return nullptr;
        if (!NfTransferName::IsSafe(world.scene.c_str()) || !NfTransferName::IsSafe(world.textures.c_str()))
            return "an unsafe world path was taken";
        // A world may go without a backdrop, so an empty one is passed over; scene and textures
        // get no such exception.
        if (!world.backdrop.empty() && !NfTransferName::IsSafe(world.backdrop.c_str()))
            return "an unsafe backdrop was taken";
        if (world.maps.size() > VoWorldFile::kMaxMaps)
            return "too many floor maps";
        for (const VoWorldFile::FloorMap& map : world.maps) {
            if (!NfTransferName::IsSafe(map.mask.c_str()))
                return "an unsafe floor map mask was taken";
            for (const std::string& picture : map.pictures)
                if (!picture.empty() && !NfTransferName::IsSafe(picture.c_str()))
                    return "an unsafe floor map picture was taken";
        }
        // A line takes four values, so a count of 10 would leave half a line. A set marked corrupt
        // must hold none at all.
        for (const VoWorldFile::RadarSet& set : world.radar)
            if (set.lines.size() % 4 || (set.corrupt && !set.lines.empty()))
                return "a radar set holds part of a line";
    } else {
        VoObjectFile object;
        // Any result other than kOk is a refusal, and the scene is not looked at then.
        if (object.Read(file) == VoObjectFile::kOk && !NfTransferName::IsSafe(object.scene.c_str()))
            return "an unsafe object scene was taken";
    }
    return nullptr;
}

} // namespace levelfuzz
