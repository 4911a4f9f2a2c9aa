// The bathtub: binding its nodes, draining and filling, the jet, the
// shots that start them, and its state record.
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/objects/ObjectsTestKit.h"
#include "voengine/objects/scenery/IaBathtub.h"
#include "voengine/objects/scenery/IaBathtubStateEvent.h"
#include "voengine/objects/scenery/IaBathtubType.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using objtest::Game;

namespace {

// The name field has a fixed width, filled up with zeros, so the parameter text starts at the same
// offset for each type. A type name longer than kNameSize would be written past the string's end.
std::string Ins3(const char* type, const char* text)
{
    std::string data("INS3");
    std::string name(VoPlacementRecord::kNameSize, '\0');
    std::memcpy(&name[0], type, std::strlen(type));
    return data + name + text + std::string(1, '\0');
}

// Gives two lower-case digits per byte in memory order, so a 32-bit value shows its low byte first
// on a little-endian machine. The buffer needs three characters: two digits and the terminator.
std::string Hex(const NfEvent& e)
{
    std::string s;
    char b[4];
    for (int i = 0; i < e.GetSize(); ++i) {
        std::snprintf(b, sizeof b, "%02x", e.GetData()[i]);
        s += b;
    }
    return s;
}

// Makes a named node below the parent at height y. The tests depend on these heights, as the tub
// takes its full level and the top of its jet from them.
template <class T> T* Child(const char* name, EkSrtNode* parent, float y = 0.0f)
{
    T* n = new T;
    n->name.SetName(name);
    n->SetParent(parent);
    n->localPos.y = y;
    return n;
}

class IaBathtubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.dir.Ok());
        type = new IaBathtubType(game.database);
        type->ObtainID();
    }
    // The nodes below the nulls are deleted here while the game, a member of the fixture, still
    // exists.
    void TearDown() override
    {
        for (EkNull* n : nulls)
            while (n->firstChild)
                n->firstChild->DeleteHierarchy();
    }
    // A tub whose water stands at y 1 when full and whose jet starts at
    // y 1.6; parts may be left out.
    IaBathtub* MakeTub(const char* name, const char* parameters, bool handle = true, int surfaces = 13)
    {
        EkNull* n = new EkNull;
        n->name.SetName(name);
        const std::string data = Ins3("IaBathtub", parameters);
        n->SetUserData(data.data(), int(data.size()));
        n->AttachToRoom(game.roomA);
        nulls.push_back(n);
        // Names count from 01 while GetSurface counts from 0, so surface13 is GetSurface(12).
        // Passing 12 leaves out the last frame.
        for (int i = 1; i <= surfaces; ++i) {
            char s[32];
            std::snprintf(s, sizeof s, "surface%02d", i);
            Child<EkObject>(s, n, 1.0f);
        }
        if (handle)
            Child<EkNamedSrtNode>("handle", n, 0.3f);
        Child<EkNamedSrtNode>("knob_left", n, 1.2f);
        Child<EkNamedSrtNode>("knob_right", n, 1.2f);
        Child<EkObject>("faucet", n, 1.4f);
        for (const char* jet : {"strale01", "strale02", "strale03"})
            Child<EkObject>(jet, n, 1.6f);
        auto* tub = static_cast<IaBathtub*>(type->CreatePublicInstance(nullptr));
        EXPECT_NE(tub, nullptr);
        // The tub finds its null through this name, so the null and all its parts are made first.
        NfEventString setName(tub->GetUID(), EVENT_SETNAME);
        setName.SetString(name);
        game.Send(setName);
        return tub;
    }
    // Sends separate events instead of one long one: 250 ms three times is three steps, and clamps
    // and changes of phase apply in each of them.
    void Refresh(IaBathtub* tub, int ms, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            NfEventInt64 tick(tub->GetUID(), EVENT_REFRESH_SERVER);
            tick.SetValue(ms);
            game.Send(tick);
        }
    }
    // Counts events by both code and target, so a request addressed to a tub's own UID is not
    // mixed with what was told to 0xFE000000. The comparison adds 0 or 1.
    size_t Told(uint32_t code) const
    {
        size_t n = 0;
        for (const coretest::Seen& s : game.mission->seen)
            n += s.code == code && s.target == 0xFE000000u;
        return n;
    }
    // Runs until the tub stops draining or filling.
    void RunOut(IaBathtub* tub)
    {
        // Waits for the handle too, as it is still swinging back when the water has stopped. The
        // cap of 200 steps is 20 s, well above the 4 s that a depth of 0.8 takes, and keeps a
        // stuck tub from hanging the test.
        for (int i = 0; i < 200 && (tub->IsDraining() || tub->IsFilling() || tub->IsHandleReturning()); ++i)
            Refresh(tub, 100);
    }

    Game game;
    IaBathtubType* type = nullptr;
    std::vector<EkNull*> nulls;
};

} // namespace

