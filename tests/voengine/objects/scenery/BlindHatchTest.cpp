// Blinds (motion per second, reopening after four seconds, locks only at
// rest, records with a serial) and the hatch (damped swing, sliding
// pieces, pushes, one opening).
#include "SceneryKit.h"
#include "voengine/core/event/NfEventImpulse.h"
#include "voengine/objects/scenery/placed/IaBlind.h"
#include "voengine/objects/scenery/placed/IaBlindStateEvent.h"
#include "voengine/objects/scenery/placed/IaHatch.h"
#include "voengine/objects/scenery/placed/IaHatchStateEvent.h"

#include <cmath>

using scenerytest::Ins3;

namespace {

// The shade of a blind made here starts at height 1. The shade and roll fields point to the parts
// of the blind made last.
class BlindTest : public scenerytest::House {
protected:
    // The parameter is the rise: "2" takes the shade from 1 up to 3.
    IaBlind* MakeBlind(const char* parameter = "2", const char* name = "blind1")
    {
        EkNull* n = AddNull(name, Ins3("IaBlind", parameter));
        shade = AddChild(n, "shade", EkCoord3d(0, 1, 0));
        roll = AddChild(n, "roll");
        return Make<IaBlind>("IaBlind", name);
    }
    // Refreshes of ms until the blind stops; the seconds it took.
    float Run(IaBlind* blind, int64_t ms)
    {
        int n = 0;
        // The limit ends the loop should a blind never stop. A blind already at rest gives 0
        // seconds.
        while ((blind->IsOpening() || blind->IsClosing()) && n < 100000) {
            Tick(blind, ms);
            ++n;
        }
        return float(n * ms) * 0.001f;
    }
    EkNamedSrtNode* shade = nullptr;
    EkNamedSrtNode* roll = nullptr;
};

class HatchTest : public scenerytest::House {
protected:
    // The pieces start at z = 2, and the parameter is how far they slide: with "1" they end at z =
    // 1.
    IaHatch* MakeHatch(const char* parameter = "1")
    {
        EkNull* n = AddNull("hatch1", Ins3("IaHatch", parameter));
        for (const char* p : {"piece0", "piece1", "piece2"})
            AddChild(n, p, EkCoord3d(0, 0, 2));
        return Make<IaHatch>("IaHatch", "hatch1");
    }
};

} // namespace

TEST_F(BlindTest, TheShadeAcceleratesAlikeAtEveryRefreshRate)
{
    // Fifty-millisecond refreshes: the speed grows by 0.05 per second each
    // refresh, and after n refreshes the shade has risen
    // 0.05 x 0.05 x n(n+1)/2.
    IaBlind* blind = MakeBlind();
    ASSERT_TRUE(blind && blind->IsBound());
    EXPECT_FLOAT_EQ(blind->GetOpenHeight(), 3.0f);
    Send(blind, EVENT_IA_OPEN);
    for (int n = 1; n <= 10; ++n) {
        Tick(blind, 50);
        // The speed grows before the shade moves. After two refreshes it is 0.10 and the rise is
        // 0.0025 + 0.005 = 0.0075; after ten the rise is 0.1375.
        EXPECT_NEAR(blind->GetSpeed(), 0.05f * n, 1e-5f) << n;
        EXPECT_NEAR(blind->GetHeight() - 1.0f, 0.0025f * n * (n + 1) / 2.0f, 1e-5f) << n;
    }
    // Whole runs at 10, 20 and 50 ms end within a refresh of each other.
    float seconds[3];
    const int64_t rates[3] = {10, 20, 50};
    const char* names[3] = {"b10", "b20", "b50"};
    for (int i = 0; i < 3; ++i) {
        IaBlind* b = MakeBlind("2", names[i]);
        ASSERT_TRUE(b);
        Send(b, EVENT_IA_OPEN);
        seconds[i] = Run(b, rates[i]);
        EXPECT_TRUE(b->IsOpen());
        // Near the top the speed is about 2, so a 50 ms refresh moves the shade by 0.1; the
        // tolerance allows for such a step.
        EXPECT_NEAR(b->GetHeight(), 3.0f, 0.2f) << rates[i];
    }
    EXPECT_NEAR(seconds[0], 2.0f, 0.06f) << "half a times t squared reaches two units in two seconds";
    EXPECT_NEAR(seconds[1], seconds[0], 0.06f);
    EXPECT_NEAR(seconds[2], seconds[0], 0.06f);
}

