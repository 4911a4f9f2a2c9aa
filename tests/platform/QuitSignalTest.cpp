// The quit signals: the first SIGINT or SIGTERM only raises the flag the
// main loop polls; a second one ends the process as the signal would. Each
// case runs in a child process, so the test program's own signal handling
// stays as it was.
#include "platform/sys/QuitSignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

TEST(PlatformQuitSignalDeathTest, TheFirstSignalOnlyAsksToQuit)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                if (!pl::CatchQuitSignals() || pl::QuitSignalled())
                    _exit(1);
                std::raise(signal);
                _exit(pl::QuitSignalled() ? 0 : 2);
            },
            ::testing::ExitedWithCode(0), "")
            << signal;
    }
}

TEST(PlatformQuitSignalDeathTest, ASecondSignalWhileQuittingEndsTheProcess)
{
    const struct {
        int first, second;
    } cases[] = {{SIGINT, SIGINT}, {SIGTERM, SIGTERM}, {SIGINT, SIGTERM}, {SIGTERM, SIGINT}};
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                pl::CatchQuitSignals();
                std::raise(c.first);
                std::raise(c.second);
                _exit(0);
            },
            ::testing::KilledBySignal(c.second), "")
            << c.first << " then " << c.second;
    }
}

} // namespace