// The first line is the depth and the second an extra jet height. For "0.8\n0.5" the empty level
// is 1.0 - 0.8 = 0.2 and the jet is 0.8 + 0.5 = 1.3 high. A depth that is missing or not finite
// counts as 0, which puts the empty level at the full one.
TEST_F(IaBathtubTest, TheParameterTextGivesDepthAndJet)
{
    struct Case {
        const char* text;
        float empty;
        float jetHeight;
    };
    const Case cases[] = {
        {"0.8\n0.5", 0.2f, 1.3f},
        {"0.8", 0.2f, 0.8f}, // no second line: 0
        {"0.8\r\n0.5", 0.2f, 1.3f},
        {"", 1.0f, 0.0f},
        {"inf\n0.5", 1.0f, 0.5f}, // not a number we take
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case needs its own name, since the nulls of the earlier cases stay in the room.
        IaBathtub* tub = MakeTub(("tub" + std::to_string(i++)).c_str(), c.text);
        EXPECT_FLOAT_EQ(tub->GetFullLevel(), 1.0f) << c.text;
        EXPECT_FLOAT_EQ(tub->GetEmptyLevel(), c.empty) << c.text;
        EXPECT_FLOAT_EQ(tub->GetLevel(), 1.0f) << c.text;
        EXPECT_FLOAT_EQ(tub->GetJetHeight(), c.jetHeight) << c.text;
        EXPECT_FLOAT_EQ(tub->GetJetTop(), 1.6f) << c.text;
        EXPECT_TRUE(tub->IsFull());
        // The last frame is not the one shown at the start, so it is hidden and carries the id 0,
        // unlike the jet, which carries the tub's UID.
        ASSERT_NE(tub->GetSurface(12), nullptr);
        EXPECT_FALSE(static_cast<EkObject*>(tub->GetSurface(12))->visible);
        EXPECT_EQ(static_cast<EkObject*>(tub->GetSurface(12))->objectId, 0u);
        EXPECT_EQ(static_cast<EkObject*>(tub->GetJet(0))->objectId, tub->GetUID()) << "the rest is tagged";
    }
}

TEST_F(IaBathtubTest, ShotsDrainAFullTubAndFillAnEmptyOne)
{
    IaBathtub* tub = MakeTub("tub", "0.8\n0.5");
    struct Shot {
        const char* part;
        bool drains;
        bool fills;
    };
    // Full: only the handle counts.
    for (const Shot& s : {Shot{"faucet", false, false}, Shot{"knob_left", false, false}, Shot{"Handle", false, false},
                          Shot{"tub", false, false}, Shot{"handle", true, false}}) {
        // The names are compared with case, so "Handle" does nothing. The real handle comes last
        // because it changes the state the other cases rely on.
        tub->HitPart(s.part);
        EXPECT_EQ(tub->IsDraining(), s.drains) << s.part;
        EXPECT_EQ(tub->IsFilling(), s.fills) << s.part;
    }
    EXPECT_EQ(Told(EVENT_IA_EMPTY), 1u);
    tub->HitPart("handle"); // while draining: nothing
    EXPECT_EQ(Told(EVENT_IA_EMPTY), 1u);
    RunOut(tub);
    EXPECT_TRUE(tub->IsEmpty());
    EXPECT_FLOAT_EQ(tub->GetLevel(), 0.2f);
    EXPECT_FLOAT_EQ(tub->GetHandleAngle(), 0.0f) << "the handle came back up";
    // Empty: the handle no longer counts; the faucet and both knobs do.
    for (const char* part : {"handle", "faucet", "knob_left", "knob_right"}) {
        // Each round starts with an empty tub. The handle leaves it so; each other part fills it.
        tub->HitPart(part);
        EXPECT_EQ(tub->IsFilling(), part != std::string("handle")) << part;
        RunOut(tub);
        // Drains the tub again so that the next part also meets an empty one. Three parts fill,
        // which gives the three fill events counted below.
        if (tub->IsFull()) {
            tub->HitPart("handle");
            RunOut(tub);
        }
    }
    EXPECT_EQ(Told(EVENT_IA_FILL), 3u);
}

