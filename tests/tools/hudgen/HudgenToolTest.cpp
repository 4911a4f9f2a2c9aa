// hudgen as a program: its command line, the pictures the cockpit display
// names at the sizes its drawing relies on, and that a failed run leaves
// nothing.
#include "TempFolder.h"
#include "ek/render/image/GtImage.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

using toolrun::ExpectOneLineError;
using toolrun::Listing;

TEST(HudgenTool, KeepsTheCommandLineContract)
{
    toolrun::ExpectCommandLineContract(VO_HUDGEN, "hudgen", {});
    ExpectOneLineError(toolrun::Run(VO_HUDGEN, {}), 2, {"no output folder"});
    ExpectOneLineError(toolrun::Run(VO_HUDGEN, {"a", "b"}), 2, {"one output folder"});
}

TEST(HudgenTool, WritesEveryPictureTheCockpitDisplayNames)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    const toolrun::Result r = toolrun::Run(VO_HUDGEN, {dir.File("HUD")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::set<std::string> files = Listing(dir.File("HUD"));
    const char* const names[] = {"clock1", "clock2", "digits", "weapon1", "weapon2", "armour", "armour_meter",
                                 "indicator", "techstar", "techcross", "AcHurricane", "AcFw190", "AcBf109",
                                 "ZeDareziz", "weapon_MGun", "weapon_Rocket", "weapon_Bomb", "weapon_Cannon",
                                 "weapon_Teslacoil", "weapon_ParticleBeam", "weapon_Missile", "weapon_ParaMine",
                                 "weapon_ABomb"};
    for (const char* name : names)
        EXPECT_TRUE(files.count(std::string(name) + ".gti")) << name;
    EXPECT_EQ(files.size(), sizeof names / sizeof names[0]);

    // The dials are centred on their blit point less 32; the digit strip
    // holds 0..9 and 0 again at 11 pixels; the needle is 7 x 28 in its
    // picture; weapon pictures fill the frame's 52 x 30 window.
    struct Size {
        const char* name;
        int w, h;
    } sizes[] = {{"clock1", 64, 64},      {"digits", 16, 128},       {"indicator", 8, 32},
                 {"armour_meter", 128, 128}, {"armour", 128, 128},  {"weapon1", 64, 56},
                 {"weapon_MGun", 52, 30}, {"techstar", 64, 40}};
    for (const Size& s : sizes) {
        GtImage image;
        ASSERT_TRUE(image.LoadAs(dir.File(std::string("HUD/") + s.name + ".gti").c_str(), GT_FMT_ARGB8888, false, true))
            << s.name;
        EXPECT_EQ(image.GetWidth(), s.w) << s.name;
        EXPECT_EQ(image.GetHeight(), s.h) << s.name;
    }
}

TEST(HudgenTool, AFailedRunLeavesNothing)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    toolrun::Options limited;
    limited.fileLimit = 200; // the first picture already does not fit
    const toolrun::Result r = toolrun::Run(VO_HUDGEN, {dir.File("out")}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});
}
