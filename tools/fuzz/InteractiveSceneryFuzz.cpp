// Feeds null user data to the house editor's interactive objects: the
// input is cut at each 0xFF byte into the user data of up to eight nulls of
// one room; the objects are made from them, clicked with and without cheat
// 0, given saved states from the following bytes and animated. A crash, a
// sanitizer report or a pose that is no longer finite is a finding.
#include "FuzzInput.h"
#include "editors/house/objects/HouseObjectIds.h"
#include "editors/house/interactive/InteractiveObjectSet.h"

#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kMaxNulls = 8;

bool Finite(const EkMatrixRot& m)
{
    for (const EkCoord3d* r : {&m.row0, &m.row1, &m.row2})
        if (!std::isfinite(r->x) || !std::isfinite(r->y) || !std::isfinite(r->z))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pl::SetLogSink(&fuzz::Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    EkRoom* room = world->CreateRoom();
    size_t at = 0;
    for (int n = 0; n < kMaxNulls && at < size; ++n) {
        size_t end = at;
        while (end < size && data[end] != 0xFF)
            ++end;
        EkNull temp;
        temp.name.SetName(n % 2 ? "door1" : "switch1");
        temp.SetMatrixRotation();
        temp.localRot.RotateByYAxis(float(n) * 0.7f);
        temp.NotifyChange();
        EkNull* null = temp.AddToRoom(room);
        if (end > at)
            null->SetUserData(data + at, int(end - at));
        at = end + 1;
    }
    HouseObjectIds ids;
    InteractiveObjectSet set;
    set.Create(world, ids);
    std::vector<VoInteractiveRecord> states = set.States();
    for (VoInteractiveRecord& r : states)
        for (int32_t& v : r.values)
            v = at < size ? int32_t(data[at++]) - 128 : 0;
    set.ApplyStates(states);
    for (size_t i = 0; i < set.Count(); ++i) {
        set.Get(i)->OpenConfig(i % 2 == 0);
        set.Get(i)->OpenConfig(false);
    }
    for (int frame = 0; frame < 20; ++frame)
        set.Animate(0.05f);
    for (size_t i = 0; i < set.Count(); ++i) {
        EkNull* null = set.Get(i)->GetNode();
        null->GetWorldRelation();
        if (!Finite(null->world) || set.Get(i)->Checksum() == 0x7FFFFFFF)
            std::abort();
    }
    return 0;
}