TEST_F(BlindTest, AShotBringsAnOpenBlindDownAndItGoesUpFourSecondsAfterClosing)
{
    IaBlind* blind = MakeBlind();
    ASSERT_TRUE(blind);
    // Closed and hit: it stays closed (it reopens by itself).
    blind->OnShot(Shot());
    EXPECT_TRUE(blind->IsClosed());
    EXPECT_EQ(mission->Count(EVENT_IA_CLOSE), 0) << "nothing changed, nothing told";
    // Thirty-nine refreshes of 100 ms end just short of the mark at 3.9 s, and the next one
    // reaches 4.0.
    Tick(blind, 100, 39);
    EXPECT_TRUE(blind->IsClosed());
    Tick(blind, 100);
    EXPECT_TRUE(blind->IsOpening()) << "4 s after the start";
    EXPECT_EQ(mission->Count(EVENT_IA_OPEN), 1);
    Run(blind, 20);
    blind->OnShot(Shot());
    EXPECT_TRUE(blind->IsClosing());
    EXPECT_EQ(mission->Count(EVENT_IA_CLOSE), 1);
    blind->OnShot(Shot());
    EXPECT_EQ(mission->Count(EVENT_IA_CLOSE), 1) << "a moving blind ignores shots";
    Run(blind, 20);
    EXPECT_TRUE(blind->IsClosed());
    // The wait starts anew after closing: 199 refreshes of 20 ms are 3.98 s, and two more pass the
    // mark at 4.02 s.
    Tick(blind, 20, 199);
    EXPECT_TRUE(blind->IsClosed());
    Tick(blind, 20, 2);
    EXPECT_TRUE(blind->IsOpening());
}

TEST_F(BlindTest, LocksAreTakenOnlyAtRestAndRemoteRefreshesDoNotMoveIt)
{
    IaBlind* blind = MakeBlind();
    ASSERT_TRUE(blind);
    Send(blind, EVENT_IA_OPEN);
    // The lock comes while the blind is opening and is refused, so it is sent again below once the
    // blind has stopped.
    Send(blind, EVENT_IA_LOCK);
    EXPECT_FALSE(blind->IsLocked());
    const float h = blind->GetHeight();
    // Five local refreshes of 50 ms would have raised the shade by 0.0025 x 15 = 0.0375, so an
    // unchanged height shows that the remote ones were ignored.
    Tick(blind, 50, 5, EVENT_REFRESH_REMOTE);
    EXPECT_FLOAT_EQ(blind->GetHeight(), h);
    Run(blind, 50);
    Send(blind, EVENT_IA_LOCK);
    EXPECT_TRUE(blind->IsLocked());
    blind->OnShot(Shot());
    EXPECT_TRUE(blind->IsOpen()) << "a locked blind ignores shots";
    Send(blind, EVENT_IA_CLOSE);
    EXPECT_TRUE(blind->IsClosing()) << "the script still moves it";
}

TEST_F(BlindTest, ALateRecordCannotMoveTheShadeBack)
{
    IaBlind* blind = MakeBlind();
    ASSERT_TRUE(blind);
    // The records differ in serial and height alone, so the height tells which of them was taken.
    auto record = [&](unsigned serial, float height) {
        IaBlindStateEvent r(blind->GetUID());
        r.SetSerial(serial);
        r.SetHeight(height);
        r.SetAcceleration(1.0f);
        r.SetFlags(false, false, true, false);
        return r;
    };
    // Serial 5 is taken and 4 is dropped as older. Serial 0 is taken although it is lower, because
    // it marks the record for a joining peer and stands outside the order.
    IaBlindStateEvent newer = record(5, 2.5f), late = record(4, 1.2f), join = record(0, 1.5f);
    newer.Process(main.get());
    EXPECT_FLOAT_EQ(blind->GetHeight(), 2.5f);
    late.Process(main.get());
    EXPECT_FLOAT_EQ(blind->GetHeight(), 2.5f);
    join.Process(main.get());
    EXPECT_FLOAT_EQ(blind->GetHeight(), 1.5f);
    EXPECT_TRUE(blind->IsOpen());
}

TEST_F(HatchTest, TheFlapSwingsPastHangingAndSettlesThere)
{
    IaHatch* hatch = MakeHatch();
    ASSERT_TRUE(hatch && hatch->IsBound());
    hatch->OnShot(Shot());
    EXPECT_FALSE(hatch->IsAtRest());
    EXPECT_EQ(mission->Count(EVENT_IA_OPEN), 1);
    // The lowest angle is tracked on the way, because after 20 s the flap has settled close to
    // hanging and its final angle no longer shows the overshoot.
    float lowest = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        Tick(hatch, 20);
        lowest = std::min(lowest, hatch->GetAngle());
    }
    EXPECT_TRUE(hatch->IsPassed());
    EXPECT_LT(lowest, -1.5707964f);
    EXPECT_NEAR(hatch->GetAngle(), -1.5707964f, 0.01f);
    EXPECT_TRUE(hatch->IsSwinging()) << "the swing never ends by itself";
}

