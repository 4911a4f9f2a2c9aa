// The test's own X server as its programs meet it: SDL opens the display
// once to see that it answers, closes it and opens it again at once, and
// xdotool comes and goes between the game's frames. A server that started
// over whenever its last client left dropped such a second connection
// now and then, and a window test failed its start for the machine's sake.
#include "XSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Connections one after another, each made as the one before it closed.
constexpr int kBackToBackConnections = 60;

TEST(XDisplay, TakesAConnectionMadeAsTheLastClientLeaves)
{
    xsession::Display display;
    const std::string lacking = display.Open(xsession::Display::kGameWidth, xsession::Display::kGameHeight);
    if (!lacking.empty())
        GTEST_SKIP() << lacking;
    ASSERT_GE(display.Name().size(), 2u);
    const std::string number = display.Name().substr(1);
    int refused = 0;
    for (int i = 0; i < kBackToBackConnections; ++i) {
        xsession::CursorQuery client(number);
        refused += client.Ok() ? 0 : 1;
    }
    EXPECT_EQ(refused, 0) << "of " << kBackToBackConnections << " connections";
}

// Two servers running at once have display numbers of their own, and each
// answers on its own.
TEST(XDisplay, ServersStartedTogetherTakeDisplaysOfTheirOwn)
{
    xsession::Display first, second;
    const std::string lacking = first.Open(xsession::Display::kGameWidth, xsession::Display::kGameHeight);
    if (!lacking.empty())
        GTEST_SKIP() << lacking;
    ASSERT_EQ(second.Open(xsession::Display::kGameWidth, xsession::Display::kGameHeight), "");
    EXPECT_NE(first.Name(), second.Name());
    bool shows = false;
    EXPECT_TRUE(first.PointerShows(&shows));
    EXPECT_TRUE(second.PointerShows(&shows));
}

} // namespace
