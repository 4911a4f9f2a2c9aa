/*
 * Gives MachineLoad texts in the form of /proc/loadavg together with a core count, and checks what
 * it makes of them. A machine is busy once its one-minute average is above half its cores, and
 * then Verdict gives neither "met" nor "NOT met". An unknown load does not count as busy, so the
 * verdict is still given.
 */
#include "platform/cli/MachineLoad.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MachineLoad, ReadsTheOneMinuteAverageAndJudgesOnlyBelowHalfTheCores)
{
    // Only the first number counts, and it must be whole, finite and not negative: "1.5x" is
    // refused, not read as 1.5. With one core the limit is 0.5, so 0.50 is quiet and 0.51 is busy.
    struct Case {
        const char* text;
        int cores;
        bool known;
        double average;
        bool busy;
    } cases[] = {
        {"0.52 0.58 0.59 1/467 12345\n", 8, true, 0.52, false},
        {"4.00 3.00 2.00 5/900 1", 8, true, 4.0, false},  // half the cores: the last quiet load
        {"4.01 3.00 2.00 5/900 1", 8, true, 4.01, true},  // the first busy one
        {"23.21 17.85 14.89 30/1200 7", 8, true, 23.21, true},
        {"0.50 0.1 0.1 1/1 1", 1, true, 0.5, false},
        {"0.51 0.1 0.1 1/1 1", 1, true, 0.51, true},
        {"7", 0, true, 7.0, true},                       // no cores known: counted as one
        {"", 8, false, 0.0, false},
        {"busy 1 2", 8, false, 0.0, false},
        {"-1.0 2 3", 8, false, 0.0, false},
        {"inf 1 1", 8, false, 0.0, false},
        {"nan 1 1", 8, false, 0.0, false},
        {"1.5x 1 1", 8, false, 0.0, false},
    };
    for (const Case& c : cases) {
        const cli::MachineLoad load = cli::MachineLoad::FromText(c.text, c.cores);
        EXPECT_EQ(load.Known(), c.known) << c.text;
        if (c.known) {
            EXPECT_DOUBLE_EQ(load.Average(), c.average) << c.text;
        }
        EXPECT_EQ(load.Busy(), c.busy) << c.text;
        // A core count of 0 must come back as 1.
        EXPECT_GE(load.Cores(), 1) << c.text;
    }
}

TEST(MachineLoad, GivesNoVerdictOnABusyMachine)
{
    const cli::MachineLoad quiet = cli::MachineLoad::FromText("1.00 1 1 1/1 1", 8);
    EXPECT_STREQ(quiet.Verdict(true), "met");
    EXPECT_STREQ(quiet.Verdict(false), "NOT met");
    EXPECT_EQ(quiet.Describe(), "machine load 1.00 on 8 cores");

    // 6.50 is above 4, half of the 8 cores.
    const cli::MachineLoad busy = cli::MachineLoad::FromText("6.50 1 1 1/1 1", 8);
    EXPECT_STREQ(busy.Verdict(true), "machine busy");
    EXPECT_STREQ(busy.Verdict(false), "machine busy");
    EXPECT_NE(busy.Describe().find("machine load 6.50 on 8 cores"), std::string::npos);
    EXPECT_NE(busy.Describe().find("machine busy"), std::string::npos);

    const cli::MachineLoad unknown = cli::MachineLoad::FromText("", 4);
    EXPECT_EQ(unknown.Describe(), "machine load unknown on 4 cores");
    EXPECT_STREQ(unknown.Verdict(true), "met");
}

TEST(MachineLoad, ReadsThisMachine)
{
    // The figures differ from machine to machine, so only their presence is checked.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    EXPECT_GE(load.Cores(), 1);
    EXPECT_TRUE(load.Known()) << "Linux has /proc/loadavg";
}

} // namespace
