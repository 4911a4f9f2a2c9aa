// The task queue of a computer pilot: the records, merging, ageing and
// selection.
#include "voengine/core/event/NfEvent.h"
#include "voengine/objects/ai/NfEventRoutePoint.h"
#include "voengine/objects/ai/VoAItaskScheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A byte becomes two digits, so a field at byte n starts at character 2n of the result. The substr
// calls in GoldenBytes count in these characters.
std::string EventHex(const NfEvent& e)
{
    std::string s;
    char b[4];
    for (int i = 0; i < e.GetSize(); ++i) {
        std::snprintf(b, sizeof b, "%02x", e.GetData()[i]);
        s += b;
    }
    return s;
}

// The default priority and times equal those the record is built with, as the golden bytes show.
// Tests that pass only a uid therefore get tasks that tie on priority and, by default, may be
// discarded when interrupted.
VoAItaskEventInteger Attack(uint32_t uid, float priority = 1.0f, int64_t inactive = 10000, int64_t active = 10000)
{
    VoAItaskEventInteger e(0x01000005u, AIEVENT_ATTACK_ACTOR);
    e.SetUID(uid);
    e.SetPriority(priority);
    e.SetInactiveTime(inactive);
    e.SetActiveTime(active);
    return e;
}

VoAItaskEventCoord3d Goto(const EkCoord3d& p, int room, float priority = 1.0f)
{
    VoAItaskEventCoord3d e(0x01000005u, AIEVENT_GOTO_POSITION);
    e.SetPosition(p);
    e.SetRoomId(room);
    e.SetPriority(priority);
    return e;
}

// The task must hold an attack record: the cast does not look at the event's type, and a go-to
// record has its position where the uid would be.
uint32_t UidOf(const VoAItask* t) { return static_cast<const VoAItaskEventInteger*>(t->GetEvent())->GetUID(); }

} // namespace

TEST(VoAItaskRecords, GoldenBytes)
{
    // The fields common to tasks fill bytes 0 to 55, so the uid starts at byte 56 and the record
    // ends at 64, which is 40 in hex. Numbers are stored low byte first: 10000 is 0x2710 and
    // appears as 1027.
    VoAItaskEventInteger attack(0x01000005u, AIEVENT_ATTACK_ACTOR);
    attack.SetUID(0x02000007u);
    EXPECT_EQ(EventHex(attack), "40000000"           // length 64
                           "01"                 // reliable
                           "01001001"           // EVENT_AI + 1
                           "00000000"           // sender
                           "05000001"           // target
                           "00000000000000"     // reserved
                           "0000803f"           // priority 1.0
                           "00000000"           // reserved
                           "1027000000000000"   // inactive 10000 ms
                           "1027000000000000"   // active 10000 ms
                           "0101"               // both discard flags
                           "000000000000"       // reserved
                           "07000002"           // uid
                           "00000000");
    // The position and room add 16 bytes to the common 56, giving 72, or 48 in hex. Character 80
    // is byte 40, the active time, and 999001 is 0xf3e59; character 112 is byte 56, where the
    // position begins.
    VoAItaskEventCoord3d go(0x01000005u, AIEVENT_GOTO_POSITION);
    go.SetPosition(EkCoord3d(1.0f, -2.0f, 0.5f));
    go.SetRoomId(3);
    go.SetActiveTime(999001);
    EXPECT_EQ(EventHex(go).substr(0, 10), "4800000001");
    EXPECT_EQ(EventHex(go).substr(80, 16), "593e0f0000000000") << "active time";
    EXPECT_EQ(EventHex(go).substr(112), "0000803f000000c00000003f03000000");
    VoAItaskEvent bare(0x01000005u, AIEVENT_FOLLOW_ROUTE);
    EXPECT_EQ(bare.GetSize(), 56);

    // This record is not a task and has a shorter header: its index starts at byte 20, the
    // position follows at 24, and the length is 36, or 24 in hex. The index is signed, so -2
    // appears as feffffff.
    NfEventRoutePoint point(0x01000005u);
    point.SetIndex(-2);
    point.SetPosition(EkCoord3d(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(EventHex(point), "24000000" "01" "d0000000" "00000000" "05000001" "000000" "feffffff"
                          "0000803f" "00000040" "00004040");
}

TEST(VoAItaskRecords, RequestsMustBeExactAndFinite)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        // Storing the records as plain NfEvent drops their C++ class, so the scheduler has to
        // judge them by their contents, such as type and length.
        NfEvent event;
        bool accepted;
    };
    std::vector<Case> cases;
    cases.push_back({"attack", Attack(9), true});
    cases.push_back({"go to", Goto(EkCoord3d(1, 2, 3), 1), true});
    cases.push_back({"route", VoAItaskEventBoolean(1u, AIEVENT_FOLLOW_ROUTE), true});
    cases.push_back({"bare task header", VoAItaskEvent(1u, AIEVENT_ATTACK_ACTOR), false});
    // The length must match the type exactly. A go-to needs 72 bytes and gets 64 here; the next
    // case is an attack that is too long, 72 bytes instead of 64.
    cases.push_back({"go to of attack length", VoAItaskEventInteger(1u, AIEVENT_GOTO_POSITION), false});
    cases.push_back({"attack of go-to length", VoAItaskEventCoord3d(1u, AIEVENT_ATTACK_ACTOR), false});
    cases.push_back({"infinite priority", Attack(9, inf), false});
    cases.push_back({"NaN position", Goto(EkCoord3d(nan, 0, 0), 1), false});
    cases.push_back({"infinite position", Goto(EkCoord3d(0, 0, -inf), 1), false});
    // This is just below the largest float, so a position is refused for not being finite, not for
    // being large.
    cases.push_back({"largest finite position", Goto(EkCoord3d(3.4e38f, 0, 0), 1), true});
    cases.push_back({"not a task", NfEvent(1u, EVENT_AI_DROP_TASKS), false});
    for (Case& c : cases) {
        VoAItaskScheduler s(nullptr);
        s.EnqueueTask(&c.event);
        EXPECT_EQ(s.GetCount(), c.accepted ? 1 : 0) << c.what;
    }
    VoAItaskScheduler s(nullptr);
    s.EnqueueTask(nullptr);
    EXPECT_EQ(s.GetCount(), 0);
}

