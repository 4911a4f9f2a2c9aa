// Eight client processes join a host through relays that lose none, 30%
// and 50% of the datagrams either way, with the game's whole generated data
// (every type plug-in), each within the trial's deadline; the tool's
// command line names a bad option and a bad loss.
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each client's deadline from its asking the host: the goal of a join
// through 50% loss.
constexpr int kJoinDeadline = 60;
// Three trials, each a host's start, its clients' starts and their joins,
// on a loaded machine (two cores under a full test run); a trial ends as
// soon as every client has joined. Only a run that hangs takes this long.
constexpr int kTrialsSeconds = 3 * (kJoinDeadline + 90);

toolrun::Result Trial(const std::vector<std::string>& args, int seconds)
{
    std::vector<std::string> all = {"--data", VO_DATA_DIR, "--vorun", VO_VORUN};
    all.insert(all.end(), args.begin(), args.end());
    toolrun::Options options;
    options.timeoutSeconds = seconds;
    return toolrun::Run(VO_JOIN_TRIAL, all, options);
}

} // namespace

TEST(JoinTrial, EightClientsJoinThroughNoThirtyAndFiftyPercentLossWithTheWholeData)
{
    const toolrun::Result r = Trial({"--clients", "8", "--loss", "0,30,50", "--deadline",
                                     std::to_string(kJoinDeadline), "--download", "none"},
                                    kTrialsSeconds);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (const char* trial : {" 0% loss: 8/8 clients joined (goal 8/8)", "30% loss: 8/8 clients joined (goal 8/8)",
                              "50% loss: 8/8 clients joined (goal 8/8)"})
        EXPECT_NE(r.out.find(trial), std::string::npos) << r.out << r.err;
}

TEST(JoinTrial, CommandLineNamesWhatIsWrong)
{
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--clients", "0"}, "--clients"},
        {{"--clients", "33"}, "--clients"},
        {{"--loss", "91"}, "--loss: \"91\""},
        {{"--loss", "30,x"}, "--loss: \"x\""},
        {{"--download", "frontend.kp;quit"}, "--download: \"frontend.kp;quit\""},
        {{"--download", "../secret.kp"}, "--download: \"../secret.kp\""},
        {{"--bogus"}, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        const toolrun::Result r = Trial(c.args, 10);
        EXPECT_EQ(r.status, 2) << c.error;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    const toolrun::Result help = Trial({"--help"}, 10);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: join_trial"), std::string::npos);
}
