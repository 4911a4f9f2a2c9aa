// The time scheduler (fixed and variable steps, deletion during a walk),
// the clocks of the framework root and the world container, and the render
// list.
#include "voengine/core/CoreTestKit.h"
#include "LogCapture.h"
#include "ek/render/device/GtScreen.h"
#include "platform/ScratchDir.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/render/NfRenderHeap.h"
#include "voengine/core/time/NfTimeDependant.h"
#include "voengine/core/time/NfTimeHeap.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using coretest::TestMain;

namespace {

// Every refresh, as "name:elapsed".
using Journal = std::vector<std::string>;

// A refresh leaves one journal entry, so a test can check the order and the elapsed times of a
// whole walk by comparing two lists of strings. The journal is borrowed and must outlive the
// ticker. The hook in onRefresh lets a test change the heap or the ticker itself in the middle of
// a walk.
class Ticker : public NfTimeDependant {
public:
    Ticker(NfTimeHeap* heap, const char* name, Journal* journal, int64_t fixed = 0)
        : NfTimeDependant(heap), m_name(name), m_journal(journal)
    {
        // Zero leaves the step mode of the base class as it is, which the tests rely on as a
        // variable step. A non-zero value is both the switch to fixed steps and their length.
        if (fixed) {
            fixedStep = true;
            step = fixed;
        }
    }
    void Refresh(int64_t elapsed) override
    {
        // The entry is written before the hook runs, so a refresh whose hook removes the ticker
        // still shows up in the journal.
        m_journal->push_back(m_name + ":" + std::to_string(elapsed));
        if (onRefresh)
            onRefresh(this);
    }
    std::function<void(Ticker*)> onRefresh;

private:
    std::string m_name;
    Journal* m_journal;
};

// A ticker that counts its own deletion.
class Mortal : public Ticker {
public:
    Mortal(NfTimeHeap* heap, const char* name, Journal* journal, int* deaths, int64_t fixed = 0)
        : Ticker(heap, name, journal, fixed), m_deaths(deaths)
    {
    }
    // The count goes up whoever deletes the object, the scheduler or the test. The counter must
    // therefore outlive the object, which is why the tests declare it first.
    ~Mortal() override { ++*m_deaths; }

private:
    int* m_deaths;
};

} // namespace

TEST(VoTimeHeap, EquallyOverdueFixedStepsTakeTurnsNewestFirst)
{
    NfTimeHeap heap;
    Journal j;
    Ticker older(&heap, "older", &j, 100);
    Ticker newer(&heap, "newer", &j, 100);
    // Both tickers start at 0 and are due at 100 and 200, while 300 lies beyond 250. Each tie goes
    // to the ticker linked last, and a refresh moves its object one step on, so the other is then
    // the more overdue. The remaining 50 are kept: the last refresh reads 200, not 250.
    heap.RefreshDependants(250);
    EXPECT_EQ(j, (Journal{"newer:100", "older:100", "newer:100", "older:100"}));
    EXPECT_EQ(older.GetLastRefresh(), 200);
    EXPECT_EQ(newer.GetLastRefresh(), 200);
}

TEST(VoTimeHeap, TheMostOverdueFixedStepGoesFirst)
{
    NfTimeHeap heap;
    Journal j;
    Ticker slow(&heap, "slow", &j, 100);
    Ticker fast(&heap, "fast", &j, 30);
    // Fast is overdue by 70, then 40, then 10, while slow is overdue by exactly 0 the whole time,
    // so fast takes its three steps first. Being due exactly now is enough for slow to run. Fast
    // stops at 90 because its next step would end at 120.
    heap.RefreshDependants(100);
    EXPECT_EQ(j, (Journal{"fast:30", "fast:30", "fast:30", "slow:100"}));
    EXPECT_EQ(fast.GetLastRefresh(), 90);
    EXPECT_EQ(slow.GetLastRefresh(), 100);
}

TEST(VoTimeHeap, VariableStepsGetTheWholeTimeOnce)
{
    NfTimeHeap heap;
    Journal j;
    // The clock is set before the ticker is linked, so the ticker starts at 500 and the refresh at
    // 520 hands it 20 instead of 520.
    heap.SetCurrentTime(500);
    Ticker late(&heap, "late", &j);
    heap.RefreshDependants(520);
    EXPECT_EQ(j, (Journal{"late:20"}));
    // Setting the time also moves the objects already linked. Without that, late would get 480 in
    // the next walk instead of 0.
    heap.SetCurrentTime(1000);
    Ticker fixed(&heap, "fixed", &j, 10);
    j.clear();
    // No time has passed, yet the variable-step ticker is still refreshed, with 0. The fixed one
    // was linked at 1000 and is not due before 1010, so it stays silent.
    heap.RefreshDependants(1000);
    EXPECT_EQ(j, (Journal{"late:0"}));
    EXPECT_EQ(heap.GetTime(), 1000);
}

