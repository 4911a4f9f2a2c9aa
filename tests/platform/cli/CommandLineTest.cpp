/*
 * Feeds the number parsers tables of good and bad texts, then runs the argument loop of a made-up
 * tool through Parse and compares values, printed text and exit status. In that loop Next moves to
 * an argument, Is matches its name and a typed call such as Int takes and checks the value. Help
 * or the first error ends the loop; Stopped then tells that Status holds the exit code, 0 for help
 * and 2 for an error.
 */
#include "platform/cli/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CliNumbers, WholeNumbersMustBeWholeAndInRange)
{
    // The range asked for below is -100 to 100, so 101 and -101 are the first values outside it.
    // The text of twenty nines does not fit a long long at all.
    struct Case {
        const char* text;
        bool ok;
        long long value;
    } cases[] = {
        {"12", true, 12},     {"-3", true, -3},      {"+7", true, 7},      {"0", true, 0},
        {"12abc", false, 0},  {"abc", false, 0},     {"", false, 0},       {"1e3", false, 0},
        {"1.5", false, 0},    {"101", false, 0},     {"-101", false, 0},   {"99999999999999999999", false, 0},
        {"0x10", false, 0},   {"12 ", false, 0},
    };
    for (const Case& c : cases) {
        // Lies outside the range, so it cannot be mistaken for an accepted value.
        long long v = -999;
        EXPECT_EQ(cli::ParseInt(c.text, -100, 100, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -999) << c.text << ": untouched when refused";
    }
    long long v = 0;
    EXPECT_FALSE(cli::ParseInt(nullptr, 0, 1, &v));
}

TEST(CliNumbers, NumbersMustParseWholeAndBeFinite)
{
    // 1e99 is a well-formed number but too large for a float, so it is refused along with inf and
    // nan.
    struct Case {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"1.5", true, 1.5f}, {"-2", true, -2.0f}, {"1e2", true, 100.0f}, {".5", true, 0.5f},
        {"abc", false, 0},   {"1.5x", false, 0},  {"", false, 0},        {"nan", false, 0},
        {"inf", false, 0},   {"1e99", false, 0},
    };
    for (const Case& c : cases) {
        float v = -999.0f;
        EXPECT_EQ(cli::ParseFloat(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            // Comparing exactly is fine here: 1.5, -2, 100 and 0.5 have exact float values.
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Runs a parse the way a tool does, with --frames N, --size WxH, --scale F,
// --name TEXT and plain arguments; returns the exit status it would end with
// (-1 when it goes on), with what it printed.
struct Parsed {
    int status = -1;
    std::string out, err;
    int frames = 0, width = 0, height = 0;
    float scale = 0.0f;
    std::string name;
    std::vector<std::string> plain;
};

// Takes the arguments by value because argv needs writable strings that live as long as the parse.
Parsed Parse(std::vector<std::string> args)
{
    // Must come before the pointers are taken: an insertion later would move the strings and leave
    // argv pointing at the old places.
    args.insert(args.begin(), "tool");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    Parsed p;
    // Capturing starts before the CommandLine is made, so that nothing it prints is missed.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    cli::CommandLine cl(int(argv.size()), argv.data(), "tool", "usage: tool [options]\n");
    while (cl.Next()) {
        // Named options are tried first, then plain arguments, and Unknown comes last, so it sees
        // only options that nothing else matched. After "--" the names no longer match, and
        // "--frames" ends up among the plain arguments.
        if (cl.Is("--frames"))
            cl.Int(&p.frames, 1, 1000);
        else if (cl.Is("--size"))
            cl.Size(&p.width, &p.height, 16, 4096);
        else if (cl.Is("--scale"))
            cl.Float(&p.scale, 0.5f, 2.0f);
        else if (cl.Is("--name"))
            cl.Text(&p.name);
        else if (!cl.IsOption())
            p.plain.push_back(cl.Arg());
        else
            cl.Unknown();
    }
    // Capturing ends before the caller's checks run, so their failure messages are shown as usual.
    p.out = testing::internal::GetCapturedStdout();
    p.err = testing::internal::GetCapturedStderr();
    if (cl.Stopped())
        p.status = cl.Status();
    return p;
}

TEST(CliCommandLine, HelpPrintsTheUsageAndStops)
{
    for (const char* help : {"--help", "-h"}) {
        // "a" is taken before the help option stops the loop; the bad value after it is never
        // reached and gives no error.
        const Parsed p = Parse({"a", help, "--frames", "abc"});
        EXPECT_EQ(p.status, 0);
        EXPECT_EQ(p.out, "usage: tool [options]\n");
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.plain, std::vector<std::string>{"a"});
    }
}

TEST(CliCommandLine, TakesOptionsValuesAndPlainArguments)
{
    // "-x-" looks like an option, but as the value of --name it is taken as it stands.
    const Parsed p = Parse({"in", "--frames", "12", "--size", "640x480", "--scale", "1.25", "--name", "-x-", "out"});
    EXPECT_EQ(p.status, -1) << p.err;
    EXPECT_EQ(p.frames, 12);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_EQ(p.scale, 1.25f);
    EXPECT_EQ(p.name, "-x-");
    EXPECT_EQ(p.plain, (std::vector<std::string>{"in", "out"}));
    // After "--" everything is plain, even "--help"; a lone "-" always is.
    const Parsed q = Parse({"--", "--help", "-h", "--frames"});
    EXPECT_EQ(q.status, -1);
    EXPECT_EQ(q.plain, (std::vector<std::string>{"--help", "-h", "--frames"}));
    EXPECT_EQ(Parse({"-"}).plain, std::vector<std::string>{"-"});
}

TEST(CliCommandLine, RefusesWhatDoesNotParseInOneLine)
{
    // The messages are compared whole, line end included, so a change of wording or a second line
    // fails the test.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "tool: unknown option --bogus (tool --help lists the options)\n"},
        {{"--frames", "abc"}, "tool: --frames: \"abc\" is not a whole number from 1 to 1000\n"},
        {{"--frames", "0"}, "tool: --frames: \"0\" is not a whole number from 1 to 1000\n"},
        {{"--frames"}, "tool: --frames needs a value\n"},
        {{"--size", "medium"}, "tool: --size: \"medium\" is not a size WxH with sides from 16 to 4096\n"},
        {{"--size", "640x"}, "tool: --size: \"640x\" is not a size WxH with sides from 16 to 4096\n"},
        {{"--size", "640x480x2"}, "tool: --size: \"640x480x2\" is not a size WxH with sides from 16 to 4096\n"},
        {{"--scale", "big"}, "tool: --scale: \"big\" is not a number from 0.5 to 2\n"},
        {{"--scale", "3"}, "tool: --scale: \"3\" is not a number from 0.5 to 2\n"},
        {{"--name", ""}, "tool: --name needs a value, not an empty one\n"},
        // The first error stops the parse: one line, however many follow.
        {{"--frames", "x", "--bogus", "--size", "y"}, "tool: --frames: \"x\" is not a whole number from 1 to 1000\n"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.status, 2) << c.args[0];
        EXPECT_EQ(p.err, c.error);
        EXPECT_EQ(p.out, "");
    }
}

} // namespace
