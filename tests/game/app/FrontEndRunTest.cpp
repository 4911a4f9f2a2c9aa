// The game program's front end played headless with scripted input on the
// generated data: a new pilot, the main menu, the campaign's selection and
// briefing, the first Allied mission in the demo house, its menu and the
// way back; and a mission that ends accomplished, whose result reaches the
// pilot's roster. Print Screen takes each step's picture.
#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A data root of links to the generated data with the stand-in modules:
// the demo aircraft, the house's scenery and, as the "Solo" mode, the
// module named by solo.
void MakeDataRoot(const TempFolder& root, const char* solo)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics", "video"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), root.File(name).c_str()), 0);
    }
    const struct {
        const char* from;
        const char* to;
    } modules[] = {{"aircraft.type", "game/types/aircraft.type"},
                   {"scenery.type", "game/types/scenery.type"},
                   {solo, "game/modes/Solo.mode"}};
    ASSERT_TRUE(toolrun::MakeFolders(root.File("game/types")));
    ASSERT_TRUE(toolrun::MakeFolders(root.File("game/modes")));
    for (const auto& m : modules) {
        const std::string bytes = toolrun::ReadAll(std::string(VO_TEST_MODULE_DIR) + "/" + m.from);
        ASSERT_FALSE(bytes.empty()) << m.from;
        ASSERT_TRUE(toolrun::WriteFile(root.File(m.to), bytes));
    }
}

// The pointer to a pixel: the framework moves it by sensitivity x 0.001 x
// d^2 per movement d, so with 1000 a sum of squares lands exactly.
std::string At(int x, int y)
{
    std::string s = "move -100 -100; ";
    for (int axis = 0; axis < 2; ++axis)
        for (int left = axis ? y : x; left > 0;) {
            const int d = int(std::sqrt(double(left)));
            s += axis ? "move 0 " + std::to_string(d) + "; " : "move " + std::to_string(d) + " 0; ";
            left -= d * d;
        }
    return s;
}

// The intro skipped, then a new pilot "Ace" with the first photo, logged in.
std::string NewPilotAndLogIn()
{
    return "wait 100; press Space; wait 100; press Space; wait 300; press PrintScreen; " + At(318, 200) +
           "click 0; wait 40; " + At(318, 320) + "click 0; wait 40; text Ace; wait 40; " + At(270, 352) +
           "wait 40; click 0; wait 200; press PrintScreen; " + At(318, 378) + "click 0; wait 200; ";
}

std::vector<std::string> Args(const TempFolder& root, const std::string& input, int frames)
{
    return {"--data",  root.Path(), "--headless", "--driver", "gthal", "--step", "20", "--frames",
            std::to_string(frames), "--input", input, "log game.log", "set mouse_sensitivity 1000"};
}

// The picture at half size against its golden image.
std::string MatchesGolden(const std::string& shot, const char* name)
{
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    if (!drivertest::ReadTga(shot, frame, &w, &h) || w != 640 || h != 480)
        return "no 640 x 480 picture in " + shot;
    std::vector<uint32_t> half(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (frame[size_t(y * 2 + j) * 640 + size_t(x * 2 + i)] >> (16 - 8 * c)) & 0xFF;
            half[size_t(y) * 320 + size_t(x)] = 0xFF000000u | (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | sum[2] / 4;
        }
    return drivertest::CompareGolden(VO_TEST_SOURCE_DIR, name, half.data(), 320, 320, 240, 3, 60);
}

std::string Shot(const TempFolder& root, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, "ScreenShots/Img%05d.tga", n);
    return root.File(name);
}

int RosterInt(VoChunkContainer& roster, const char* id)
{
    VoChunk* c = roster.GetChunkByID(VoChunk::MakeID(id));
    return c ? c->ReadInt() : -999999;
}

TEST(FrontEndRun, FromANewPilotThroughTheCampaignToTheMissionAndBack)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakeDataRoot(root, "solo.mode");
    // m opens the campaign, Enter the briefing, Enter starts the mission;
    // Escape opens its menu, whose last entry leaves to the main menu
    // (Escape then dismisses the features splash).
    const std::string input = NewPilotAndLogIn() +
                              "press PrintScreen; press M; wait 300; press PrintScreen; press Enter; wait 300; "
                              "press PrintScreen; press Enter; wait 2000; press PrintScreen; press Escape; wait 300; "
                              "press Down; press Down; press Down; wait 100; press PrintScreen; press Enter; "
                              "wait 600; press Escape; wait 300; press PrintScreen";
    const toolrun::Result r = toolrun::Run(VO_GAME, Args(root, input, 400));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = toolrun::ReadAll(root.File("game.log"));
    EXPECT_NE(log.find("Loading script: Game\\Missions\\AlliedMission1.vos"), std::string::npos) << log;
    EXPECT_NE(log.find("Game paused."), std::string::npos) << log;

    VoChunkContainer roster;
    ASSERT_TRUE(roster.Read(root.File("user/rosters/Ace.roster").c_str()));
    VoChunk* name = roster.GetChunkByID(VoChunk::MakeID("NAME"));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->ReadString(), "Ace");
    EXPECT_EQ(roster.CountChunksByID(VoChunk::MakeID("MEDA")), 1);

    const char* const steps[] = {"front_newpilot", "front_login",    "front_mainmenu", "front_selection",
                                 "front_briefing", "front_mission",  "front_menu",     "front_back"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(MatchesGolden(Shot(root, i), steps[i]), "") << steps[i];
}

TEST(FrontEndRun, AnAccomplishedMissionWritesTheRosterAndTheRosterShowsTheTitle)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakeDataRoot(root, "front.mode");
    // Escape in the mission opens its result; Escape there leaves to the
    // main menu, whose pilot photo opens the roster.
    const std::string input = NewPilotAndLogIn() +
                              "press M; wait 300; press Enter; wait 300; press Enter; wait 2000; press Escape; "
                              "wait 600; press PrintScreen; press Escape; wait 600; press Escape; wait 300; " +
                              At(200, 190) + "wait 100; click 0; wait 300; press PrintScreen";
    const toolrun::Result r = toolrun::Run(VO_GAME, Args(root, input, 400));
    ASSERT_EQ(r.status, 0) << r.err;
    VoChunkContainer roster;
    ASSERT_TRUE(roster.Read(root.File("user/rosters/Ace.roster").c_str()));
    EXPECT_EQ(RosterInt(roster, "THRD"), 1);
    EXPECT_EQ(RosterInt(roster, "ALMI"), 1);
    EXPECT_EQ(RosterInt(roster, "SCOR"), 0);
    EXPECT_EQ(MatchesGolden(Shot(root, 2), "front_missionend"), "");
    EXPECT_EQ(MatchesGolden(Shot(root, 3), "front_roster"), "");
}

} // namespace
