// The console key as a player presses it in a real window: it shows and
// hides the console and types nothing, neither into the console's line
// (closed and opened again, the line holds only what was typed after) nor
// into the new-pilot dialog's name field below it. The console's log shows
// each line run as typed. Through both render drivers.
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace windowkit;

// Long enough for a frame to take a key on a loaded machine.
constexpr int kKeyMs = 400;
// How long the line run may take to reach the log.
constexpr int kLogPatienceMs = 10000;

class ConsoleKey : public GameInWindow {
protected:
    void Press(const char* key)
    {
        display.Key(Window(), key);
        Pause(kKeyMs);
    }
    // The log once it holds text, waiting up to the patience; the log as it
    // is when it never does.
    std::string LogWith(const std::string& text)
    {
        std::string log;
        for (int waited = 0; waited < kLogPatienceMs; waited += 100) {
            log = toolrun::ReadAll(root.File("game.log"));
            if (log.find(text) != std::string::npos)
                break;
            Pause(100);
        }
        return log;
    }
};

TEST_P(ConsoleKey, OpenedClosedAndOpenedAgainTheLineHoldsOnlyWhatWasTyped)
{
    ASSERT_FALSE(Start({}).empty()) << Output();
    SkipIntro();
    ASSERT_EQ(ShowsGolden(display, Golden("newpilot"), 40.0), "") << Output();
    Press("grave");
    Press("grave");
    Press("grave");
    display.Type(Window(), "set consolekey 1");
    Press("Return");
    Press("grave");
    const std::string log = LogWith("set consolekey 1");
    EXPECT_NE(log.find("> set consolekey 1\n"), std::string::npos) << log;
    EXPECT_EQ(log.find('`'), std::string::npos) << log;
    // The dialog below had none of it: the name typed now is the whole name.
    display.Type(Window(), "Ace");
    Press("Return");
    EXPECT_EQ(ShowsGolden(display, Golden("login"), 10.0), "") << Output();
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, ConsoleKey, ::testing::ValuesIn(kDrivers), DriverName);

} // namespace
