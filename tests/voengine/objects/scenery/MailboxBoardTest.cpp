// The mailbox and the ironing board: their timelines at several refresh
// rates, which shots set them off, the flag that rises after an early
// close, and the records a joining player applies.
#include "SceneryKit.h"
#include "voengine/objects/scenery/placed/IaIroningboard.h"
#include "voengine/objects/scenery/placed/IaIroningboardStateEvent.h"
#include "voengine/objects/scenery/placed/IaMailbox.h"
#include "voengine/objects/scenery/placed/IaMailboxStateEvent.h"

#include <cmath>

using scenerytest::Ins3;

namespace {

constexpr float kPi = 3.1415927f;

class MailboxTest : public scenerytest::House {
protected:
    // The null has to exist under the instance's name before Make, because binding looks it up. A
    // test that makes several mailboxes in one house gives each its own name.
    IaMailbox* MakeBox(const char* name = "mailbox1")
    {
        EkNull* n = AddNull(name, Ins3("IaMailbox", "90"));
        AddChild(n, "hatch");
        AddChild(n, "flag");
        return Make<IaMailbox>("IaMailbox", name);
    }
};

class BoardTest : public scenerytest::House {
protected:
    IaIroningboard* MakeBoard(const char* name = "board1")
    {
        EkNull* n = AddNull(name, Ins3("IaIroningboard", "90"));
        AddChild(n, "board");
        AddChild(n, "support");
        return Make<IaIroningboard>("IaIroningboard", name);
    }
};

// When each event of a run first happened, in seconds after the hit.
struct Timeline {
    // -1 stands for "not seen yet": each time is written only while it is negative, so the first
    // occurrence stays.
    float flagDown = -1, lidPastPi = -1, closing = -1, flagRising = -1, flagUp = -1, lidClosed = -1;
    float widest = 0;
};

} // namespace

TEST_F(MailboxTest, TheTimelineHoldsAtTenToFiftyMilliseconds)
{
    int made = 0;
    for (int64_t ms : {10, 20, 33, 50}) {
        const std::string name = "box" + std::to_string(++made);
        IaMailbox* box = MakeBox(name.c_str());
        ASSERT_TRUE(box && box->IsBound());
        // The mission is shared by all the boxes of this loop and its counts keep growing, so the
        // opening is recognised by a rise above this starting count.
        const int toldBefore = mission->Count(EVENT_IA_OPEN);
        box->OnShot(Shot("hatch_1"));
        ASSERT_TRUE(box->IsSwinging());
        Timeline t;
        // 16 s leaves room after the last expected event at 13.14 s, even at 33 ms, where the last
        // tick falls at 15.972 s.
        for (int64_t now = ms; now <= 16000; now += ms) {
            // Read before the tick so that the end of the rise shows as a change from true to
            // false. Testing only for "not raising" would record a time on the first tick, long
            // before the flag starts up.
            const bool wasRaising = box->IsFlagRaising();
            Tick(box, ms);
            const float s = float(now) * 0.001f;
            t.widest = std::max(t.widest, box->GetLidAngle());
            // Both conditions are needed: the lowering must be over and the angle must have
            // reached the lowered position, which rules out a flag that merely stands still at
            // rest.
            if (t.flagDown < 0 && !box->IsFlagLowering() && box->GetFlagAngle() <= box->GetFlagLowered())
                t.flagDown = s;
            if (t.lidPastPi < 0 && mission->Count(EVENT_IA_OPEN) > toldBefore)
                t.lidPastPi = s;
            if (t.closing < 0 && box->IsClosing())
                t.closing = s;
            if (t.flagRising < 0 && box->IsFlagRaising())
                t.flagRising = s;
            if (t.flagUp < 0 && wasRaising && !box->IsFlagRaising())
                t.flagUp = s;
            // Counts only a closed lid that follows the start of closing, not a closed state from
            // before.
            if (t.lidClosed < 0 && t.closing > 0 && box->IsClosed())
                t.lidClosed = s;
        }
        // An event is noticed at the end of the tick it falls in, so up to one tick late. The
        // tolerance is therefore 0.06 s at 10 ms and 0.10 s at 50 ms.
        const float tol = float(ms) * 0.001f + 0.05f;
        EXPECT_NEAR(t.flagDown, 1.05f, tol) << ms;
        EXPECT_NEAR(t.lidPastPi, 1.75f, tol + 0.05f) << ms;
        // An angle, not a time, so its tolerance does not grow with the tick. 4.22 radians is
        // about 242 degrees, well past pi.
        EXPECT_NEAR(t.widest, 4.22f, 0.05f) << ms;
        EXPECT_NEAR(t.closing, 10.0f, tol) << ms;
        EXPECT_NEAR(t.flagRising, 11.5f, tol) << ms;
        EXPECT_NEAR(t.flagUp, 12.55f, tol) << ms;
        EXPECT_NEAR(t.lidClosed, 13.14f, tol + 0.05f) << ms;
        EXPECT_FLOAT_EQ(box->GetFlagAngle(), box->GetFlagRest()) << ms;
    }
}

TEST_F(MailboxTest, OnlyTheLidsObjectsSetItOff)
{
    struct Case {
        const char* hit;
        bool setsOff;
    };
    // The name must match exactly, including case: neither the node's own name "hatch" nor the
    // longer "hatch_12" is enough. Each case gets a fresh box, so a lid already swinging cannot
    // hide a refused shot.
    const Case cases[] = {{"hatch_1", true}, {"hatch_2", true}, {"Hatch_1", false}, {"box", false},
                          {"", false},       {"hatch", false},  {"hatch_12", false}};
    int made = 0;
    for (const Case& c : cases) {
        const std::string name = "box" + std::to_string(++made);
        IaMailbox* box = MakeBox(name.c_str());
        ASSERT_TRUE(box);
        box->OnShot(Shot(c.hit));
        EXPECT_EQ(box->IsSwinging(), c.setsOff) << c.hit;
    }
    EXPECT_EQ(mission->Count(EVENT_IA_DOWN), 2);
}

