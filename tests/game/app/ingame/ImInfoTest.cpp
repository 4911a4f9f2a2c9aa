// The information window's briefing page: the mission's name and its two
// objectives without their markup, cut at their length; "Top secret" when
// the briefing cannot be read.
#include "app/ingame/ImInfo.h"

#include "TempFolder.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each call writes to the same file name, so a new briefing replaces the last one in that folder.
std::string WriteBriefing(const TempFolder& folder, const std::string& name, const std::string& primary,
                          const std::string& secondary)
{
    VoChunkContainer file;
    file.SetID(VoChunk::MakeID("BRIF"));
    for (const auto& [id, text] : {std::make_pair("NAME", name), std::make_pair("PRIM", primary),
                                   std::make_pair("SCND", secondary)}) {
        // The container is handed the bare pointer, and nothing here deletes the chunk.
        auto* chunk = new VoChunk;
        chunk->SetID(VoChunk::MakeID(id));
        chunk->AddString(text.c_str());
        file.AddChunk(chunk);
    }
    const std::string path = folder.File("briefing.brf");
    // An ASSERT would not compile here, because it returns without a value; a failed write is
    // reported and the path returned all the same.
    EXPECT_TRUE(file.Write(path.c_str()));
    return path;
}

TEST(ImInfo, AnUnreadableBriefingIsTopSecret)
{
    NfZone zone;
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    EXPECT_EQ(ImInfo::BriefingSummary(zone, nullptr), "\nTop secret\n");
    EXPECT_EQ(ImInfo::BriefingSummary(zone, folder.File("missing.brf").c_str()), "\nTop secret\n");
}

TEST(ImInfo, TheSummaryDropsTheMarkupAndCutsEachObjective)
{
    NfZone zone;
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    // A lone closing bracket stays, but an opening one that is never closed drops the rest of the
    // text. The length counts what is left once tags are gone: in the last case the three
    // characters of the opening tag cost nothing, all the c's are shown and only the d is cut.
    const struct {
        std::string primary, shown;
    } cases[] = {
        {"<b>Reach</b> the <font colour=red>kitchen</font>", "Reach the kitchen"},
        {"2 > 1 and 1 < 2", "2 > 1 and 1 "},
        {"no tags at all", "no tags at all"},
        {std::string(ImInfo::kObjectiveLength, 'a'), std::string(ImInfo::kObjectiveLength, 'a')},
        {std::string(ImInfo::kObjectiveLength + 1, 'b'), std::string(ImInfo::kObjectiveLength, 'b')},
        {"<i>" + std::string(ImInfo::kObjectiveLength, 'c') + "</i>d", std::string(ImInfo::kObjectiveLength, 'c')},
    };
    for (const auto& c : cases) {
        const std::string path = WriteBriefing(folder, "Kitchen run", c.primary, "<u>Stay</u> alive");
        const std::string text = ImInfo::BriefingSummary(zone, path.c_str());
        EXPECT_EQ(text.rfind("Kitchen run\n\n", 0), 0u) << text;
        // The colon and line end before the objective and the blank line after it pin both its
        // ends, so one character too many or too few fails.
        EXPECT_NE(text.find(":\n" + c.shown + "\n\n"), std::string::npos) << c.primary.substr(0, 40) << ": " << text;
        // The secondary objective closes the summary with no line end after it: 2 characters for
        // the colon and line end plus 10 for "Stay alive" make the 12.
        EXPECT_EQ(text.substr(text.size() - 12), ":\nStay alive") << text;
    }
}

} // namespace