TEST_F(IaBathtubTest, DrainingLowersTheWaterAndSwingsTheHandle)
{
    IaBathtub* tub = MakeTub("tub", "0.8\n0.5");
    tub->HitPart("handle");
    Refresh(tub, 250);
    EXPECT_NEAR(tub->GetLevel(), 0.95f, 1e-5f);
    EXPECT_NEAR(tub->GetHandleAngle(), -0.4f, 1e-5f);
    EXPECT_NEAR(tub->GetSurface(5)->localPos.y, 0.95f, 1e-5f) << "every surface frame";
    Refresh(tub, 500);
    EXPECT_FLOAT_EQ(tub->GetHandleAngle(), -1.0f) << "not below the down angle";
    EXPECT_TRUE(tub->GetStateFlag()) << "the state is asked for";
    // Now 3.75 s have passed and the level is 0.25, just short of empty.
    Refresh(tub, 1000, 3);
    EXPECT_FALSE(tub->IsEmpty());
    Refresh(tub, 250); // 4 s in all: 0.8 drained
    EXPECT_TRUE(tub->IsEmpty());
    EXPECT_FALSE(tub->IsDraining());
    EXPECT_TRUE(tub->IsHandleReturning());
    EXPECT_NEAR(tub->GetHandleAngle(), -0.6f, 1e-5f) << "on its way back in the same step";
    EXPECT_FLOAT_EQ(tub->GetLevel(), 0.2f);
}

// Follows one filling from 0.2 to 1.0 and checks the jet's two ends in each phase. The bottom
// leaves the top only once the water is 0.1 above empty, and the top starts to come down in the
// last 0.06.
TEST_F(IaBathtubTest, TheJetGrowsDownThenShortensFromBelowAndAbove)
{
    IaBathtub* tub = MakeTub("tub", "0.8\n0.5"); // empty 0.2, full 1.0, jet 1.3 from 1.6
    tub->HitPart("handle");
    // The jet runs only while filling, so the tub is emptied first and the table starts from level
    // 0.2.
    RunOut(tub);
    tub->HitPart("faucet");
    EXPECT_TRUE(tub->IsRunning());
    struct Phase {
        int ms;       // per step
        int steps;
        float level;  // after them
        float bottom; // jet bottom
        float y;      // jet top as drawn
    };
    // 0.2 per second; empty 0.2, full 1.0.
    const float grow = 1.3f * 14.285714f, shrink = 1.3f * 16.666668f;
    // The bottom falls to 1.6 - 1.3 = 0.3 over 0.07 of rise, then climbs with the water: at level
    // 0.38 it is 0.3 + (0.38 - 0.2) = 0.48. At level 1.0 the shortening from above would put the
    // top at 0.3, below the bottom, so it stops at the bottom's 1.1.
    const Phase phases[] = {
        {250, 1, 0.25f, 1.6f, 1.6f},                        // within 0.1 of empty: no length
        {100, 1, 0.27f, 1.6f, 1.6f},
        {250, 1, 0.32f, 1.6f - 0.02f * grow, 1.6f},         // grows down
        {100, 1, 0.34f, 1.6f - 0.04f * grow, 1.6f},
        {200, 1, 0.38f, 0.18f + 0.3f, 1.6f},                // reaches the water, shortens from below
        {250, 11, 0.93f, 0.73f + 0.3f, 1.6f},
        {75, 1, 0.945f, 0.745f + 0.3f, 1.6f - 0.005f * shrink}, // the last 0.06: from above too
        {25, 1, 0.95f, 0.75f + 0.3f, 1.6f - 0.01f * shrink},
        {250, 1, 1.0f, 0.8f + 0.3f, 0.8f + 0.3f},           // full: no length left
    };
    for (const Phase& p : phases) {
        Refresh(tub, p.ms, p.steps);
        EXPECT_NEAR(tub->GetLevel(), p.level, 1e-4f) << p.level;
        EXPECT_NEAR(tub->GetJetBottom(), p.bottom, 2e-3f) << p.level;
        EXPECT_NEAR(tub->GetJetY(), p.y, 2e-3f) << p.level;
        // The drawn scale is the visible length over the full height 1.3: 1 would be the whole jet
        // and 0 none of it.
        EXPECT_NEAR(tub->GetJet(1)->localRot.row1.y, (p.y - p.bottom) / 1.3f, 2e-3f) << p.level;
        EXPECT_NEAR(tub->GetJet(2)->localPos.y, p.y, 2e-3f) << p.level;
    }
    EXPECT_TRUE(tub->IsFull());
    EXPECT_FALSE(tub->IsRunning());
}

