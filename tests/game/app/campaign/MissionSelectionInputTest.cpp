// The campaign's selection page on a bare framework with briefing files of
// its own: which mission rows a click chooses (only the open ones), the
// outline's page links, and the console lines that start the chosen
// mission.
#include "app/campaign/MissionSelectionScreen.h"

#include "platform/ScratchDir.h"
#include "platform/input/KeyCodes.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A briefing file of the given chunks (id, text).
std::string Briefing(const std::vector<std::pair<const char*, std::string>>& chunks)
{
    VoChunkContainer file;
    file.SetID(VoChunk::MakeID("BRIF"));
    // The size passed is the text's length plus one, so the closing zero byte goes into the chunk
    // as well: "Fly." is added with 5 bytes.
    for (const auto& c : chunks)
        file.AddChunk(c.second.c_str(), int(c.second.size() + 1), VoChunk::MakeID(c.first));
    // The image holds zero bytes, so the string is built from a pointer and a length; from the
    // pointer alone it would end at the first zero. It is a copy, made before the container goes
    // out of scope.
    const unsigned char* image = file.GetBuffer();
    return std::string(reinterpret_cast<const char*>(image), size_t(file.GetTotal()) + 8);
}

// SetUp writes the console variables, the briefing files and the pilot's progress before it makes
// the screen, so that the screen starts with all of them in place. The order of the fields matters
// too: the scratch folder is made before the framework and removed after it, and the screen, which
// was given a pointer to the framework, is destroyed first.
class MissionSelectionInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here or further down SetUp keeps the test body from running, so the
        // tests may use the screen without checking it.
        ASSERT_TRUE(root.Ok());
        main.GetConsole()->Execute("set screen_width 640");
        main.GetConsole()->Execute("set screen_height 480");
        // Four Allied missions, of which the first three are open (two won).
        for (int i = 1; i <= 4; ++i) {
            std::vector<std::pair<const char*, std::string>> chunks = {
                {"NAME", "Mission " + std::to_string(i)}, {"TEXT", "Fly."}, {"PRIM", "Win."}};
            if (i == 1) {
                // Only the first mission gets two outline sheets, whose links lead to each other;
                // the others have one sheet without links, which the link test needs when it
                // changes the mission.
                chunks.push_back({"OUTL", "The first sheet <img 'NEXT_PAGE'>turn</img>"});
                chunks.push_back({"OUT2", "The second sheet <img 'PREV_PAGE'>back</img>"});
            } else {
                chunks.push_back({"OUTL", "Outline " + std::to_string(i)});
            }
            ASSERT_TRUE(ScratchDir::Write("Game/Missions/Briefing/Allied" + std::to_string(i) + ".brf",
                                          Briefing(chunks)));
        }
        ASSERT_TRUE(ScratchDir::Write("Game/Missions/Briefing/Axis1.brf",
                                      Briefing({{"NAME", "Axis one"}, {"OUTL", "Axis outline"}})));
        // The 2 counts from zero as the highest open mission: rows 0, 1 and 2 can be chosen and
        // row 3 cannot. The release hands the chunk over to the pilot's container, so nothing here
        // deletes it.
        auto won = std::make_unique<VoChunk>();
        won->SetID(VoChunk::MakeID("ALMI"));
        won->AddInt(2);
        main.GetPilotChunks()->AddChunk(won.release());
        screen.reset(new MissionSelectionScreen(&main));
    }
    void Send(uint32_t kind, int code)
    {
        InputEvent e;
        e.kind = kind;
        e.code = code;
        screen->Input(&e);
    }
    // Looks only at areas on the sheet now shown and returns null if none has the id. The pointer
    // leads into the screen's own list, so look an area up again once a click may have changed the
    // mission.
    const SelectionArea* Find(int id) const
    {
        for (const SelectionArea& a : screen->GetAreas())
            if (a.id == id && a.OnSheet(screen->GetSheet()))
                return &a;
        return nullptr;
    }
    // Presses at one area and releases at another (the same by default).
    void Click(const SelectionArea& at, const SelectionArea* releaseAt = nullptr)
    {
        main.SetMousePos(Centre(at).x, Centre(at).y);
        Send(INPUT_MOUSE_DOWN, 0);
        const SelectionArea& up = releaseAt ? *releaseAt : at;
        main.SetMousePos(Centre(up).x, Centre(up).y);
        Send(INPUT_MOUSE_UP, 0);
    }
    // The mean of the four corners, which lies inside a convex area however it is tilted. Corners
    // (59,72), (266,30), (300,170) and (77,217) give (175.5, 122.25).
    static EkCoord2d Centre(const SelectionArea& a)
    {
        EkCoord2d c(0, 0);
        for (const EkCoord2d& k : a.corner) {
            c.x += k.x / 4;
            c.y += k.y / 4;
        }
        return c;
    }
    std::string Variable(const char* name)
    {
        // A variable never set reads as an empty string, since a std::string must not be built
        // from null; the tests cannot tell unset from empty.
        const char* v = main.GetConsole()->GetStringVariable(name);
        return v ? v : "";
    }

    ScratchDir root;
    NfMain main{VoAssembly::MakeLayers()};
    std::unique_ptr<MissionSelectionScreen> screen;
};

} // namespace

