// Breakables and windows: health and damage, the copies of the shard
// pieces (capped, made once), the drop table with evenly spread angles,
// the poses a joining player gets, and the way a window's pieces fly.
#include "SceneryKit.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"
#include "voengine/objects/scenery/placed/IaBreakable.h"
#include "voengine/objects/scenery/placed/IaClearedEvent.h"
#include "voengine/objects/scenery/placed/IaWindow.h"

#include <cmath>
#include <utility>

using scenerytest::Ins3;

namespace {

// The fixture builds vases out of scene nodes, sends them events that are processed at once, and
// reads the outcome through getters, the mission's list of notes and the visibility of the two
// boxes. MakeVase puts the geometry under a null first and only then makes the object that binds
// to it. The box pointers are shared state: they belong to the vase made last. Damage and Tick
// drive a vase through flash, break and flying shards, while the static functions for copies,
// puffs, drops and angles are checked straight from tables, without a vase.
class BreakableTest : public scenerytest::House {
protected:
    // A vase whose "normal" box has a half-size vector of length `size`,
    // with `pieces` shard pieces.
    IaBreakable* MakeVase(const char* name = "vase1", float size = 1.0f, int pieces = 4, const char* text = "pottery")
    {
        // The position matters to the tests: the cleared note must carry x = 2 and z = 4, and y =
        // 3 is the height that shards must fall below.
        EkNull* n = AddNull(name, Ins3("IaBreakable", text), EkCoord3d(2, 3, 4));
        normal = AddBox(n, "normal", EkCoord3d(size, 0.0f, 0.0f));
        broken = AddBox(n, "broken", EkCoord3d(0.5f, 0.2f, 0.5f));
        EkNamedSrtNode* shards = AddChild(n, "shards");
        // Each piece sits 0.1 further along X than the one before, so a particle's collision
        // offset tells which piece it came from.
        for (int i = 0; i < pieces; ++i)
            AddBox(shards, "piece", EkCoord3d(0.1f, 0.1f, 0.1f), EkCoord3d(0.1f * i, 0, 0));
        return Make<IaBreakable>("IaBreakable", name);
    }
    void Damage(IaBreakable* b, float amount)
    {
        NfEventDamage d(b->GetUID(), EVENT_APPLYDAMAGE);
        d.SetDamage(amount);
        d.Process(main.get());
    }
    // Null until MakeVase runs, and replaced by each further call, so a test with several vases
    // can only look at the boxes of the last one.
    EkObject* normal = nullptr;
    EkObject* broken = nullptr;
};

} // namespace

TEST_F(BreakableTest, TwentyHealthBreaksOnTheHitThatEmptiesIt)
{
    struct Case {
        std::vector<float> hits;
        int breaksOn; // 1-based; 0: never
    };
    // Health is 20. Four hits of 5 empty it on the fourth, and 19.99 leaves 0.01, which is enough
    // to survive. The negative hit counts in the sum: -5 + 10 + 10 is 15, so the vase holds, where
    // ignoring the -5 would break it on the third hit.
    const Case cases[] = {{{25.0f}, 1}, {{5, 5, 5, 5}, 4}, {{19.99f}, 0}, {{20.0f}, 1}, {{-5, 10, 10}, 0}};
    int made = 0;
    for (const Case& c : cases) {
        // Objects are tied to their null by name, so each case needs a name of its own to get a
        // fresh vase with full health.
        const std::string name = "vase" + std::to_string(++made);
        IaBreakable* b = MakeVase(name.c_str());
        ASSERT_TRUE(b && b->IsBound());
        int brokeOn = 0;
        for (size_t i = 0; i < c.hits.size(); ++i) {
            Damage(b, c.hits[i]);
            // Only the first hit that finds the vase broken is recorded; later hits in the list
            // must not overwrite it.
            if (b->IsBroken() && !brokeOn)
                brokeOn = int(i) + 1;
        }
        EXPECT_EQ(brokeOn, c.breaksOn) << name;
    }
}

TEST_F(BreakableTest, TheBreakTellsTheMissionWhereAndPosesTheObject)
{
    IaBreakable* b = MakeVase();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetMaterialSound(), IaBreakableType::kSoundPottery);
    Damage(b, 5.0f);
    EXPECT_FLOAT_EQ(b->GetFlash(), 1.0f) << "a hit flashes the object";
    Tick(b, 100);
    // The flash fades by 0.6 in 100 ms: 1.0 becomes 0.4, and the next 100 ms would give -0.2,
    // which is held at 0.
    EXPECT_NEAR(b->GetFlash(), 0.4f, 1e-5f);
    Tick(b, 100);
    EXPECT_FLOAT_EQ(b->GetFlash(), 0.0f);
    // Together with the earlier 5 this makes 30, well past the 20 health.
    Damage(b, 25.0f);
    ASSERT_TRUE(b->IsBroken());
    const IaClearedEvent* cleared = nullptr;
    // The mission collects notes of several kinds, so the search keeps the first one that Take
    // accepts as a cleared event.
    for (const NfEvent& e : mission->notes)
        if (!cleared)
            cleared = IaClearedEvent::Take(&e);
    ASSERT_NE(cleared, nullptr) << "the cleared note carries the point";
    EXPECT_FLOAT_EQ(cleared->GetValue().x, 2.0f);
    EXPECT_FLOAT_EQ(cleared->GetValue().z, 4.0f);
    EXPECT_EQ(mission->Count(EVENT_IA_OPEN), 1);
    EXPECT_FALSE(normal->visible);
    EXPECT_TRUE(broken->visible);
    EXPECT_EQ(broken->objectId, 0u) << "hits on the rest reach nobody";
    // A restored object shows intact, but breaks at the next damage.
    Send(b, EVENT_IA_SETCLOSED);
    EXPECT_TRUE(normal->visible);
    EXPECT_FALSE(broken->visible);
    // One point could not break a vase with 20 health, so this shows that restoring the pose does
    // not refill the health.
    Damage(b, 1.0f);
    EXPECT_TRUE(b->IsBroken());
}