TEST(VoTimeHeap, RemoveDeletesRightAfterTheRefresh)
{
    NfTimeHeap heap;
    Journal j;
    int deaths = 0;
    // Both objects come from new because the scheduler deletes them once their refresh has
    // returned. Remove only marks the object, so the hook, which is stored inside it, can finish
    // running.
    Mortal* once = new Mortal(&heap, "once", &j, &deaths);
    once->onRefresh = [](Ticker* t) { t->Remove(); };
    Mortal* fixedOnce = new Mortal(&heap, "fixedOnce", &j, &deaths, 10);
    fixedOnce->onRefresh = [](Ticker* t) { t->Remove(); };
    heap.RefreshDependants(35);
    // Fixed steps run before variable ones. In 35 there is room for three steps of 10, but the
    // object is gone after the first, so only one entry appears.
    EXPECT_EQ(j, (Journal{"fixedOnce:10", "once:35"}));
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(heap.GetFirst(), nullptr);
    // Removed but never refreshed again: not deleted by the scheduler.
    Journal k;
    // This one lives on the stack and belongs to no heap, so only the end of the scope may destroy
    // it.
    Mortal kept(nullptr, "kept", &k, &deaths);
    kept.Remove();
    EXPECT_FALSE(kept.IsKeepAlive());
}

TEST(VoTimeHeap, ARefreshMayDeleteTheObjectTheWalkTakesNext)
{
    NfTimeHeap heap;
    Journal j;
    int deaths = 0;
    // Linked newest first: killer, victim, last.
    Ticker last(&heap, "last", &j);
    Mortal* victim = new Mortal(&heap, "victim", &j, &deaths);
    Mortal* killer = new Mortal(&heap, "killer", &j, &deaths);
    // The walk goes from killer to victim, so a next pointer fetched before the refresh would
    // dangle once the hook returns. The journal shows that the walk carries on with last instead.
    killer->onRefresh = [&](Ticker*) {
        delete victim;
        victim = nullptr;
    };
    heap.RefreshDependants(10);
    EXPECT_EQ(j, (Journal{"killer:10", "last:10"}));
    EXPECT_EQ(deaths, 1);
    // The killer was never marked with Remove, so the scheduler leaves it alive and the test has
    // to free it.
    delete killer;
}

TEST(VoTimeHeap, ObjectsLinkedDuringARefreshStartAtTheCurrentTime)
{
    NfTimeHeap heap;
    Journal j;
    std::unique_ptr<Ticker> child;
    Ticker parent(&heap, "parent", &j, 50);
    parent.onRefresh = [&](Ticker*) {
        if (!child)
            child.reset(new Ticker(&heap, "child", &j, 50));
    };
    // The parent is due at 50 and at 100, and its first refresh creates the child. If the child
    // started at 50, the time of that step, it would be due at 100 in this same walk.
    heap.RefreshDependants(120);
    // The child starts at 120, so it is due neither now nor at 150.
    EXPECT_EQ(j, (Journal{"parent:50", "parent:50"}));
    // The parent's step ending at 150 is overdue by 20 and the child's, ending at 170, by 0. The
    // child therefore runs last and its entry is at the back.
    heap.RefreshDependants(170);
    EXPECT_EQ(j.back(), "child:50");
}

TEST(VoTimeHeap, UnlinkingLeavesObjectsAliveAndOutOfTheList)
{
    Journal j;
    Ticker a(nullptr, "a", &j);
    Ticker b(nullptr, "b", &j);
    {
        // The heap dies before the tickers, so its destructor has to clear their pointers to it. B
        // is linked again just before the end so that both are in the list at that moment.
        NfTimeHeap heap;
        a.SetTimeHeap(&heap);
        b.SetTimeHeap(&heap);
        EXPECT_EQ(heap.GetFirst(), &b);
        EXPECT_EQ(heap.GetNext(&b), &a);
        b.SetTimeHeap(nullptr);
        EXPECT_EQ(heap.GetFirst(), &a);
        b.SetTimeHeap(&heap);
    }
    EXPECT_EQ(a.GetTimeHeap(), nullptr);
    EXPECT_EQ(b.GetTimeHeap(), nullptr);
}