TEST_F(MissionSelectionInput, ARowClickChoosesItsMissionOnlyWhenItIsOpen)
{
    ASSERT_EQ(screen->GetSide(), MissionSelectionScreen::kAllied);
    EXPECT_EQ(screen->GetHighestMission(), 2);
    for (int row = 0; row < 4; ++row)
        EXPECT_NE(Find(SelectionArea::kFirstRow + row), nullptr) << "row " << row;
    EXPECT_EQ(Find(SelectionArea::kFirstRow + 4), nullptr) << "no briefing, no row";
    EXPECT_EQ(screen->GetTitle(3), "Mission 4");

    // The clicks build on each other. Row 3 is closed, so it leaves the choice where the click
    // before put it: once at 1, once at 0. The second click on row 2 shows that clicking the
    // chosen row again does not open the briefing.
    const struct {
        int row;
        int current;  // the chosen mission after the click
    } cases[] = {{1, 1}, {3, 1}, {2, 2}, {2, 2}, {0, 0}, {3, 0}};
    for (const auto& c : cases) {
        const SelectionArea* row = Find(SelectionArea::kFirstRow + c.row);
        ASSERT_NE(row, nullptr);
        Click(*row);
        EXPECT_EQ(screen->GetCurrentMission(), c.current) << "row " << c.row;
        EXPECT_EQ(screen->GetPage(), MissionSelectionScreen::kSelection);
    }
}

TEST_F(MissionSelectionInput, TheOutlinesLinksTurnItsSheetsOnlyWhenPressedAndReleasedOnThem)
{
    ASSERT_EQ(screen->GetCurrentMission(), 0);
    EXPECT_EQ(screen->GetSheet(), 0);
    // Link ids run from kFirstLink up to, but not including, kFirstRow, so the link is found by
    // its kind within that range. The filter is the sheet a link belongs to, counted from zero.
    const SelectionArea* turn = nullptr;
    for (const SelectionArea& a : screen->GetAreas())
        if (a.kind == BriefingLink::kNextPage && a.id >= SelectionArea::kFirstLink &&
            a.id < SelectionArea::kFirstRow)
            turn = &a;
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->filter, 0) << "the first sheet's link";
    // Pressed on the link, released on the book: nothing turns.
    const SelectionArea* book = Find(SelectionArea::kBook);
    ASSERT_NE(book, nullptr);
    Click(*turn, book);
    EXPECT_EQ(screen->GetSheet(), 0);
    EXPECT_EQ(screen->GetSide(), MissionSelectionScreen::kAllied) << "a release without its press switches no side";

    Click(*turn);
    EXPECT_EQ(screen->GetSheet(), 1);
    const SelectionArea* back = nullptr;
    for (const SelectionArea& a : screen->GetAreas())
        if (a.kind == BriefingLink::kPrevPage && a.id >= SelectionArea::kFirstLink && a.OnSheet(1))
            back = &a;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->filter, 1);
    Click(*back);
    EXPECT_EQ(screen->GetSheet(), 0);

    // Another mission's outline has no links: its row drops the first one's.
    Click(*Find(SelectionArea::kFirstRow + 1));
    // The whole id range of links must be empty, not just the links of the sheet shown.
    for (const SelectionArea& a : screen->GetAreas())
        EXPECT_FALSE(a.id >= SelectionArea::kFirstLink && a.id < SelectionArea::kFirstRow) << a.id;
}

TEST_F(MissionSelectionInput, EnterTwiceStartsTheChosenMissionWithItsLines)
{
    Click(*Find(SelectionArea::kFirstRow + 2));
    ASSERT_EQ(screen->GetCurrentMission(), 2);
    // The first Enter only opens the briefing page and sets the side; the second writes the lines
    // that start the mission.
    Send(INPUT_KEY_DOWN, pl::key::Enter);
    EXPECT_EQ(screen->GetPage(), MissionSelectionScreen::kBriefing);
    EXPECT_EQ(Variable("playerairforce"), "Allied");
    EXPECT_EQ(Variable("mission"), "") << "not started yet";
    Send(INPUT_KEY_DOWN, pl::key::Enter);
    // The mission number counts from zero while the file and mission names count from one, so row
    // 2 gives "2" beside Allied3.brf and AlliedMission3.
    const struct {
        const char* name;
        const char* value;
    } lines[] = {
        {"briefing", "Game\\Missions\\Briefing\\Allied3.brf"},
        {"mission_thread", "Allied"},
        {"mission_number", "2"},
        {"mission", "AlliedMission3"},
        {"force_mission", "true"},
    };
    for (const auto& l : lines)
        EXPECT_EQ(Variable(l.name), l.value) << l.name;
    // Started, the screen takes no more input.
    Send(INPUT_KEY_DOWN, pl::key::Escape);
    EXPECT_EQ(Variable("playerairforce"), "Allied");

    // The other side starts from its first mission.
    MissionSelectionScreen axis(&main);
    // This second screen shares the console with the first, so the Allied values are still set,
    // and each check below passes only if the Axis start overwrote them.
    InputEvent right{0, INPUT_KEY_DOWN, pl::key::Right};
    axis.Input(&right);
    EXPECT_EQ(axis.GetSide(), MissionSelectionScreen::kAxis);
    EXPECT_EQ(axis.GetTitle(0), "Axis one");
    InputEvent enter{0, INPUT_KEY_DOWN, pl::key::Enter};
    axis.Input(&enter);
    axis.Input(&enter);
    EXPECT_EQ(Variable("playerairforce"), "Axis");
    EXPECT_EQ(Variable("mission"), "AxisMission1");
    EXPECT_EQ(Variable("mission_thread"), "Axis");
    EXPECT_EQ(Variable("mission_number"), "0");
    EXPECT_EQ(Variable("briefing"), "Game\\Missions\\Briefing\\Axis1.brf");
}