TEST(VoAItaskScheduler, RepeatedRequestsMerge)
{
    struct Case {
        const char* what;
        NfEvent first;
        NfEvent second;
        int tasks;
    };
    // The go-to cases rule out comparing places by a shortcut. (1, 2, 3) and (3, 2, 1) both have
    // the squared distance 14, and 1.2 squared is 1.44, whose whole part equals that of 1. 3e19
    // squared is 9e38, beyond the range of a float. None of these pairs may merge.
    std::vector<Case> cases = {
        {"same uid", Attack(9), Attack(9), 1},
        {"other uid", Attack(9), Attack(10), 2},
        {"uid 0 is nobody", Attack(0), Attack(0), 2},
        {"same place, same room", Goto(EkCoord3d(1, 2, 3), 4), Goto(EkCoord3d(1, 2, 3), 4), 1},
        {"same distance from the origin", Goto(EkCoord3d(1, 2, 3), 4), Goto(EkCoord3d(3, 2, 1), 4), 2},
        {"same whole squared distance", Goto(EkCoord3d(1, 0, 0), 4), Goto(EkCoord3d(1.2f, 0, 0), 4), 2},
        {"same place, other room", Goto(EkCoord3d(1, 2, 3), 4), Goto(EkCoord3d(1, 2, 3), 5), 2},
        {"far away, same whole value", Goto(EkCoord3d(3e19f, 0, 0), 4), Goto(EkCoord3d(0, 3e19f, 0), 4), 2},
        {"route and route", VoAItaskEventBoolean(1u, AIEVENT_FOLLOW_ROUTE),
         VoAItaskEventBoolean(1u, AIEVENT_FOLLOW_ROUTE), 1},
        {"attack and route", Attack(1), VoAItaskEventBoolean(1u, AIEVENT_FOLLOW_ROUTE), 2},
    };
    for (Case& c : cases) {
        VoAItaskScheduler s(nullptr);
        s.EnqueueTask(&c.first);
        s.EnqueueTask(&c.second);
        EXPECT_EQ(s.GetCount(), c.tasks) << c.what;
    }
}

