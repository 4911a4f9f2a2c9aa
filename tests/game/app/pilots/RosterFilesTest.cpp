// Damaged and extreme roster files (the fuzz target's fixtures): each is
// refused whole or read with missing and short counters as 0, and what the
// mission's end writes into it reads back the same.
#include "FuzzFixtures.h"
#include "app/ingame/ImMissionEnd.h"
#include "app/pilots/MmPilotRoster.h"
#include "app/pilots/PilotRoster.h"

#include "voengine/core/console/NfZone.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

TEST(RosterFiles, FixturesAreRefusedOrReadAndWrittenBackWhole)
{
    NfZone zone;
    int read = 0;
    for (const std::string& path : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/pilots/fuzz")) {
        VoChunkContainer roster;
        if (!roster.Read(path.c_str())) {
            EXPECT_EQ(roster.GetFirstChunk(), nullptr) << path;
            continue;
        }
        ++read;
        EXPECT_FALSE(MmPilotRoster::Statistics(zone, &roster).empty());
        for (const std::string& medal : MmPilotRoster::MedalNames(&roster))
            EXPECT_EQ(medal.find_first_of("\\/.:"), std::string::npos) << path << ": " << medal;
        const int almi = PilotRoster::ReadInt(&roster, "ALMI");
        ImMissionEnd::WriteProgress(&roster, "Allied", 3);
        EXPECT_EQ(PilotRoster::ReadInt(&roster, "ALMI"), almi > 4 ? almi : 4) << path;
        const unsigned bytes = unsigned(roster.GetTotal()) + 8;
        const unsigned char* written = roster.GetBuffer();
        const std::vector<unsigned char> image(written, written + bytes);
        VoChunkContainer again;
        ASSERT_TRUE(again.ReadImage(image.data(), bytes, path.c_str()));
        EXPECT_EQ(std::memcmp(again.GetBuffer(), image.data(), bytes), 0) << path;
    }
    EXPECT_GE(read, 3);
    // A counter shorter than an integer reads as missing.
    VoChunkContainer shortOne;
    ASSERT_TRUE(shortOne.Read((std::string(VO_TEST_SOURCE_DIR) + "/pilots/fuzz/short_counters.roster").c_str()));
    EXPECT_EQ(PilotRoster::ReadInt(&shortOne, "SCOR", 0), 0);
    EXPECT_EQ(PilotRoster::TitleText(PilotRoster::ReadInt(&shortOne, "SCOR")), 442);
}

} // namespace
