#include "TempFolder.h"
#include "platform/sys/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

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
