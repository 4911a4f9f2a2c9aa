// The profiling counters and the named-interval timer.
#include "voengine/core/CoreTestKit.h"
#include "platform/sys/Clock.h"
#include "voengine/core/time/NfTimer.h"
#include "voengine/core/time/VoTimer.h"
#include "voengine/core/time/VoTimerThread.h"

#include <gtest/gtest.h>

namespace {
// Spins on the performance counter instead of sleeping. The wait is at least the given time but
// may be longer, so the tests check only lower bounds against it.
void Busy(int microseconds)
{
    const int64_t until = pl::PerfCounter() + microseconds;
    while (pl::PerfCounter() < until) {
    }
}
} // namespace

TEST(VoTimer, CountersAreMadeOncePerExactName)
{
    VoTimer timer;
    VoTimerThread* render = timer.Create("Render");
    EXPECT_EQ(timer.Create("Render"), render);
    VoTimerThread* other = timer.Create("render");
    EXPECT_NE(other, render) << "names are compared with their case";
    // A new counter goes to the head of the list, and asking again for an existing name does not
    // add one.
    EXPECT_EQ(timer.GetFirst(), other);
    EXPECT_STREQ(render->GetName(), "Render");
}

TEST(VoTimer, CountersSumAFrameAndLatchOnReset)
{
    VoTimer timer;
    VoTimerThread* work = timer.Create("work");
    for (int i = 0; i < 3; ++i) {
        work->LoadCounter();
        Busy(200);
        work->ReleaseCounter();
    }
    // The getters report the last finished frame, not the running sums. The first reset publishes
    // three waits of 200, at least 600 in all, and starts a new frame. That frame stays empty, so
    // the second reset publishes zeros.
    EXPECT_EQ(work->GetCounter(), 0) << "nothing before the first reset";
    timer.Reset();
    EXPECT_GE(work->GetCounter(), 600);
    EXPECT_EQ(work->GetCalls(), 3);
    EXPECT_GE(timer.GetFrameTicks(), work->GetCounter());
    timer.Reset();
    EXPECT_EQ(work->GetCounter(), 0);
    EXPECT_EQ(work->GetCalls(), 0);
}

TEST(VoTimer, NullCountersAreAccepted)
{
    // The static forms take the counter as an argument and do nothing for null, or return 0, an
    // empty name or the end of the list.
    VoTimerThread::LoadCounter(nullptr);
    VoTimerThread::ReleaseCounter(nullptr);
    VoTimerThread::ResetCounter(nullptr);
    EXPECT_EQ(VoTimerThread::GetCounter(nullptr), 0);
    EXPECT_STREQ(VoTimerThread::GetName(nullptr), "");
    EXPECT_EQ(VoTimerThread::GetNext(nullptr), nullptr);
}

TEST(VoNfTimer, IntervalsMeasureBetweenLoadAndRelease)
{
    NfTimer timer(nullptr);
    EXPECT_EQ(timer.GetTime("physics"), 0.0f);
    EXPECT_EQ(timer.GetPercent("physics"), 0.0f);
    timer.Load("physics");
    Busy(500);
    timer.Release("physics");
    timer.Load("ai");
    timer.Release("ai");
    // Releasing an interval that was never loaded does not create one: the walk below finds only
    // ai and physics.
    timer.Release("never started");
    timer.Reset();
    // Times are in seconds, so the wait of 500 microseconds is 0.0005.
    EXPECT_GE(timer.GetTime("physics"), 0.0005f);
    EXPECT_GT(timer.GetPercent("physics"), 0.0f);
    EXPECT_LE(timer.GetPercent("physics"), 100.0f);
    EXPECT_GE(timer.GetTotalTime(), timer.GetTime("physics"));
    // The walk keeps its position inside the timer and goes from the newest interval to the
    // oldest. The null at the end also rewinds it, so a caller must go on to null to start over
    // cleanly.
    EXPECT_STREQ(timer.GetNextTimer(), "ai");
    EXPECT_STREQ(timer.GetNextTimer(), "physics");
    EXPECT_EQ(timer.GetNextTimer(), nullptr);
    EXPECT_STREQ(timer.GetNextTimer(), "ai") << "the walk starts again";
    timer.Reset("physics");
    EXPECT_EQ(timer.GetTime("physics"), 0.0f);
    EXPECT_EQ(timer.GetTime("Physics"), 0.0f);
}
