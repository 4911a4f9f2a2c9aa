// The credits' side and scroll without their pictures: the side follows
// "threadend", which the credits reset; without text pages the scroll
// wraps by a page height and the page stays.
#include "app/menus/CreditsScreen.h"

#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/root/NfMain.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CreditsScreen, TheSideFollowsThreadendWhichIsResetToZero)
{
    const struct {
        const char* threadend;
        const char* side;
    } cases[] = {{"1", "al"}, {"3", "ax"}, {"0", ""}, {"2", ""}, {"-1", ""}};
    for (const auto& c : cases) {
        NfMain main{VoAssembly::MakeLayers()};
        main.GetConsole()->Execute("set threadend %s", c.threadend);
        CreditsScreen credits(&main);
        EXPECT_STREQ(credits.GetSide(), c.side) << c.threadend;
        EXPECT_EQ(main.GetConsole()->GetValueVariable("threadend"), 0);
    }
}

TEST(CreditsScreen, WithoutPagesTheScrollWrapsAndThePageStays)
{
    NfMain main{VoAssembly::MakeLayers()};
    CreditsScreen credits(&main);
    EXPECT_FLOAT_EQ(credits.GetScroll(), 335.0f);
    // 15 pixels a second: 282 pixels to the top edge at 53 take 18.8 s.
    credits.Step(18.75f);
    EXPECT_FLOAT_EQ(credits.GetScroll(), 53.75f);
    EXPECT_EQ(credits.GetPage(), 0);
    credits.Step(0.0625f);
    EXPECT_FLOAT_EQ(credits.GetScroll(), 52.8125f + 256.0f);
    EXPECT_EQ(credits.GetPage(), 0);
    EXPECT_TRUE(credits.IsShown());
    credits.Show(false);
    EXPECT_FALSE(credits.IsShown()) << "Escape or Space end the credits";
    credits.Show(true);
    EXPECT_FALSE(credits.IsShown()) << "ended credits do not start again";
}

} // namespace
