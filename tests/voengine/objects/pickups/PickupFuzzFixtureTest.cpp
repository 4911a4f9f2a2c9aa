// The inputs kept for the pickup event fuzz target, replayed the same way:
// the first byte picks a falling pickup, one at rest or one in no room, the
// rest is an event record for it, then the pickup takes a step. Each input
// is refused or taken without harm.
#include "PickupKit.h"

#include <cmath>
#include <dirent.h>
#include <fstream>
#include <iterator>

using puptest::Game;
using puptest::Pickup;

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

bool Finite(const EkCoord3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

using PickupFuzzFixtures = Game;

TEST_F(PickupFuzzFixtures, EveryKeptInputIsHandledSafely)
{
    const std::vector<std::string> inputs = Inputs();
    ASSERT_GE(inputs.size(), 8u);
    for (const std::string& path : inputs) {
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        const int kind = static_cast<unsigned char>(bytes[0]) % 3;
        Pickup* p = Drop(kind == 2 ? nullptr : a, EkCoord3d(1, 2, 3));
        if (kind == 1) {
            NfEvent rest(p->GetUID(), EVENT_DEACTIVATE);
            rest.Process(main.get());
        }
        NfEvent event(0, EVENT_DELUID);
        if (NfEvent::Decode(bytes.data() + 1, bytes.size() - 1, &event)) {
            event.SetTarget(p->GetUID());
            event.Process(main.get());
        }
        p->Update(VoPickup::kStep);
        EXPECT_TRUE(Finite(p->GetPos()));
        EXPECT_TRUE(Finite(p->GetSpeed()));
        EXPECT_TRUE(p->GetRoom() == nullptr || p->GetRoom() == a || p->GetRoom() == b);
        delete p;
    }
}

} // namespace
