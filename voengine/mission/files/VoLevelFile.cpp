/*
 * Pulls the house path, the optional checksum and the placed objects out of a level's chunks,
 * checking each before it is accepted. Read stops at the first bad chunk, so after a false the
 * fields may be partly filled and should not be used.
 */
#include "voengine/mission/files/VoLevelFile.h"

#include "voengine/core/session/NfTransferName.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/mission/files/VoChunkReader.h"

#include <cmath>

namespace {
const int kHous = VoChunk::MakeID("HOUS");
const int kGccs = VoChunk::MakeID("GCCS");
const int kObje = VoChunk::MakeID("OBJE");
} // namespace

bool VoLevelFile::Read(VoChunkContainer& file)
{
    VoChunk* hous = file.GetChunkByID(kHous);
    if (!hous)
        return false;
    house = VoChunkReader::Text(hous);
    if (!NfTransferName::IsSafe(house.c_str()))
        return false;
    // Without this chunk checksum keeps its value, 0 in a fresh object, which HasChecksum takes as
    // none.
    if (VoChunk* gccs = file.GetChunkByID(kGccs)) {
        VoChunkReader r(gccs);
        if (!r.ReadInt(&checksum))
            return false;
    }
    // Passing the last chunk found continues the search behind it, so objects keep their file
    // order.
    for (VoChunk* c = file.GetChunkByID(kObje); c; c = file.GetChunkByID(kObje, c)) {
        VoChunkReader r(c);
        Placement p;
        for (float& v : p.pos)
            r.ReadFloat(&v);
        for (float& v : p.angles)
            r.ReadFloat(&v);
        r.ReadText(&p.room);
        r.ReadText(&p.object);
        // One test covers all eight reads above, because a failed read makes the later ones fail
        // as well.
        if (!r.Ok() || !NfTransferName::IsSafe(p.object.c_str()))
            return false;
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(p.pos[i]) || !std::isfinite(p.angles[i]))
                return false;
        objects.push_back(std::move(p));
    }
    return true;
}