TEST_F(IaBathtubTest, AJetOfNoHeightIsNotDrawn)
{
    IaBathtub* tub = MakeTub("tub", "0"); // no depth, no extra height
    EXPECT_FLOAT_EQ(tub->GetJetHeight(), 0.0f);
    NfEvent fill(tub->GetUID(), EVENT_IA_FILL);
    // Full already: a fill request does nothing.
    game.Send(fill);
    EXPECT_FALSE(tub->IsFilling());
    // With a depth of 0 the full and empty levels are the same height, so the tub must be drained
    // once before it counts as empty and takes a fill.
    NfEvent drain(tub->GetUID(), EVENT_IA_EMPTY);
    game.Send(drain);
    Refresh(tub, 100, 3);
    EXPECT_TRUE(tub->IsEmpty());
    game.Send(fill);
    ASSERT_TRUE(tub->IsFilling());
    Refresh(tub, 160, 3);
    // The scale is a length divided by the jet's height, here 0. It must stay finite and the jet
    // must stay hidden even though the tub is filling.
    for (int i = 0; i < IaBathtub::kJets; ++i) {
        EXPECT_TRUE(std::isfinite(tub->GetJet(i)->localRot.row1.y)) << i;
        EXPECT_FALSE(static_cast<EkObject*>(tub->GetJet(i))->visible) << i;
    }
}

TEST_F(IaBathtubTest, ATubWithoutAHandleStandsStill)
{
    IaBathtub* tub = MakeTub("tub", "0.8", false);
    NfEvent drain(tub->GetUID(), EVENT_IA_EMPTY);
    game.Send(drain);
    // The request is accepted and the flag set, yet without a handle the refreshes move neither
    // the water nor the surface frames.
    EXPECT_TRUE(tub->IsDraining());
    Refresh(tub, 500, 4);
    EXPECT_FLOAT_EQ(tub->GetLevel(), 1.0f);
    EXPECT_EQ(tub->GetSurfaceFrame(), 0);
}

