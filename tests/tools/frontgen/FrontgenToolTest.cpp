// frontgen as a program: its command line, what it writes, and that a
// failed run leaves nothing behind.
#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

using toolrun::ExpectOneLineError;
using toolrun::Listing;

TEST(FrontgenTool, KeepsTheCommandLineContract)
{
    // The list of malformed numbers is empty here: the runs in these tests give frontgen nothing
    // but an output folder.
    toolrun::ExpectCommandLineContract(VO_FRONTGEN, "frontgen", {});
    ExpectOneLineError(toolrun::Run(VO_FRONTGEN, {}), 2, {"no output folder"});
    ExpectOneLineError(toolrun::Run(VO_FRONTGEN, {"a", "b"}), 2, {"one output folder"});
}

TEST(FrontgenTool, WritesTheCursorTheScreensTheSplashTheRadarAndTheCrosshair)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    // Neither "out" nor "out/data" exists yet, so the program has to make the whole path itself.
    const toolrun::Result r = toolrun::Run(VO_FRONTGEN, {dir.File("out/data")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The set holds paths relative to the output folder, with the folders as entries of their own;
    // the total at the end counts both.
    const std::set<std::string> files = Listing(dir.File("out/data"));
    EXPECT_TRUE(files.count("Graphics/Frontend/Cursors/mousepek.gti"));
    for (int k = 1; k <= 12; ++k) {
        EXPECT_TRUE(files.count("Graphics/Frontend/FeaturesScreen/features1_" + std::to_string(k) + ".gti")) << k;
        // 25 sets of 12 tiles, load1_1 to load25_12, make the 300 in the total below.
        for (int set = 1; set <= 25; ++set)
            EXPECT_TRUE(files.count("Graphics/Frontend/LoadingScreen/load" + std::to_string(set) + "_" +
                                    std::to_string(k) + ".gti"))
                << set << "_" << k;
    }
    for (const char* hud : {"message_shade_left", "message_shade_middle", "message_shade_right", "load1", "load2",
                            "load3", "load4", "load5", "load6"})
        EXPECT_TRUE(files.count(std::string("Graphics/Ingame/HUD/") + hud + ".gti")) << hud;
    for (const char* radar : {"radarframe", "radarthing1", "radarthing2"})
        EXPECT_TRUE(files.count(std::string("Graphics/Ingame/HUD/") + radar + ".gti")) << radar;
    EXPECT_TRUE(files.count("Graphics/Ingame/HUD/crosshair.gti"));
    // The front end's: the main menu's room, mask and highlights, the
    // campaign's pages, briefings, photos, medals, credits, result
    // pictures and maps.
    for (const char* file : {"Graphics/Frontend/MainMenu/mainmenu12.gti", "Graphics/Frontend/MainMenu/mainmenu_mask.raw",
                             "Graphics/Frontend/MainMenu/hi_logout_3.gti",
                             "Graphics/Frontend/MissionSelection/mission_sel_17.gti",
                             "Graphics/Frontend/MissionBriefing/mission_brief_06.gti",
                             "Game/Missions/Briefing/Allied1.brf", "Game/Missions/Briefing/Axis2.brf",
                             "Game/Missions/Medals/medal_rookie.txt", "Graphics/Frontend/PilotRoster/largemedal_rookie.gti",
                             "user/save/photos/unknown.tga", "Graphics/Frontend/CreditScreen/creds_ax12.gti",
                             "Graphics/Frontend/CreditScreen/noise8.gti", "Graphics/Frontend/MissionSuccess/crashes.gti",
                             "Graphics/Ingame/Maps/kitchen.gti", "Graphics/Frontend/HouseEditor/cam_zoom_4.gti",
                             "Graphics/Frontend/HouseEditor/he_marker.gti", "Graphics/Frontend/HouseEditor/noise8.gti",
                             "Graphics/Frontend/HouseEditor/editor_0.gti", "Graphics/Frontend/HouseEditor/editor_11.gti",
                             "Graphics/Frontend/HouseEditor/housebuttons_4.gti",
                             "Graphics/Frontend/HouseEditor/object_type_3.gti",
                             "Graphics/Frontend/PaintRoom/paintroom13.gti",
                             "Graphics/Frontend/PaintRoom/pieces/pr_tool_4_zoom.gti",
                             "Graphics/Frontend/PaintRoom/misc/greysquares.gti"})
        EXPECT_TRUE(files.count(file)) << file;
    // The house editor's background (12), buttons (19), marker and noise
    // (9), the object type buttons (3); the paint room: thirteen pieces of
    // the bench, 23 highlights and the grey squares.
    const size_t front = 26 + 38 + 21 + 4 + 3 + 6 + 5 + 50 + 15 + 3 + 40 + 3 + 13 + 23 + 1;
    // The exact total catches files that the name checks above don't ask for. front adds up to
    // 251, so the set must hold 602 entries: 326 pictures, 251 front end files and 25 folders.
    // Parent folders count too: the first seven are Graphics, its Frontend and Ingame, and below
    // them Cursors, FeaturesScreen, LoadingScreen and HUD. A new output file needs its group's
    // number raised, and a new folder the folder count as well.
    EXPECT_EQ(files.size(), 1u + 12u + 300u + 9u + 3u + 1u + 7u + front + 18u)
        << "the pictures, the crosshair, their seven folders, the front end's files and their eighteen folders";
}

TEST(FrontgenTool, AFailedRunLeavesNothing)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    toolrun::Options limited;
    // A 256 x 256 tile has 65536 pixels, so at two bytes each it already takes 131072 bytes, over
    // the limit. A limit too small for the cursor as well would no longer test a run that can
    // write some of its files and not others.
    limited.fileLimit = 100000; // the cursor fits, a 256 x 256 tile does not
    const toolrun::Result r = toolrun::Run(VO_FRONTGEN, {dir.File("out")}, limited);
    // Status 1 stands for a failure while working; the command line errors above expect 2.
    EXPECT_EQ(r.status, 1);
    // Lists the parent of the output folder, so a leftover empty "out" fails the test as well as a
    // leftover file would.
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});
}
