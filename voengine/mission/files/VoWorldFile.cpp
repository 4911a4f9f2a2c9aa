/*
 * Pulls a house's data out of a chunk container by chunk ID, one kind after another instead of in
 * file order. The texture and scene chunks are required; a missing one, a refused path or short
 * floor data ends the read at once with false. Line sets, room names and floor maps are appended
 * to vectors that are never cleared here, so each read needs a fresh object.
 */
#include "voengine/mission/files/VoWorldFile.h"

#include "voengine/core/session/NfTransferName.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/mission/files/VoChunkReader.h"

namespace {
const int kTexu = VoChunk::MakeID("TEXU");
const int kEkff = VoChunk::MakeID("EKFF");
const int kBckd = VoChunk::MakeID("BCKD");
const int kName = VoChunk::MakeID("NAME");
const int kFlry = VoChunk::MakeID("FLRY");
const int kLlst = VoChunk::MakeID("LLST");
const int kLdat = VoChunk::MakeID("LDAT");
const int kRoom = VoChunk::MakeID("ROOM");
const int kMmsk = VoChunk::MakeID("MMSK");
const int kMimg = VoChunk::MakeID("MIMG");

bool SafePath(const std::string& path) { return NfTransferName::IsSafe(path.c_str()); }
} // namespace

constexpr float VoWorldFile::kDefaultFloors[3];

bool VoWorldFile::Read(VoChunkContainer& file)
{
    VoChunk* texu = file.GetChunkByID(kTexu);
    VoChunk* ekff = file.GetChunkByID(kEkff);
    if (!texu || !ekff)
        return false;
    textures = VoChunkReader::Text(texu);
    scene = VoChunkReader::Text(ekff);
    if (!SafePath(textures) || !SafePath(scene))
        return false;
    if (VoChunk* bckd = file.GetChunkByID(kBckd)) {
        backdrop = VoChunkReader::Text(bckd);
        if (!SafePath(backdrop))
            return false;
    }
    name = VoChunkReader::Text(file.GetChunkByID(kName));
    if (VoChunk* flry = file.GetChunkByID(kFlry)) {
        VoChunkReader r(flry);
        for (float& f : floors)
            r.ReadFloat(&f);
        if (!r.Ok())
            return false;
    }

    // The last "LDAT" handed out. Searching on from it pairs named sets with line chunks in order:
    // with sets "A", "" and "B" and two line chunks, "A" takes the first and "B" the second.
    VoChunk* data = nullptr;
    for (VoChunk* c = file.GetChunkByID(kLlst); c; c = file.GetChunkByID(kLlst, c)) {
        RadarSet set;
        set.room = VoChunkReader::Text(c);
        // A set without a name takes no line chunk.
        VoChunk* next = set.room.empty() ? nullptr : file.GetChunkByID(kLdat, data);
        if (!next) {
            set.corrupt = true;
            set.room.clear();
        } else {
            data = next;
            VoChunkReader r(data);
            // Bytes to floats, to whole lines and back to floats: 40 bytes are 10 floats, so 2
            // lines and 8 values, and the last 2 floats are ignored.
            const size_t values = data->GetSize() / 4 / 4 * 4;
            set.lines.resize(values);
            for (size_t i = 0; i < values; ++i) {
                r.ReadFloat(&set.lines[i]);
                if (i % 2)
                    set.lines[i] = -set.lines[i];
            }
        }
        radar.push_back(std::move(set));
    }

    for (VoChunk* c = file.GetChunkByID(kRoom); c; c = file.GetChunkByID(kRoom, c)) {
        const std::string text = VoChunkReader::Text(c);
        // The empty test is needed because substr(1) throws on an empty string.
        rooms.push_back(text.empty() ? text : text.substr(1));
    }

    for (VoChunk* c = file.GetChunkByID(kMmsk); c && maps.size() < kMaxMaps; c = file.GetChunkByID(kMmsk, c)) {
        FloorMap map;
        map.mask = VoChunkReader::Text(c);
        if (!SafePath(map.mask))
            return false;
        // Its pictures are the "MIMG" chunks between it and the next map.
        int picture = 0;
        // Stopping at the next "MMSK" keeps a map with fewer than two pictures from taking its
        // neighbour's; the missing ones stay empty.
        for (VoChunk* p = c->GetNext(); p && p->GetID() != kMmsk && picture < 2; p = p->GetNext())
            if (p->GetID() == kMimg) {
                std::string& path = map.pictures[picture++];
                path = VoChunkReader::Text(p);
                // A picture may be unnamed, so only a path with text is tested, while the mask is
                // always tested.
                if (!path.empty() && !SafePath(path))
                    return false;
            }
        maps.push_back(std::move(map));
    }
    return true;
}