TEST(VoAItaskScheduler, AMergeKeepsTheHigherPriorityTheLongerTimesAndSetFlags)
{
    VoAItaskScheduler s(nullptr);
    // Neither request wins as a whole: the first has the higher priority and longer active time,
    // the second the longer inactive time. A merge must therefore choose field by field and end
    // with 2.0, 8000 and 20000.
    VoAItaskEventInteger a = Attack(9, 2.0f, 5000, 20000);
    a.SetDiscardInterrupted(false);
    a.SetDiscardCompleted(false);
    s.EnqueueTask(&a);
    VoAItaskEventInteger b = Attack(9, 1.0f, 8000, 3000);
    b.SetDiscardInterrupted(true);
    b.SetDiscardCompleted(false);
    s.EnqueueTask(&b);
    ASSERT_EQ(s.GetCount(), 1);
    const VoAItaskEvent* kept = s.GetFirst()->GetEvent();
    EXPECT_FLOAT_EQ(kept->GetPriority(), 2.0f);
    EXPECT_EQ(kept->GetInactiveTime(), 8000);
    EXPECT_EQ(kept->GetActiveTime(), 20000);
    EXPECT_TRUE(kept->GetDiscardInterrupted());
    EXPECT_FALSE(kept->GetDiscardCompleted());
    EXPECT_EQ(kept->GetTarget(), 0u) << "the private copy has no target";

    // The same record is changed and queued again. This works because the queue holds its own
    // copy, so the second call is a real merge and not a change made through the pointer.
    VoAItaskEventBoolean loop(1u, AIEVENT_FOLLOW_ROUTE);
    loop.SetFlag(false);
    s.EnqueueTask(&loop);
    loop.SetFlag(true);
    s.EnqueueTask(&loop);
    EXPECT_TRUE(static_cast<VoAItaskEventBoolean*>(s.GetFirst()->GetEvent())->GetFlag()) << "the newer flag";
}

TEST(VoAItaskScheduler, HigherPriorityWinsAndTiesGoToTheOlder)
{
    VoAItaskScheduler s(nullptr);
    VoAItaskEventInteger a = Attack(1), b = Attack(2), c = Attack(3, 1.5f);
    s.EnqueueTask(&a);
    s.EnqueueTask(&b);
    // Refresh both ages the tasks and selects one, and "changed" tells whether the selection
    // differs from the last call. Uids 1 and 2 tie at priority 1.0, so the one queued first is
    // taken.
    VoAItaskScheduler::Selection sel = s.Refresh(100);
    ASSERT_TRUE(sel.changed);
    EXPECT_EQ(UidOf(sel.task), 1u);
    EXPECT_FALSE(s.Refresh(100).changed) << "nothing changed";
    s.EnqueueTask(&c);
    sel = s.Refresh(100);
    ASSERT_TRUE(sel.changed);
    EXPECT_EQ(UidOf(sel.task), 3u);
    // The interrupted task could be discarded: it is gone.
    EXPECT_EQ(s.GetCount(), 2);
}

TEST(VoAItaskScheduler, AnInterruptedTaskThatMayNotBeDiscardedComesBack)
{
    VoAItaskScheduler s(nullptr);
    VoAItaskEventInteger keep = Attack(1, 1.0f, 20000, 20000);
    // This flag is what separates this test from the one above: without it the task would be
    // dropped when the urgent one takes over, and the count would be 1.
    keep.SetDiscardInterrupted(false);
    s.EnqueueTask(&keep);
    EXPECT_EQ(UidOf(s.Refresh(100).task), 1u);
    VoAItaskEventInteger urgent = Attack(2, 5.0f, 10000, 1000);
    s.EnqueueTask(&urgent);
    // The 100 ms passed here are not charged to the task this call selects. Otherwise 900 ms would
    // be left and the refresh of 999 below would already end it.
    EXPECT_EQ(UidOf(s.Refresh(100).task), 2u);
    EXPECT_EQ(s.GetCount(), 2);
    // The urgent one runs for 1000 ms; the kept one waits on its inactive
    // time meanwhile.
    VoAItaskScheduler::Selection sel = s.Refresh(999);
    EXPECT_FALSE(sel.changed);
    sel = s.Refresh(1);
    ASSERT_TRUE(sel.changed);
    EXPECT_EQ(UidOf(sel.task), 1u);
    EXPECT_EQ(s.GetCount(), 1);
}

