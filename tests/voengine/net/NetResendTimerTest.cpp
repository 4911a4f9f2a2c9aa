// The resend interval follows the measured round trips of a link, within
// its floor and the one-second ceiling, and backs off for the first few
// waits in vain.
#include "voengine/net/NetResendTimer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TimerCase {
    const char* what;
    std::vector<int64_t> roundTrips; // measured, in order
    uint32_t timeouts;               // of the message waiting: its resends for the interval
    int64_t interval;                // its wait after the last send
};

const TimerCase kTimerCases[] = {
    {"an unmeasured link waits the whole ceiling", {}, 0, kNetResendMs},
    {"an unmeasured link waits the ceiling after a resend too", {}, 2, kNetResendMs},
    {"a round trip of 0 ms still waits the floor", {0}, 0, kNetMinResendMs},
    {"a steady 2 ms round trip waits the floor", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                                   2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
     0, kNetMinResendMs},
    {"the first 100 ms round trip: 100 + 4 x 50", {100}, 0, 300},
    {"after one wait in vain, twice as long", {100}, 1, 600},
    {"after two, 1200 ms would be past the ceiling", {100}, 2, kNetResendMs},
    {"the floor doubles twice: 4 x the floor", {0}, 2, 4 * kNetMinResendMs},
    {"a third doubles no more", {0}, 3, 4 * kNetMinResendMs},
    {"nor does the 255th", {0}, 255, 4 * kNetMinResendMs},
    {"a round trip beyond the ceiling waits the ceiling", {5000}, 0, kNetResendMs},
    {"a negative round trip (a clock step) counts as 0", {-50}, 0, kNetMinResendMs},
};

TEST(NetResendTimer, IntervalFollowsTheMeasuredRoundTrips)
{
    for (const TimerCase& c : kTimerCases) {
        NetResendTimer timer;
        for (int64_t rtt : c.roundTrips)
            timer.Measure(rtt);
        EXPECT_EQ(timer.Measured(), !c.roundTrips.empty()) << c.what;
        EXPECT_EQ(timer.Interval(c.timeouts), c.interval) << c.what;
    }
}

// A link that grew slow is followed: after many 300 ms round trips the
// wait is past them, so the messages are not sent twice for nothing.
TEST(NetResendTimer, ALinkThatGrewSlowIsFollowed)
{
    NetResendTimer timer;
    for (int i = 0; i < 20; ++i)
        timer.Measure(2);
    EXPECT_EQ(timer.Interval(0), kNetMinResendMs);
    for (int i = 0; i < 40; ++i)
        timer.Measure(300);
    EXPECT_GT(timer.Interval(0), 300);
    EXPECT_LE(timer.Interval(0), kNetResendMs);
}

} // namespace