TEST_F(MailboxTest, ALidThatClosesEarlyStillRaisesTheFlag)
{
    IaMailbox* box = MakeBox();
    ASSERT_TRUE(box);
    IaMailboxStateEvent r(box->GetUID());
    r.SetSerial(0);
    r.SetLidAngle(0.5f);
    r.SetFlagAngle(box->GetFlagLowered());
    // The timeline has closing start at 10 s and the flag rise at 11.5 s. At 9.99 s with the lid
    // open by only 0.5, the lid is shut before the flag's turn comes.
    r.SetTimer(9.99f);
    r.SetFlags(false, false, true, false, true, false);
    r.Process(main.get());
    EXPECT_TRUE(box->IsSwinging()) << "a record is applied";
    EXPECT_FLOAT_EQ(box->GetFlagAngle(), box->GetFlagLowered());
    // 300 ticks of 20 ms are 6 s, which takes the timer to about 16 s, past the 12.55 s at which
    // the flag is normally up.
    for (int i = 0; i < 300; ++i)
        Tick(box, 20);
    EXPECT_TRUE(box->IsClosed());
    EXPECT_FLOAT_EQ(box->GetFlagAngle(), box->GetFlagRest()) << "the flag is up again";
}

TEST_F(MailboxTest, ShotsWhileTheLidMovesAreIgnored)
{
    IaMailbox* box = MakeBox();
    ASSERT_TRUE(box);
    box->OnShot(Shot("hatch_2"));
    // 600 ticks of 20 ms are 12 s, between the start of closing at 10 s and the closed lid at
    // 13.14 s.
    Tick(box, 20, 600);
    EXPECT_TRUE(box->IsClosing());
    box->OnShot(Shot("hatch_2"));
    EXPECT_TRUE(box->IsClosing());
    EXPECT_EQ(mission->Count(EVENT_IA_DOWN), 1);
    // Answering two requests moves this peer's serial on, so the record with serial 1 below comes
    // too late and its lid angle is dropped.
    Send(box, EVENT_STATE_REQ);
    Send(box, EVENT_STATE_REQ);
    IaMailboxStateEvent late(box->GetUID());
    late.SetSerial(1);
    late.SetLidAngle(3.0f);
    late.Process(main.get());
    EXPECT_NE(box->GetLidAngle(), 3.0f) << "older than the serials this peer sent";
}

TEST_F(BoardTest, TheBoardTipsThudsOnceRestsAndRightsItself)
{
    for (int64_t ms : {10, 20, 50}) {
        const std::string name = "board" + std::to_string(ms);
        IaIroningboard* board = MakeBoard(name.c_str());
        ASSERT_TRUE(board && board->IsBound());
        // The parameter "90" is in degrees and the angle in radians, hence pi / 2.
        EXPECT_NEAR(board->GetFallenAngle(), kPi / 2.0f, 1e-5f);
        board->OnShot(Shot());
        ASSERT_TRUE(board->IsFalling());
        float thud = -1.0f, rising = -1.0f, atRest = -1.0f;
        // Stops as soon as the board is at rest again, so that the shot after the loop meets a
        // resting board.
        for (int64_t now = ms; now <= 17000 && atRest < 0; now += ms) {
            Tick(board, ms);
            const float s = float(now) * 0.001f;
            if (thud < 0 && board->IsThudPlayed())
                thud = s;
            if (rising < 0 && board->IsRising())
                rising = s;
            if (rising > 0 && board->IsAtRest())
                atRest = s;
            // The exact comparison works because 10, 20 and 50 all divide 9000; a rate such as 33
            // ms would step over it and skip the check. At 9 s the board has landed and not begun
            // to rise.
            if (now == 9000) {
                EXPECT_FLOAT_EQ(board->GetAngle(), board->GetFallenAngle()) << ms;
            }
        }
        const float tol = float(ms) * 0.001f + 0.05f;
        EXPECT_NEAR(thud, 1.93f, tol) << ms;
        EXPECT_NEAR(rising, 10.0f, tol) << ms;
        EXPECT_NEAR(atRest, 15.24f, tol + 0.03f) << ms;
        board->OnShot(Shot());
        EXPECT_TRUE(board->IsFalling()) << "a shot at rest sets it off again";
    }
}

TEST_F(BoardTest, ShotsWhileItMovesAreIgnoredAndRecordsApplied)
{
    IaIroningboard* board = MakeBoard();
    ASSERT_TRUE(board);
    board->OnShot(Shot());
    // Only 0.2 s into a fall that takes about 1.93 s, so the second shot meets a moving board.
    Tick(board, 20, 10);
    board->OnShot(Shot());
    EXPECT_EQ(mission->Count(EVENT_IA_DOWN), 1);
    IaIroningboardStateEvent r(board->GetUID());
    r.SetSerial(0);
    r.SetAngle(0.7f);
    r.SetFlags(false, true, true, false);
    r.Process(main.get());
    // The record replaces the angle and turns the fall into a rise at once, although the board was
    // moving.
    EXPECT_FLOAT_EQ(board->GetAngle(), 0.7f);
    EXPECT_TRUE(board->IsRising());
}
