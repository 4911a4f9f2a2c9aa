#include "TempFolder.h"
#include "platform/sys/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// The exit status comes back, output and errors land in the one file, and
// arguments reach the program as given (no shell reads them).
TEST(PlatformChildProcess, RunsAProgramWithItsArgumentsAndGivesItsStatus)
{
    TempFolder scratch;
    ASSERT_TRUE(scratch.Ok());
    const std::string out = scratch.Path() + "/out.txt";
    EXPECT_EQ(pl::RunProgram("/bin/sh", {"-c", "echo said; echo wrong >&2; exit 3"}, out, 10), 3);
    EXPECT_EQ(ReadAll(out), "said\nwrong\n");
    EXPECT_EQ(pl::RunProgram("/bin/echo", {"$HOME;", "`x`"}, out, 10), 0);
    EXPECT_EQ(ReadAll(out), "$HOME; `x`\n");
    EXPECT_EQ(pl::RunProgram(scratch.Path() + "/no-such-program", {}, out, 10), -1);
}

// A program still running at the time limit is killed: the call ends near
// the limit with -1, not when the program would have.
TEST(PlatformChildProcess, AProgramPastItsTimeIsKilled)
{
    TempFolder scratch;
    ASSERT_TRUE(scratch.Ok());
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(pl::RunProgram("/bin/sleep", {"30"}, scratch.Path() + "/out.txt", 1), -1);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_LT(took, 10.0);
    EXPECT_GT(pl::ProcessAgeSeconds(), 0.0);
}

// Output and errors go to their own files, and the environment carries the
// variables set for the program and lacks those removed, the rest as ours.
TEST(PlatformChildProcess, AProgramWritesItsOwnFilesWithTheEnvironmentGiven)
{
    TempFolder scratch;
    ASSERT_TRUE(scratch.Ok());
    ASSERT_EQ(setenv("VO_CHILD_KEPT", "kept", 1), 0);
    ASSERT_EQ(setenv("VO_CHILD_GONE", "there", 1), 0);
    pl::ChildSetup setup;
    setup.outputFile = scratch.Path() + "/out.txt";
    setup.errorFile = scratch.Path() + "/err.txt";
    setup.environment = {{"VO_CHILD_SET", "a b;c"}, {"VO_CHILD_GONE", ""}};
    pl::ChildProcess child("/bin/sh",
                           {"-c", "echo \"$VO_CHILD_SET|${VO_CHILD_GONE-none}|$VO_CHILD_KEPT\"; echo oops >&2; exit 4"},
                           setup);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Wait(20.0));
    EXPECT_FALSE(child.Running());
    EXPECT_TRUE(child.Exited());
    EXPECT_EQ(child.Status(), 4);
    EXPECT_EQ(ReadAll(setup.outputFile), "a b;c|none|kept\n");
    EXPECT_EQ(ReadAll(setup.errorFile), "oops\n");
    EXPECT_STREQ(std::getenv("VO_CHILD_GONE"), "there") << "our own environment stays";
    unsetenv("VO_CHILD_KEPT");
    unsetenv("VO_CHILD_GONE");
}

// With a file limit the program may write a file of exactly that size; one
// byte more fails as on a full disk, and the program goes on to say so.
TEST(PlatformChildProcess, AFileLimitRefusesTheFirstByteBeyondIt)
{
    TempFolder scratch;
    ASSERT_TRUE(scratch.Ok());
    pl::ChildSetup setup;
    setup.outputFile = scratch.Path() + "/out.txt";
    setup.errorFile = scratch.Path() + "/err.txt";
    setup.fileLimit = 4096;
    pl::ChildProcess child("/bin/sh",
                           {"-c",
                            "head -c 4096 /dev/zero > \"$0/last\" || exit 1; "
                            "head -c 4097 /dev/zero > \"$0/over\" && exit 2; echo refused",
                            scratch.Path()},
                           setup);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Wait(20.0));
    EXPECT_EQ(child.Status(), 0) << ReadAll(setup.errorFile);
    EXPECT_EQ(ReadAll(setup.outputFile), "refused\n");
    EXPECT_EQ(ReadAll(scratch.Path() + "/last").size(), 4096u);
    EXPECT_EQ(ReadAll(scratch.Path() + "/over").size(), 4096u);
}

// How a program ended: a signal shows as 128 + its number (and is no exit),
// a program that never started has no status, and one still running when
// its object goes is killed and reaped.
TEST(PlatformChildProcess, SignalsMissingProgramsAndLeftoversAreToldApart)
{
    TempFolder scratch;
    ASSERT_TRUE(scratch.Ok());
    pl::ChildSetup setup;
    setup.outputFile = scratch.Path() + "/out.txt";
    {
        pl::ChildProcess child("/bin/sh", {"-c", "kill -TERM $$"}, setup);
        ASSERT_TRUE(child.Wait(20.0));
        EXPECT_FALSE(child.Exited());
        EXPECT_EQ(child.Status(), 128 + SIGTERM);
    }
    EXPECT_EQ(pl::RunProgram("/bin/sh", {"-c", "kill -TERM $$"}, setup.outputFile, 20), -1);
    {
        pl::ChildProcess missing(scratch.Path() + "/no-such-program", {}, setup);
        EXPECT_FALSE(missing.Started());
        EXPECT_FALSE(missing.Running());
        EXPECT_EQ(missing.Status(), -1);
        EXPECT_FALSE(missing.Wait(0.0) && missing.Exited());
    }
    pid_t pid = 0;
    {
        pl::ChildProcess sleeper("/bin/sleep", {"30"}, setup);
        ASSERT_TRUE(sleeper.Started());
        pid = sleeper.Pid();
        EXPECT_FALSE(sleeper.Wait(0.05));
        EXPECT_EQ(sleeper.Status(), -1) << "no status while it runs";
        EXPECT_EQ(kill(pid, 0), 0);
    }
    errno = 0;
    EXPECT_EQ(kill(pid, 0), -1) << "killed and reaped with its object";
    EXPECT_EQ(errno, ESRCH);
}

// A wait ends when the program does, long before its limit; one on a
// program that outlives it ends at the limit, not before it.
TEST(PlatformChildProcess, AWaitEndsWithTheProgramOrAtItsLimit)
{
    struct Case {
        const char* runFor; // seconds the program sleeps
        double limit;       // seconds the wait allows
        bool ended;
        double atLeast, before; // when the wait returns
    };
    // The program's sleep starts a little before the clock below does.
    const Case cases[] = {{"0.3", 30.0, true, 0.25, 10.0}, {"30", 0.4, false, 0.4, 10.0}};
    TempFolder scratch;
    ASSERT_TRUE(scratch.Ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("sleep ") + c.runFor + ", wait " + std::to_string(c.limit));
        pl::ChildSetup setup;
        setup.outputFile = scratch.Path() + "/out.txt";
        pl::ChildProcess child("/bin/sleep", {c.runFor}, setup);
        ASSERT_TRUE(child.Started());
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(child.Wait(c.limit), c.ended);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.before);
        EXPECT_EQ(child.Running(), !c.ended);
    }
}