TEST_F(BreakableTest, LockedObjectsTakeNoDamageAndClientsDecideNothing)
{
    IaBreakable* b = MakeVase();
    ASSERT_TRUE(b);
    Send(b, EVENT_IA_LOCK);
    Damage(b, 100.0f);
    EXPECT_FALSE(b->IsBroken());
    EXPECT_FLOAT_EQ(b->GetHealth(), 20.0f);
    // The lock has to go before the client's events arrive; otherwise the vase would survive
    // because of the lock and the test would say nothing about clients.
    Send(b, EVENT_IA_UNLOCK);
    NfEventDamage fromClient(0, EVENT_APPLYDAMAGE);
    fromClient.SetDamage(100.0f);
    FromClient(b, fromClient);
    NfEvent cleared(0, EVENT_IA_CLEARED);
    FromClient(b, cleared);
    EXPECT_FALSE(b->IsBroken());
    // One refusal for the damage and one for the cleared event. The host's own hit on the locked
    // vase is not counted as a refusal.
    EXPECT_EQ(b->GetAuthority().GetRefusals(), 2);
}

TEST_F(BreakableTest, CopiesFollowSizeAndDetailAreCappedAndMadeOnce)
{
    // The detail level is read when a vase gets its copies, so it must be set before MakeVase.
    main->GetConsole()->Execute("sets detail_effects 100");
    IaBreakable* full = MakeVase("full", 1.0f, 4);
    ASSERT_TRUE(full);
    EXPECT_NEAR(full->GetSizeFactor(), 1.0f, 1e-5f);
    EXPECT_EQ(full->GetCopyCount(), 16) << "(1 x 3 + 1) x 4";
    main->GetConsole()->Execute("sets detail_effects 50");
    // Without the variable the setting has no effect to measure, so the half-detail part is
    // skipped.
    if (main->GetConsole()->GetVariable("detail_effects")) {
        IaBreakable* half = MakeVase("half", 1.0f, 4);
        ASSERT_TRUE(half);
        EXPECT_EQ(half->GetCopyCount(), 10) << "(0.5 x 3 + 1) x 4";
    }
    // Where the variable exists, detail is now 50, so building the copies afresh would give 10 and
    // adding to them 26; 16 proves that the first set stays.
    Name(full, "full");
    EXPECT_EQ(full->GetCopyCount(), 16) << "a second name makes no more copies";

    struct Case {
        float size;
        int pieces;
        int copies;
    };
    // The count is (size x 3 + 1) x pieces, held between 0 and 256. Size 84 gives 253 and 85
    // exactly 256; size -1 gives -8, which becomes 0. The row with 1e9 and 100 pieces comes to
    // about 3e11, more than an int holds, so the cap must apply before the conversion.
    const Case cases[] = {{1.0f, 4, 16}, {0.5f, 4, 10},  {0.0f, 3, 3},       {84.0f, 1, 253},
                          {85.0f, 1, 256}, {1e9f, 100, 256}, {1.0f, 0, 0}, {-1.0f, 4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IaBreakable::CopyCount(c.size, c.pieces), c.copies) << c.size << " x " << c.pieces;

    // The smoke: the last size under the cap, the first at it, and sizes
    // that give none.
    const std::pair<float, int> puffs[] = {{1.0f, 4},  {63.75f, 255}, {64.0f, 256},
                                           {1e9f, 256}, {-1.0f, 0},   {NAN, 0}};
    // Four puffs per unit of size: 63.75 gives 255 and 64 gives 256. NaN compares false with every
    // number, so a plain range check would let it through; it must give 0.
    for (const auto& p : puffs)
        EXPECT_EQ(IaBreakable::PuffCount(p.first), p.second) << p.first;
}

TEST_F(BreakableTest, TheDropTableAndItsEvenlySpreadAngles)
{
    struct Case {
        int r11;
        int r4;
        bool allied;
        const char* type;
        int count;
    };
    // The side decides between PuStar and PuCross. In the rows for 5 and 6 the count is r4 + 2, so
    // 3 gives five and 0 gives two; in the rows for 7 and 10 it stays 1 although r4 is not zero.
    const Case cases[] = {
        {0, 0, true, "PuRepairs", 1}, {1, 3, true, "PuRepairs", 1}, {2, 0, true, "PuFuel", 1},
        {3, 0, true, "PuAmmo", 1},    {4, 0, true, "PuAmmo", 1},    {5, 3, true, "PuStar", 5},
        {6, 0, false, "PuCross", 2},  {7, 2, true, "PuStar", 1},    {10, 3, false, "PuCross", 1},
    };
    for (const Case& c : cases) {
        const IaPickupDrop d = IaBreakable::ChooseDrop("", c.r11, c.r4, c.allied);
        EXPECT_EQ(d.type, c.type) << c.r11;
        EXPECT_EQ(d.count, c.count) << c.r11;
    }
    // A type given by name wins over the draws, which would otherwise yield five PuStar here.
    const IaPickupDrop hidden = IaBreakable::ChooseDrop("PuKey", 5, 3, true);
    EXPECT_EQ(hidden.type, "PuKey");
    EXPECT_EQ(hidden.count, 1);
    // Five pickups around the circle, not bunched by an accumulating sum.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(IaBreakable::DropAngle(0.3f, i, 5), 0.3f + i * 6.2831855f / 5.0f, 1e-5f) << i;
}

TEST_F(BreakableTest, AJoiningPlayerSeesTheBreakWithoutEffects)
{
    IaBreakable* b = MakeVase();
    ASSERT_TRUE(b);
    Send(b, EVENT_IA_SETOPEN);
    EXPECT_TRUE(b->IsBroken());
    EXPECT_FALSE(normal->visible);
    EXPECT_TRUE(broken->visible);
    // The pose sets the broken state directly and takes no damage, so the health stays full.
    EXPECT_FLOAT_EQ(b->GetHealth(), 20.0f);
    EXPECT_EQ(mission->Count(EVENT_IA_OPEN), 0) << "no note for a pose";
}

TEST_F(BreakableTest, AWindowShotFromItsBackThrowsItsPiecesBackwards)
{
    // Windows need the shard scene; without it the type refuses to load.
    NfType* type = database->GetType("IaWindow", false);
    ASSERT_NE(type, nullptr);
    // A type that cannot load must say so on the console; only then may the test end early without
    // checking the throw.
    if (!type->Load()) {
        EXPECT_TRUE(ConsoleShows("IaWindowType: Unable to load shards scene!"));
        return;
    }
    EkNull* n = AddNull("pane", Ins3("IaWindow", ""));
    AddBox(n, "normal", EkCoord3d(1, 1, 0.05f));
    IaWindow* w = Make<IaWindow>("IaWindow", "pane");
    ASSERT_TRUE(w);
    // The shot vector is 40 long but the expected throw is -1, so only its direction counts, not
    // its length.
    w->OnShot(Shot("", EkCoord3d(0, 0, -40)));
    EXPECT_FLOAT_EQ(w->GetThrowDirection().z, -1.0f);
}

TEST_F(BreakableTest, ItsShardCopiesFlyFallAndShrinkWithTheParticles)
{
    IaBreakable* b = MakeVase("vase1", 1.0f, 4);
    ASSERT_TRUE(b && b->IsBound());
    EXPECT_EQ(b->GetShardCluster(), nullptr) << "nothing flies before the break";
    Damage(b, 25.0f);
    ASSERT_TRUE(b->IsBroken());
    NfParticleCluster* shards = b->GetShardCluster();
    ASSERT_NE(shards, nullptr);
    EXPECT_TRUE(shards->IsTriggered());
    ASSERT_EQ(int(shards->GetParticleCount()), b->GetCopyCount());
    // Each particle is traced from its copy's place in the ornament (the
    // pieces are listed newest child first).
    for (NfParticle* p = shards->GetFirstParticle(); p; p = p->GetNext()) {
        EXPECT_TRUE(p->collides);
        // Copies cycle through the four pieces, and the newest piece, at 0.3, comes first: index 0
        // expects 0.3, and index 5, with remainder 1, expects 0.2.
        EXPECT_NEAR(p->collisionOffset.x, 0.1f * float(3 - p->index % 4), 1e-5f) << p->index;
    }
    EXPECT_EQ(b->GetSmokeCluster(), nullptr) << "no smoke without its texture";
    // Three seconds on, every copy is out, fallen below the vase and
    // smaller.
    for (int i = 0; i < 30; ++i)
        Tick(b, 100);
    int fallen = 0;
    for (int i = 0; i < b->GetCopyCount(); ++i) {
        EkSrtNode* copy = b->GetCopy(i);
        ASSERT_NE(copy, nullptr);
        // This must hold before the casts to EkObject below, which do no check of their own.
        ASSERT_TRUE(copy->IsObject());
        EXPECT_TRUE(static_cast<EkObject*>(copy)->visible) << i;
        // A copy loses a twentieth of its size per second, so three seconds leave 0.85.
        EXPECT_NEAR(copy->localRot.scale, 1.0f - 3.0f / 20.0f, 0.02f) << i;
        fallen += copy->localPos.y < 3.0f;
    }
    EXPECT_EQ(fallen, b->GetCopyCount());
}