namespace {

// One run of a clock: the ticks are absolute times, sent in order to a fresh framework whose clock
// starts at 0, and expected is the journal they must leave.
struct ClockCase {
    const char* name;
    std::vector<int64_t> ticks;
    Journal expected;
};

} // namespace

TEST(VoClocks, TheRealTimeClockSimulatesStepsBelow5000ms)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const ClockCase cases[] = {
        {"steps", {100, 4099}, {"rt:100", "rt:3999"}},
        {"longest accepted step", {4999}, {"rt:4999"}},
        {"a step of 5000 is caught up later", {5000, 5016}, {"rt:5016"}},
        {"time going back is a step of 0", {300, 200, 250}, {"rt:300", "rt:0", "rt:50"}},
    };
    for (const ClockCase& c : cases) {
        TestMain main;
        Journal j;
        Ticker t(main.GetRealTimeHeap(), "rt", &j);
        for (int64_t ms : c.ticks) {
            NfEventInt64 tick(0xFF000000u, EVENT_TIME_SET);
            tick.SetValue(ms);
            tick.Process(&main);
        }
        EXPECT_EQ(j, c.expected) << c.name;
    }
}

TEST(VoClocks, TheGameClockSimulatesStepsBelow699ms)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const ClockCase cases[] = {
        {"longest accepted step", {698}, {"game:698"}},
        {"a step of 699 is not simulated", {699}, {}},
        {"caught up at the next accepted step", {699, 716}, {"game:716"}},
        {"time going back is a step of 0", {300, 100}, {"game:300", "game:0"}},
    };
    for (const ClockCase& c : cases) {
        TestMain main;
        NfEngine* engine = main.MakeEngine();
        Journal j;
        Ticker t(engine->GetTimeHeap(), "game", &j);
        for (int64_t ms : c.ticks) {
            NfEventInt64 tick(0xFC000000u, EVENT_TIME_SET);
            tick.SetValue(ms);
            tick.Process(&main);
        }
        EXPECT_EQ(j, c.expected) << c.name;
        // The tick count follows the last tick even when nothing was simulated, as after 699, and
        // it also goes back, from 300 to 100.
        EXPECT_EQ(engine->GetTickCount(), c.ticks.back()) << c.name << ": the game time moves on";
    }
}

TEST(VoClocks, ResetForceAndAdvanceSetTheClocks)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    TestMain main;
    NfEngine* engine = main.MakeEngine();
    Journal j;
    Ticker real(main.GetRealTimeHeap(), "rt", &j);
    Ticker game(engine->GetTimeHeap(), "game", &j);
    for (unsigned target : {0xFF000000u, 0xFC000000u}) {
        NfEventInt64 force(target, EVENT_TIME_FORCE);
        force.SetValue(10000);
        // Forcing the time refreshes nobody and carries the linked objects along, so the advance
        // that follows gives each ticker just 40 and not 10040.
        force.Process(&main);
        NfEventInt64 advance(target, EVENT_TIME_ADVANCE);
        advance.SetValue(40);
        advance.Process(&main);
    }
    EXPECT_EQ(j, (Journal{"rt:40", "game:40"}));
    EXPECT_EQ(engine->GetTickCount(), 10040);
    NfEvent reset(0xFC000000u, EVENT_TIME_RESET);
    reset.Process(&main);
    EXPECT_EQ(engine->GetTickCount(), 0);
    // The reset takes the linked objects back to 0 as well; a last refresh left at 10040 would lie
    // in the future of the clock.
    EXPECT_EQ(game.GetLastRefresh(), 0);
    // A time event too short to hold its time is ignored.
    NfEvent bare(0xFC000000u, EVENT_TIME_SET);
    bare.Process(&main);
    EXPECT_EQ(engine->GetTickCount(), 0);
}

namespace {

// Drawing appends the name to a shared string, so the string spells out the drawing order. The
// digit in each name is the layer the test links the object to. The name is kept as a bare
// pointer, which is fine for string literals.
class Drawn : public NfRenderObject {
public:
    Drawn(const char* name, std::string* out) : m_name(name), m_out(out) {}
    ~Drawn() override = default;
    void Render(GtScreen*) override { *m_out += m_name; }

private:
    const char* m_name;
    std::string* m_out;
};

class NoScreen : public GtScreen {
public:
    NoScreen() = default;
};

} // namespace

