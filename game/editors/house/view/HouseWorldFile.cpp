/*
 * Reads a house description out of a chunk container: scene, textures and backdrop paths, the room
 * records and the floor plans with their pictures. Read fills the fields in that order and stops
 * with a text in error at the first missing scene or rejected path, leaving what it had read so
 * far in place. It adds to the room and floor lists without clearing them, so it needs a fresh
 * object. The lookups then search the rooms by name or by mask value.
 */
#include "editors/house/view/HouseWorldFile.h"

#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/session/NfTransferName.h"
#include "voengine/mission/files/VoChunkReader.h"

#include <cstring>

namespace {
const int kTexu = VoChunk::MakeID("TEXU");
const int kEkff = VoChunk::MakeID("EKFF");
const int kBckd = VoChunk::MakeID("BCKD");
const int kRoom = VoChunk::MakeID("ROOM");
const int kMmsk = VoChunk::MakeID("MMSK");
const int kMimg = VoChunk::MakeID("MIMG");

bool Safe(const std::string& path) { return NfTransferName::IsSafe(path.c_str()); }

// Mask byte, name, label and floor byte, each inside the chunk.
bool ReadRoom(const VoChunk* chunk, HouseWorldFile::Room* room)
{
    const unsigned char* data = chunk->GetData();
    const size_t size = data ? chunk->GetSize() : 0;
    size_t at = 0;
    auto text = [&](std::string* out) {
        // The terminating zero is searched for only within the chunk, so a string that is cut off
        // fails instead of running past the end.
        const void* end = at < size ? std::memchr(data + at, 0, size - at) : nullptr;
        if (!end)
            return false;
        const size_t n = size_t(static_cast<const unsigned char*>(end) - (data + at));
        out->assign(reinterpret_cast<const char*>(data + at), n);
        at += n + 1;
        return true;
    };
    if (size < 1)
        return false;
    // The bytes 7, "Hall", 0, "E", 0, 1 give mask value 7, name "Hall", label "E" and floor 1.
    // Without the last byte the record is refused.
    room->maskValue = data[at++];
    if (!text(&room->name) || !text(&room->label) || at >= size)
        return false;
    room->floor = data[at];
    return true;
}
} // namespace

bool HouseWorldFile::Read(VoChunkContainer& file)
{
    VoChunk* ekff = file.GetChunkByID(kEkff);
    if (!ekff) {
        error = "no scene (EKFF)";
        return false;
    }
    scene = VoChunkReader::Text(ekff);
    textures = VoChunkReader::Text(file.GetChunkByID(kTexu));
    // The scene is required, but the texture path is checked only if its chunk exists.
    if (!Safe(scene) || (file.GetChunkByID(kTexu) && !Safe(textures))) {
        error = "the scene or texture path is not a safe relative path";
        return false;
    }
    if (VoChunk* bckd = file.GetChunkByID(kBckd)) {
        backdrop = VoChunkReader::Text(bckd);
        if (!Safe(backdrop)) {
            error = "the backdrop path is not a safe relative path";
            return false;
        }
    }
    for (VoChunk* c = file.GetChunkByID(kRoom); c; c = file.GetChunkByID(kRoom, c)) {
        Room room;
        if (ReadRoom(c, &room))
            rooms.push_back(std::move(room));
        else
            ++cutRooms;
    }
    for (VoChunk* c = file.GetChunkByID(kMmsk); c && floors.size() < size_t(kFloors);
         c = file.GetChunkByID(kMmsk, c)) {
        Floor floor;
        floor.mask = VoChunkReader::Text(c);
        // Its pictures are the first two "MIMG" chunks before the next plan.
        std::string* pictures[2] = {&floor.left, &floor.right};
        int picture = 0;
        // The search stops at the next plan, so a floor with fewer than two pictures does not take
        // those of its neighbour. Missing pictures stay empty, which the check below accepts.
        for (VoChunk* p = c->GetNext(); p && p->GetID() != kMmsk && picture < 2; p = p->GetNext())
            if (p->GetID() == kMimg)
                *pictures[picture++] = VoChunkReader::Text(p);
        if (!Safe(floor.mask) || (!floor.left.empty() && !Safe(floor.left)) ||
            (!floor.right.empty() && !Safe(floor.right))) {
            error = "a floor plan's path is not a safe relative path";
            return false;
        }
        floors.push_back(std::move(floor));
    }
    return true;
}

const HouseWorldFile::Room* HouseWorldFile::FindRoom(const std::string& name) const
{
    for (const Room& r : rooms)
        if (r.name == name)
            return &r;
    return nullptr;
}

const HouseWorldFile::Room* HouseWorldFile::FindMaskValue(unsigned char value) const
{
    // If two rooms share a mask value, the one read first is returned.
    for (const Room& r : rooms)
        if (r.maskValue == value)
            return &r;
    return nullptr;
}