TEST(VoAItaskScheduler, LifeTimesRunOutUpTo999000MsAndNeverAbove)
{
    struct Case {
        int64_t inactive;
        int64_t elapsed;
        bool left;
    };
    // A task is gone once the elapsed time reaches its life time: 1000 survives 999 but not 1000.
    // From 999001 up, time is not counted down at all, so even 1000000000 ms leave it waiting.
    // Zero and negative times end at the first step, and the smallest int64 must do so too,
    // although subtracting from it would overflow.
    const Case cases[] = {
        {1000, 999, true},        {1000, 1000, false},         {999000, 998999, true},
        {999000, 999000, false},  {999001, 1000000000, true},  {0, 1, false},
        {-5, 1, false},           {std::numeric_limits<int64_t>::min(), 1000, false},
        {std::numeric_limits<int64_t>::max(), 1000000000, true},
    };
    for (const Case& c : cases) {
        VoAItaskScheduler s(nullptr);
        // Its inactive time of 1 does not matter once it is current. Refresh(0) makes it so
        // without ageing anything, and must come before the waiting task is queued.
        VoAItaskEventInteger busy = Attack(1, 9.0f, 1, 2000000000); // keeps the other waiting
        VoAItaskEventInteger waiting = Attack(2, 1.0f, c.inactive, 10);
        s.EnqueueTask(&busy);
        s.Refresh(0);
        s.EnqueueTask(&waiting);
        // A huge elapsed time would end the busy one too; age in steps that
        // it survives (its active time never runs out) and the waiting one
        // sums up.
        s.Refresh(c.elapsed);
        EXPECT_EQ(s.GetCount(), c.left ? 2 : 1) << c.inactive << " ms after " << c.elapsed;
    }
}

TEST(VoAItaskScheduler, ClearEmptiesTheQueueAtTheNextRefresh)
{
    VoAItaskScheduler s(nullptr);
    // The times of the second task are above 999000, so it cannot run out by itself; its removal
    // below can only come from Clear.
    VoAItaskEventInteger a = Attack(1), b = Attack(2, 1.0f, 2000000, 2000000);
    s.EnqueueTask(&a);
    s.EnqueueTask(&b);
    EXPECT_NE(s.Refresh(10).task, nullptr);
    // Clear takes effect in two steps: the tasks stay counted until the next Refresh, which
    // removes them and reports the change to no task once.
    s.Clear();
    EXPECT_EQ(s.GetCount(), 2);
    const VoAItaskScheduler::Selection sel = s.Refresh(1);
    EXPECT_TRUE(sel.changed);
    EXPECT_EQ(sel.task, nullptr);
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_FALSE(s.Refresh(1).changed) << "idle stays idle";
}

TEST(VoAItaskScheduler, TaskCompletedEndsOnlyTheCurrentTask)
{
    VoAItaskScheduler s(nullptr);
    s.TaskCompleted(); // nothing current: nothing happens
    VoAItaskEventInteger a = Attack(1), b = Attack(2, 3.0f);
    s.EnqueueTask(&a);
    s.EnqueueTask(&b);
    EXPECT_EQ(UidOf(s.Refresh(1).task), 2u);
    // TaskCompleted acts on the task that Refresh last selected, so a Refresh has to come before
    // it. The lower-priority task was waiting, never interrupted, and is still there to be
    // selected.
    s.TaskCompleted();
    const VoAItaskScheduler::Selection sel = s.Refresh(1);
    ASSERT_TRUE(sel.changed);
    EXPECT_EQ(UidOf(sel.task), 1u);
}

TEST(VoAItaskScheduler, TheQueueIsCapped)
{
    VoAItaskScheduler s(nullptr);
    // The uids must differ and start at 1: equal ones would merge and leave the queue short, and 0
    // stands for nobody.
    for (uint32_t uid = 1; uid <= VoAItaskScheduler::kMaxTasks; ++uid) {
        VoAItaskEventInteger a = Attack(uid);
        s.EnqueueTask(&a);
    }
    EXPECT_EQ(s.GetCount(), VoAItaskScheduler::kMaxTasks) << "the last one accepted";
    // The uid has to lie outside the range queued above, or the request would merge and the
    // unchanged count would prove nothing.
    VoAItaskEventInteger extra = Attack(1000);
    s.EnqueueTask(&extra);
    EXPECT_EQ(s.GetCount(), VoAItaskScheduler::kMaxTasks) << "the first one refused";
    // The count cannot show a merge in a full queue, so the priority does: raised to 7, uid 5 is
    // selected, whereas with all at 1.0 the oldest, uid 1, would be.
    VoAItaskEventInteger repeat = Attack(5, 7.0f);
    s.EnqueueTask(&repeat);
    EXPECT_EQ(UidOf(s.Refresh(1).task), 5u) << "a repeat still merges into a full queue";
}
