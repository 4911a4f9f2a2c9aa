// The inputs kept for the pickup plug-in's event fuzz target, replayed the
// same way: the first byte picks the type, the second the sender (nobody,
// the mission, another peer's player), the rest is an event record for a
// fresh pickup of that type in a room, which then takes a step. Each input
// is refused or taken without harm.
#include "PickupTypesKit.h"

#include "types/pickups/PuSpawn.h"

#include <cmath>
#include <dirent.h>
#include <fstream>
#include <iterator>

namespace {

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

using PickupTypeFuzzFixtures = putest::Fixture;

TEST_F(PickupTypeFuzzFixtures, EveryKeptInputIsHandledSafely)
{
    for (int i = 0; i < kPuRowCount; ++i)
        Type(kPuRows[i].name);
    const unsigned senders[] = {0u, 0xFE000000u, 5u << 24};
    const std::vector<std::string> inputs = Inputs();
    ASSERT_GE(inputs.size(), 10u);
    for (const std::string& path : inputs) {
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 2u);
        NfEvent event(0, EVENT_DELUID);
        if (!NfEvent::Decode(bytes.data() + 2, bytes.size() - 2, &event))
            continue;
        PuPickup* p = Make(kPuRows[static_cast<unsigned char>(bytes[0]) % kPuRowCount].name);
        ASSERT_NE(p, nullptr);
        NfEventInteger room(p->GetUID(), EVENT_SETROOM);
        room.SetValue(game.roomA->GetRoomId());
        game.Send(room);
        event.SetTarget(p->GetUID());
        event.SetSender(senders[static_cast<unsigned char>(bytes[1]) % 3]);
        game.Send(event);
        p->Refresh(VoPickup::kStep);
        const EkCoord3d at = p->GetPos();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        if (auto* spawn = dynamic_cast<PuSpawn*>(p)) {
            EXPECT_TRUE(spawn->GetDelay() == 0.0f || spawn->GetDelay() >= PuSpawn::kMinDelay);
            EXPECT_TRUE(!spawn->GetSpawnType() || dynamic_cast<VoPickupType*>(spawn->GetSpawnType()));
            delete game.server->GetUID(spawn->GetLastSpawned());
        }
        delete p;
    }
}

} // namespace