TEST_F(IaBathtubTest, EachTubStepsItsOwnFrames)
{
    IaBathtub* a = MakeTub("a", "0.8");
    IaBathtub* b = MakeTub("b", "0.8");
    // 0.2 s holds two whole frames of 0.09 s, and 0.1 s holds one. The counts differ only if the
    // elapsed time is kept per tub.
    Refresh(a, 50, 4); // 0.2 s: two frames of 0.09 s
    EXPECT_EQ(a->GetSurfaceFrame(), 2);
    EXPECT_EQ(b->GetSurfaceFrame(), 0) << "the other tub did not move";
    Refresh(b, 100);
    EXPECT_EQ(b->GetSurfaceFrame(), 1);
    EXPECT_EQ(a->GetSurfaceFrame(), 2);
    EXPECT_TRUE(static_cast<EkObject*>(a->GetSurface(2))->visible);
    EXPECT_FALSE(static_cast<EkObject*>(a->GetSurface(1))->visible);
    // With a frame missing the frames stand, the wobble goes on.
    IaBathtub* c = MakeTub("c", "0.8", true, 12);
    Refresh(c, 100, 3);
    EXPECT_EQ(c->GetSurfaceFrame(), 0);
    EXPECT_NE(c->GetSurface(0)->localRot.row1.x, 0.0f);
}

// Checks the record's bytes, then which records a tub accepts. The layout has 40 bytes, 0x28 in
// the first field. Serial, level and angle are stored low byte first (0.5 is 0000003f), then come
// five flag bytes and three zero bytes.
TEST_F(IaBathtubTest, TheStateRecord)
{
    IaBathtubStateEvent r(0x01000002u);
    r.SetSerial(7);
    r.SetLevel(0.5f);
    r.SetHandleAngle(-1.0f);
    r.SetFlags(false, true, false, false, true);
    EXPECT_EQ(Hex(r), "28000000" "01" "00000001" "00000000" "02000001" "000000" "07000000" "0000003f" "000080bf"
                      "0001000001" "000000");

    IaBathtub* tub = MakeTub("tub", "0.8\n0.5");
    struct Case {
        const char* what;
        uint32_t serial;
        float level;
        int size;
        bool taken;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The order matters, as a serial is compared with those taken before. 5 is taken, so 4 is too
    // old and 6 is new again. Serial 0 is taken although it is lower than 6.
    const Case cases[] = {
        {"a record", 5, 0.5f, 40, true},
        {"an older one", 4, 0.6f, 40, false},
        {"a newer one", 6, 0.7f, 40, true},
        {"not a number", 9, nan, 40, false},
        {"one byte short", 10, 0.3f, 39, false},
        {"a joining peer's (serial 0)", 0, 0.4f, 40, true},
    };
    for (const Case& c : cases) {
        IaBathtubStateEvent s(tub->GetUID());
        s.SetSerial(c.serial);
        s.SetLevel(c.level);
        s.SetHandleAngle(-0.5f);
        s.SetFlags(false, false, false, true, false);
        NfEvent e(s);
        if (c.size != 40) {
            // Cuts off the last byte and corrects the size field to match. Check and Decode then
            // accept the record, so the refusal comes from the tub itself.
            std::vector<unsigned char> bytes(s.GetData(), s.GetData() + c.size);
            bytes[0] = uint8_t(c.size);
            ASSERT_TRUE(NfEvent::Check(bytes.data(), bytes.size(), nullptr));
            ASSERT_TRUE(NfEvent::Decode(bytes.data(), bytes.size(), &e));
        }
        const float before = tub->GetLevel();
        tub->ProcessEvent(&e);
        EXPECT_FLOAT_EQ(tub->GetLevel(), c.taken ? c.level : before) << c.what;
        if (c.taken) {
            EXPECT_TRUE(tub->IsDraining()) << c.what;
        }
    }
    // The last record taken set this angle, and it reached the handle's node as well.
    EXPECT_FLOAT_EQ(tub->GetHandleAngle(), -0.5f);
    EXPECT_FLOAT_EQ(tub->GetHandle()->axisRot.z, -0.5f);
}

TEST_F(IaBathtubTest, TheHostDecidesDrainingAndFilling)
{
    IaBathtub* tub = MakeTub("tub", "0.8");
    NfEvent drain(tub->GetUID(), EVENT_IA_EMPTY);
    drain.SetSender(0x05000000u); // a client's player
    tub->ProcessEvent(&drain);
    EXPECT_FALSE(tub->IsDraining());
    // The same event is used again and only its sender differs, so the sender alone decides the
    // outcome.
    drain.SetSender(0);
    tub->ProcessEvent(&drain);
    EXPECT_TRUE(tub->IsDraining());
}