TEST_F(HatchTest, PiecesSlideOneAfterTheOther)
{
    IaHatch* hatch = MakeHatch("1");
    ASSERT_TRUE(hatch);
    hatch->OnShot(Shot());
    struct Case {
        int refreshes; // of 10 ms, from the opening
        float piece1;
        float piece2;
        bool sliding;
    };
    // Slide time runs at 2 per second: piece 1 from 1 to 2 (0.5 to 1.0 s),
    // piece 2 from 2 to 3 (1.0 to 1.5 s). A piece starts on the refresh
    // after the time passed its start.
    const Case cases[] = {
        {50, 2.0f, 2.0f, true},  {51, 2.0f, 2.0f, true},  {75, 1.5f, 2.0f, true},  {101, 1.0f, 2.0f, true},
        {125, 1.0f, 1.5f, true}, {150, 1.0f, 1.0f, true}, {151, 1.0f, 1.0f, false}, {300, 1.0f, 1.0f, false},
    };
    int done = 0;
    for (const Case& c : cases) {
        // The rows count from the opening, so only the difference is ticked: row 51 adds a single
        // refresh to row 50.
        Tick(hatch, 10, c.refreshes - done);
        done = c.refreshes;
        // After 75 refreshes the slide time is 0.75 x 2 = 1.5, so piece 1 is half way from 2 to 1.
        // One refresh moves a piece by 0.02, which the tolerance just covers.
        EXPECT_NEAR(hatch->GetPieceZ(1), c.piece1, 0.021f) << c.refreshes;
        EXPECT_NEAR(hatch->GetPieceZ(2), c.piece2, 0.021f) << c.refreshes;
        // Sliding ends one refresh after the last piece arrives: it still holds at 150, where the
        // slide time reaches 3, and is over at 151.
        EXPECT_EQ(hatch->IsSliding(), c.sliding) << c.refreshes;
    }
    EXPECT_FLOAT_EQ(hatch->GetPieceZ(0), 2.0f) << "piece 0 never moves";
}

TEST_F(HatchTest, OpensOnceAndALockedHatchTellsTheMissionNothing)
{
    IaHatch* hatch = MakeHatch();
    ASSERT_TRUE(hatch);
    NfEventImpulse push(hatch->GetUID(), EVENT_APPLYIMPULSE);
    push.SetPoint(EkCoord3d(1, 5, 0));
    push.SetImpulse(EkCoord3d(1000, 0, 0));
    push.Process(main.get());
    Tick(hatch, 20, 10);
    EXPECT_FLOAT_EQ(hatch->GetAngle(), 0.0f) << "a push before the opening does nothing";

    Send(hatch, EVENT_IA_LOCK);
    EXPECT_TRUE(hatch->IsLocked());
    // The shot is lost on the locked hatch and leaves it at rest, so it can still have its one
    // opening after the unlock.
    hatch->OnShot(Shot());
    EXPECT_TRUE(hatch->IsAtRest());
    EXPECT_EQ(mission->Count(EVENT_IA_OPEN), 0) << "only changes are told";
    Send(hatch, EVENT_IA_UNLOCK);
    hatch->OnShot(Shot());
    EXPECT_EQ(mission->Count(EVENT_IA_OPEN), 1);
    // After these 4 s the pieces have long stopped, at about 1.5 s, but the flap still swings. The
    // hatch is therefore not at rest and refuses the lock below.
    Tick(hatch, 20, 200);
    hatch->OnShot(Shot());
    EXPECT_EQ(mission->Count(EVENT_IA_OPEN), 1) << "a hatch opens once";
    Send(hatch, EVENT_IA_LOCK);
    EXPECT_FALSE(hatch->IsLocked()) << "locks only at rest";
    const float before = hatch->GetAngle();
    push.Process(main.get());
    Tick(hatch, 20);
    EXPECT_NE(hatch->GetAngle(), before);
}

TEST_F(HatchTest, AJoiningPeerTakesTheRecordAndPosesTheFlapAndPieces)
{
    IaHatch* hatch = MakeHatch("1");
    ASSERT_TRUE(hatch);
    IaHatchStateEvent r(hatch->GetUID());
    r.SetSerial(0);
    r.SetAngle(-1.0f);
    // Slide time 2.5 lies past piece 1's span of 1 to 2, so that piece is at its end, z = 1. Piece
    // 2 is half way through its span of 2 to 3, at z = 1.5. No refresh follows, so the record
    // itself must set the pose.
    r.SetSlideTime(2.5f);
    r.SetFlags(false, false, true, true);
    r.Process(main.get());
    EXPECT_FLOAT_EQ(hatch->GetAngle(), -1.0f);
    EXPECT_FLOAT_EQ(hatch->GetPieceZ(1), 1.0f);
    EXPECT_FLOAT_EQ(hatch->GetPieceZ(2), 1.5f);
    // The flap's angle is the turn of the hatch's null about its z axis.
    EXPECT_EQ(hatch->GetNull()->axisRot.z, -1.0f);
}
