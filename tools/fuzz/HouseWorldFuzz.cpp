// Feeds a house world file to the house editor's reading of it: the room
// records, the floor plans and their masks. The input is the world file's
// image; its last byte tells how many of the bytes before it are also the
// contents of the mask file "m.msk" in the working folder (which the
// plans may name), so that short and whole masks are both read. A crash, a
// sanitizer report or a mask value read from a floor that is not whole is
// a finding.
#include "FuzzInput.h"
#include "editors/house/view/HouseFloorMap.h"
#include "editors/house/view/HouseWorldFile.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pl::SetLogSink(&fuzz::Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The mask: the input's bytes repeated up to 0 to 255 x 512 bytes,
    // around the whole mask's 81920.
    const size_t maskSize = size_t(data[size - 1]) * 512u;
    std::vector<unsigned char> mask(maskSize);
    for (size_t i = 0; i < maskSize; ++i)
        mask[i] = data[i % size];
    if (FILE* f = std::fopen("m.msk", "wb")) {
        std::fwrite(mask.data(), 1, mask.size(), f);
        std::fclose(f);
    }
    VoChunkContainer file;
    if (!file.ReadImage(data, unsigned(size - 1), "fuzz.world"))
        return 0;
    HouseWorldFile world;
    if (!world.Read(file))
        return 0;
    HouseFloorMap map;
    map.Load(world, nullptr, nullptr);
    for (int floor = 0; floor < HouseWorldFile::kFloors; ++floor) {
        const HouseFloorMap::Floor& f = map.GetFloor(floor);
        if (!f.mask.empty() && f.mask.size() != HouseFloorMap::kMaskBytes)
            std::abort();
    }
    for (const HouseWorldFile::Room& r : world.rooms) {
        map.FollowRoom(r.floor);
        if (map.GetCurrent() < 0 || map.GetCurrent() >= HouseWorldFile::kFloors)
            std::abort();
        unsigned char v = 0;
        // Without pictures no floor is whole: nothing may be read.
        if (map.MaskValueAt(float(r.maskValue), float(r.floor), &v))
            std::abort();
        if (world.FindRoom(r.name) == nullptr)
            std::abort();
    }
    return 0;
}