TEST(VoRenderHeap, LayersKeepAscendingOrderAndLinkOrderWithin)
{
    NfRenderHeap heap;
    std::string out;
    Drawn a("a0", &out), b("b2", &out), c("c1", &out), d("d1", &out);
    heap.Link(&a, 0);
    // Layer 2 is linked before layer 1, so plain link order would give a0b2c1d1. C and d share a
    // layer and keep the order in which they were linked.
    heap.Link(&b, 2);
    heap.Link(&c, 1);
    heap.Link(&d, 1);
    NoScreen screen;
    heap.Render(&screen);
    EXPECT_EQ(out, "a0c1d1b2");
    out.clear();
    heap.Render(&screen, 1);
    EXPECT_EQ(out, "c1d1");
    out.clear();
    // Without a screen nothing is drawn, with or without a layer given.
    heap.Render(nullptr);
    heap.Render(nullptr, 1);
    EXPECT_EQ(out, "");
    heap.Unlink(&c);
    // A second unlink of the same object has no effect, and the rest of the list stays intact.
    heap.Unlink(&c);
    heap.Render(&screen);
    EXPECT_EQ(out, "a0d1b2");
    EXPECT_EQ(c.GetRenderHeap(), nullptr);
    EXPECT_EQ(d.GetLayer(), 1);
}

TEST(VoRenderHeap, ObjectsLeaveTheListWhenDestroyedAndOutliveIt)
{
    std::string out;
    Drawn outlives("x", &out);
    {
        NfRenderHeap heap;
        heap.Link(&outlives, 2);
        {
            // The object is destroyed while still linked. Its destructor has to take it out of the
            // list, or the render below would follow a dangling pointer.
            Drawn shortLived("y", &out);
            heap.Link(&shortLived, 0);
        }
        NoScreen screen;
        heap.Render(&screen);
        EXPECT_EQ(out, "x");
    }
    EXPECT_EQ(outlives.GetRenderHeap(), nullptr);
}

namespace {
// A count replaces the journal here because the test makes a million refreshes.
class Counter : public NfTimeDependant {
public:
    Counter(NfTimeHeap* heap, int64_t fixed) : NfTimeDependant(heap)
    {
        fixedStep = true;
        step = fixed;
    }
    void Refresh(int64_t) override { ++count; }
    long count = 0;
};
} // namespace

TEST(VoTimeHeap, AClockThatJumpsByYearsDropsTheMissedSteps)
{
    LogCapture log;
    NfTimeHeap heap;
    Counter a(&heap, 1);
    Counter b(&heap, 7);
    // A step of 1 would need 2 to the power of 40 refreshes to catch up. The walk stops after
    // 1000000, counted over both objects together, drops the rest and logs a single line.
    heap.RefreshDependants(int64_t(1) << 40);
    EXPECT_EQ(a.count + b.count, 1000000) << "bounded, not for ever";
    EXPECT_EQ(log.Lines().size(), 1u);
    // Both are due again within one step from now on.
    const int64_t now = int64_t(1) << 40;
    EXPECT_GT(a.GetLastRefresh(), now - 1 - 1);
    EXPECT_GT(b.GetLastRefresh(), now - 7 - 1);
    heap.RefreshDependants(now + 7);
    // A was last refreshed at now - 1 or later, so up to now + 7 it takes at most 8 steps. B
    // stands at now - 7 or later and takes at most 2 steps of 7. That makes the 10 allowed here.
    EXPECT_LE(a.count + b.count, 1000000 + 8 + 1 + 1);
    // Times at the ends of the range neither overflow nor hang.
    NfTimeHeap extremes;
    Counter c(&extremes, 10);
    extremes.SetCurrentTime(INT64_MIN);
    // The distance between the two times does not fit into 64 signed bits. Nothing is expected of
    // the counter; the calls just have to return.
    extremes.RefreshDependants(INT64_MAX);
    extremes.SetCurrentTime(INT64_MAX);
    extremes.RefreshDependants(INT64_MIN);
}

TEST(VoClocks, TimeEventsFromOutsideNeverOverflow)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    TestMain main;
    main.MakeEngine();
    for (unsigned target : {0xFF000000u, 0xFC000000u})
        for (NFEVENT code : {EVENT_TIME_SET, EVENT_TIME_ADVANCE, EVENT_TIME_FORCE, EVENT_TIME_SET, EVENT_TIME_ADVANCE})
            for (int64_t v : {INT64_MAX, INT64_MIN, int64_t(-1), INT64_MAX}) {
                NfEventInt64 e(target, code);
                e.SetValue(v);
                e.Process(&main);
            }
}
