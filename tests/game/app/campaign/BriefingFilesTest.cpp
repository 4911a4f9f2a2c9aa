// Damaged and hostile briefing files (the fuzz target's fixtures): each is
// refused whole or laid out within the page's limits, and the information
// window's summary of an unreadable one is "Top secret".
#include "app/campaign/BriefingLayout.h"
#include "FuzzFixtures.h"
#include "app/ingame/ImInfo.h"

#include "voengine/core/console/NfZone.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(BriefingFiles, FixturesAreRefusedOrLaidOutWithinTheLimits)
{
    NfZone zone;
    int read = 0;
    for (const std::string& path : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/campaign/fuzz")) {
        VoChunkContainer file;
        const bool ok = file.Read(path.c_str());
        const std::string summary = ImInfo::BriefingSummary(zone, path.c_str());
        if (!ok) {
            EXPECT_EQ(summary, "\nTop secret\n") << path;
            continue;
        }
        ++read;
        std::vector<BriefingLink> links;
        BriefingLayout layout([](unsigned char) { return 6.0f; }, 10.0f);
        for (const char* id : {"NAME", "OUTL", "OUT2", "TEXT", "TXT2", "PRIM", "SCND"})
            if (VoChunk* c = file.GetChunkByID(VoChunk::MakeID(id)))
                layout.Layout(c->ReadString(), EkCoord2d(0, 0), 1.0f, 0.1f, 220, -1, &links);
        EXPECT_LE(links.size(), size_t(BriefingLayout::kMaxLinks)) << path;
        for (const BriefingLink& link : links) {
            EXPECT_TRUE(link.picture.empty() || BriefingLayout::IsPlainName(link.picture)) << path;
            EXPECT_EQ(link.picture.find('"'), std::string::npos) << path;
        }
        EXPECT_EQ(summary.find('<'), std::string::npos) << "tags are removed: " << summary;
    }
    EXPECT_GE(read, 4);
    EXPECT_EQ(ImInfo::BriefingSummary(zone, nullptr), "\nTop secret\n");
}

} // namespace
