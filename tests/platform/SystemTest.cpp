/*
 * Tries the small system services: loading a module and calling into it, the program's own folder,
 * random numbers, the clock, GUIDs and message boxes. The tests do not depend on each other's
 * order, but some touch state that outlives them: the random seed is set before it is used, and
 * the message box handler is put back before its test ends. The clock test really sleeps, so its
 * time spans have lower bounds and no upper ones.
 */
#include "platform/sys/Clock.h"
#include "platform/sys/Guid.h"
#include "platform/sys/MessageBox.h"
#include "platform/sys/Module.h"
#include "platform/sys/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(PlatformModule, LoadsExportsByExplicitPath)
{
    pl::Module module(VO_TEST_MODULE);
    ASSERT_TRUE(module.IsOpen()) << pl::ModuleError();
    int* value = static_cast<int*>(module.Symbol("testValue"));
    ASSERT_NE(value, nullptr);
    // The pointer leads into the loaded module, so it is read while the module is still open.
    EXPECT_EQ(*value, 59);
    auto add = module.Function<int (*)(int, int)>("testAdd");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(40, 2), 42);

    EXPECT_EQ(module.Symbol("missingExport"), nullptr);
    EXPECT_NE(std::string(pl::ModuleError()).find("missingExport"), std::string::npos);

    // Release keeps it loaded for a raw owner.
    void* handle = module.Release();
    // Release gives up ownership without unloading: the object is now closed, while the handle
    // still finds symbols.
    EXPECT_FALSE(module.IsOpen());
    EXPECT_NE(pl::ModuleSymbol(handle, "testAdd"), nullptr);
    // No object owns the handle any more, so it has to be closed by hand.
    pl::ModuleClose(handle);
}

TEST(PlatformModule, FailuresSayWhy)
{
    // Starts closed and stays closed through each failed Open, so the Symbol call further down
    // asks a module that was never open and gets null.
    pl::Module module;
    EXPECT_FALSE(module.Open("no_such_module.so"));
    EXPECT_NE(std::string(pl::ModuleError()).find("no_such_module"), std::string::npos);
    // A bare name is never searched for along the library path.
    EXPECT_FALSE(module.Open("libc.so.6"));
    EXPECT_FALSE(module.Open(nullptr));
    EXPECT_EQ(module.Symbol("testAdd"), nullptr);
    EXPECT_STREQ(pl::ModuleSuffix(), ".so");
}

TEST(PlatformModule, ProgramDirHoldsTheProgram)
{
    std::string dir = pl::ProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
    struct stat st;
    // Relies on the test program's file being named platform_tests; renaming it means changing
    // this line.
    EXPECT_EQ(stat((dir + "/platform_tests").c_str(), &st), 0) << dir;
}

TEST(PlatformRandom, ClassicSequence)
{
    pl::SRand(1);
    // The first values that the Windows C runtime's rand gives after the seed 1.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int v : expected)
        EXPECT_EQ(pl::Rand(), v);
    // Seeding again with the same value must restart the sequence.
    pl::SRand(1);
    EXPECT_EQ(pl::Rand(), 41);
    for (int i = 0; i < 1000; ++i) {
        int r = pl::Rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, pl::kRandMax);
    }
}

TEST(PlatformClock, MonotonicWithKnownFrequency)
{
    // A million ticks a second makes one tick a microsecond, so the 20 ms sleep below has to show
    // as at least 20000 ticks.
    EXPECT_EQ(pl::PerfFrequency(), 1000000);
    int64_t a = pl::PerfCounter();
    uint32_t ms = pl::TimeMs();
    EXPECT_GE(a, 0);
    for (int i = 0; i < 1000; ++i) {
        int64_t b = pl::PerfCounter();
        ASSERT_GE(b, a);
        // Moves on with each reading, so after the loop a is the last one before the sleep and the
        // sleep is measured from there.
        a = b;
    }
    pl::SleepMs(20);
    EXPECT_GE(pl::PerfCounter() - a, 20000);
    // The unsigned difference stays right even if the 32-bit count wraps around between the two
    // readings.
    EXPECT_GE(pl::TimeMs() - ms, 20u);
    // Counter and milliseconds are the same clock.
    int64_t counterMs = pl::PerfCounter() / 1000;
    // TimeMs is read after the counter, so it may be slightly ahead; 2 ms allow for rounding and
    // the time between the two calls.
    EXPECT_LE(static_cast<int64_t>(pl::TimeMs()) - counterMs, 2);
    pl::SleepMs(0);
}

TEST(PlatformGuid, RandomBytes)
{
    uint8_t a[16], b[16];
    pl::NewGuid(a);
    pl::NewGuid(b);
    // Two draws of 16 random bytes that agree by chance are too unlikely to matter.
    EXPECT_NE(memcmp(a, b, 16), 0);
}

// Holds copies of the strings, so they can be compared after the call has returned.
struct Recorded {
    std::string caption, text;
    unsigned flags = 0;
    int calls = 0;
};

// Stores what the call passed into the Recorded behind user. It answers IdNo because the default
// for a yes/no box is IdYes, so the answer shows who gave it.
int Record(const char* caption, const char* text, unsigned flags, void* user)
{
    Recorded* r = static_cast<Recorded*>(user);
    r->caption = caption;
    r->text = text;
    r->flags = flags;
    ++r->calls;
    return pl::IdNo;
}

TEST(PlatformMessageBox, HandlerSeesEveryCall)
{
    Recorded recorded;
    void* previousUser = nullptr;
    // The previous handler and its user pointer are kept as a pair to be put back. recorded is a
    // local, so Record must not stay installed once this test returns.
    pl::MessageBoxHandler previous =
        pl::SetMessageBoxHandler(Record, &recorded, &previousUser);
    EXPECT_EQ(pl::MessageBox("GtDevice load failure", "gtglide.so", pl::MbYesNo | pl::MbIconError),
              pl::IdNo);
    EXPECT_EQ(recorded.calls, 1);
    EXPECT_EQ(recorded.caption, "GtDevice load failure");
    EXPECT_EQ(recorded.text, "gtglide.so");
    EXPECT_EQ(recorded.flags, pl::MbYesNo | pl::MbIconError);
    // Setting a handler returns the one it replaces, which must be Record.
    EXPECT_EQ(pl::SetMessageBoxHandler(previous, previousUser), Record);

    // Nobody to ask: the first button.
    EXPECT_EQ(pl::MessageBoxDefault(pl::MbOk), pl::IdOk);
    EXPECT_EQ(pl::MessageBoxDefault(pl::MbOkCancel | pl::MbIconWarning), pl::IdOk);
    EXPECT_EQ(pl::MessageBoxDefault(pl::MbYesNo | pl::MbIconQuestion), pl::IdYes);
    // Record is gone again, so the answer comes from the handler that was there before; the test
    // counts on that being the default.
    EXPECT_EQ(pl::MessageBox("caption", "text", pl::MbYesNo), pl::IdYes);
}

} // namespace
