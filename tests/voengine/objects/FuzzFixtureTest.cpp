// The inputs kept from the object event fuzz target, replayed through the
// same receivers: each is refused or taken without harm.
#include "ObjectsTestKit.h"
#include "voengine/objects/scenery/VoInteractive.h"
#include "voengine/objects/scenery/VoInteractiveType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dirent.h>
#include <fstream>
#include <iterator>

using objtest::Game;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

// Replays the kept input files as events against three live objects: two aircraft units, one made
// for the local player and one for the mission, and a scenery box. The first byte of a file picks
// the receiver, and the rest is decoded into an event that is re-addressed to that receiver and
// sent. A local refresh follows, so whatever the event left behind also goes through a tick, and
// the position must still be finite. The objects are made once, so state left by one input carries
// over into the next.
class Box : public VoInteractive {
public:
    Box(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type) : VoInteractive(heap, main, type) {}
};

class BoxType : public VoInteractiveType {
public:
    explicit BoxType(NfDatabase* database) : VoInteractiveType(database, nullptr)
    {
        SetName("IaFuzz");
        SetModulePath(kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Box(heap, main, this); }
    bool IsLastTypeOfModule() override { return false; }
};

// Names starting with a dot are skipped, which drops the directory's own "." and ".." entries. The
// order is whatever readdir gives, so it may differ between machines. A directory that can't be
// opened yields an empty list, which the test reports as a failure.
std::vector<std::string> Inputs()
{
    std::vector<std::string> out;
    const std::string dir = VO_TEST_SOURCE_DIR "/fuzz";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                out.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    return out;
}

} // namespace

TEST(VoObjectFuzzFixtures, EveryKeptInputIsHandledSafely)
{
    Game game;
    ASSERT_TRUE(game.dir.Ok());
    UnitType* type = new UnitType(game.database, "AcFuzz", UnitKind::kAircraft);
    type->ObtainID();
    BoxType* box = new BoxType(game.database);
    box->ObtainID();
    NfTypeInstance* targets[3] = {type->CreatePublicInstance(game.server->GetLocalPlayer()),
                                  type->CreatePublicInstance(game.mission),
                                  box->CreatePublicInstance(game.server->GetLocalPlayer())};
    const std::vector<std::string> inputs = Inputs();
    ASSERT_FALSE(inputs.empty());
    for (const std::string& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty())
            continue;
        // The cast keeps the index from going negative where char is signed: byte 0x80 gives 128 %
        // 3 = 2, not -128 % 3 = -2.
        NfTypeInstance* target = targets[static_cast<unsigned char>(bytes[0]) % 3];
        ASSERT_NE(target, nullptr);
        NfEvent event(0, EVENT_DELUID);
        if (!NfEvent::Decode(bytes.data() + 1, bytes.size() - 1, &event))
            continue;
        // The target is replaced after decoding, so the event reaches the chosen receiver whatever
        // target the input carried.
        event.SetTarget(target->GetUID());
        game.Send(event);
        NfEventInt64 tick(target->GetUID(), EVENT_REFRESH_LOCAL);
        tick.SetValue(12);
        game.Send(tick);
        const EkCoord3d p = target->IsActor()->GetPos();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << path;
    }
}
