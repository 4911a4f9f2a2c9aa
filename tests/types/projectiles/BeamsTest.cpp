// The particle beam and the tesla coil: the damage accumulator, the beam
// segments, the chain lightning, and who may switch or aim them.
#include "ProjectilesTestKit.h"

#include "voengine/core/event/NfEvent2Integers.h"
#include "voengine/core/event/NfEventBoolean.h"
#include "voengine/core/session/NfPlayer.h"

#include <cmath>

using wptest2::Rig;
using wptest2::Target;

namespace {

// A player number; shifted left by 24 it becomes the sender of a peer that does not own the
// weapon.
constexpr unsigned kStranger = 5;

// A sender carries the player's number in its top byte, so this is what an event from the hosting
// player bears.
unsigned LocalSender(Rig& rig) { return rig.server->GetLocalPlayer()->GetID() << 24; }

} // namespace

TEST(BeamSegments, TheLargestThatFitsFirstNothingBelowTheShortest)
{
    // Lengths double from 0.2 at index 0 to 25.6 at index 7. So 25.5 just misses the longest and
    // drops to 12.8 at index 6, and anything under 0.2 gives -1.
    struct Case {
        float distance;
        int index;
    } const cases[] = {{30.0f, 7}, {25.6f, 7}, {25.5f, 6}, {0.4f, 1}, {0.2f, 0}, {0.19f, -1}, {0.0f, -1}};
    // IndexFor takes the squared distance, so the caller multiplies and no root is needed.
    for (const Case& c : cases)
        EXPECT_EQ(BeamSegments::IndexFor(c.distance * c.distance), c.index) << c.distance;
    for (int i = 0; i < BeamSegments::kSizes; ++i)
        EXPECT_FLOAT_EQ(BeamSegments::LengthOf(i), 0.2f * float(1 << i));
}

TEST(BeamSegments, AFreeBeamOfThirtyStartsWithTheLongest)
{
    Rig rig;
    ParticleBeamAmmoFxType* part = nullptr;
    WgParticleBeamType* type = dynamic_cast<WgParticleBeamType*>(rig.database->GetType("WpParticleBeam", true));
    ASSERT_NE(type, nullptr);
    // The type has to be loaded before its part is asked for the segment blueprints.
    ASSERT_TRUE(type->Load());
    part = &type->Part();
    BeamSegments segments;
    segments.SetBlueprints(part->segments);
    const int placed = segments.Place(EkCoord3d(0, 0, 0), EkCoord3d(0, 0, 30), rig.roomA, 0.0f);
    ASSERT_GT(placed, 0);
    int first = -1;
    // The pool is searched by position because the slot a segment lands in is not assumed; z of 0
    // marks the piece at the emitter.
    for (int j = 0; j < BeamSegments::kPool; ++j)
        if (segments.GetSegment(j) && segments.GetSegment(j)->localPos.z == 0.0f)
            first = segments.GetKind(j);
    EXPECT_EQ(first, 7) << "particle_beam_640 at the emitter";
    // Exact arithmetic gives four pieces, 25.6 + 3.2 + 0.8 + 0.4. If rounding leaves slightly less
    // than 0.4 at the end, a 0.2 piece is used instead, so a few more are allowed.
    EXPECT_LE(placed, 6);
    segments.HideAll();
    EXPECT_EQ(segments.Place(EkCoord3d(0, 0, 0), EkCoord3d(0, 0, 0.19f), rig.roomA, 0.0f), 0);
}

TEST(BeamSegments, MissingOrTinyBlueprintsStillEndTheWalk)
{
    Rig rig;
    BeamSegments none;
    // All eight blueprints are null, so no piece can be placed and the walk has to give up instead
    // of looking for one for ever.
    EkBlueprint* empty[BeamSegments::kSizes] = {};
    none.SetBlueprints(empty);
    EXPECT_EQ(none.Place(EkCoord3d(), EkCoord3d(0, 0, 30), rig.roomA, 0.0f), 0);

    // Segments of almost no size: each still advances its own length.
    wptest::Builder build(rig.world);
    // If the walk advanced by the size of the mesh, 0.002 units, a beam of 30 would take 15000
    // pieces; by the nominal lengths it takes about four.
    EkBlueprint* tiny[BeamSegments::kSizes];
    ektest::TriSoup dot;
    dot.Box(EkCoord3d(-0.001f, -0.001f, -0.001f), EkCoord3d(0.001f, 0.001f, 0.001f), false);
    for (EkBlueprint*& b : tiny)
        b = build.Mesh(dot, build.plain)->blueprint;
    BeamSegments small;
    small.SetBlueprints(tiny);
    const int placed = small.Place(EkCoord3d(), EkCoord3d(0, 0, 30), rig.roomA, 0.0f);
    EXPECT_GT(placed, 0);
    EXPECT_LE(placed, 6) << "30 units is 25.6 + 3.2 + 0.8 + 0.4";
    // A beam far longer than the pool can show ends at the pool's size.
    int shown = 0;
    // Each beam of 0.6 splits into 0.4 + 0.2, and nothing is hidden between calls, so the hundred
    // beams ask for about 200 segments together.
    for (int i = 0; i < 100; ++i)
        shown += small.Place(EkCoord3d(0, float(i), 0), EkCoord3d(0, float(i), 0.6f), rig.roomA, 0.0f);
    EXPECT_LE(small.CountShown(), BeamSegments::kPool);
    EXPECT_LE(small.GetMade(), BeamSegments::kPool);
    EXPECT_GT(shown, 0);
}

TEST(WgParticleBeam, TheAccumulatorDecidesHitsAndSpendsAmmunition)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    Target* victim = rig.MakeTarget(EkCoord3d(0, 2, 0));
    WgParticleBeam* beam = rig.Mount<WgParticleBeam>("WpParticleBeam", carrier, {EkCoord3d()}, 10);
    ASSERT_NE(beam, nullptr);
    // Charge gets 0 as its first argument throughout, so the accumulator stays at the value set
    // here and the second argument decides.
    beam->SetAccumulator(0.4f);
    EXPECT_FLOAT_EQ(beam->Charge(0.0f, 1.0f), 0.0f) << "below 0.5 no hit";
    beam->SetAccumulator(0.7f);
    EXPECT_FLOAT_EQ(beam->Charge(0.0f, 0.5f / 0.7f - 0.01f), 0.0f) << "r below 0.5 / accumulator";
    // The limit is 0.5 / 0.7, about 0.714: 0.704 was refused and 0.724 passes. The refused call
    // took nothing, since the full 0.7 is still returned here.
    const float charge = beam->Charge(0.0f, 0.5f / 0.7f + 0.01f);
    EXPECT_FLOAT_EQ(charge, 0.7f);
    EXPECT_EQ(beam->GetAmmo(), 9);
    // One hit spends one round and 0.3 of the accumulator: 0.7 becomes 0.4.
    EXPECT_NEAR(beam->GetAccumulator(), 0.4f, 1e-5f);
    // Hit acts on the connected object, so the connection has to be made first.
    beam->Part().Connect(victim->GetUID());
    beam->Hit(charge);
    // Damage is four times the charge: 4 * 0.7 = 2.8.
    EXPECT_NEAR(victim->Damage(), 2.8f, 1e-5f);
    int impulses = 0;
    for (const auto& h : victim->heard)
        impulses += h.code == EVENT_APPLYIMPULSE ? 1 : 0;
    EXPECT_EQ(impulses, 1);
}

TEST(WgParticleBeam, OnlyItsOwnPeerSwitchesOrAimsIt)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 2, -4));
    Target* victim = rig.MakeTarget(EkCoord3d(0, 2, 0));
    WgParticleBeam* beam = rig.Mount<WgParticleBeam>("WpParticleBeam", carrier, {EkCoord3d()}, 10);
    ASSERT_NE(beam, nullptr);
    struct Case {
        unsigned sender;
        bool taken;
    } const cases[] = {{kStranger << 24, false}, {LocalSender(rig), true}};
    for (const Case& c : cases) {
        // Trigger and connection are cleared for each case, so a state left by an earlier one
        // cannot pass for an accepted event.
        beam->Fire(false);
        beam->Part().Connect(0);
        NfEventBoolean on(beam->GetUID(), EVENT_WEAPON_SETBEAM);
        on.SetValue(true);
        on.SetSender(c.sender);
        rig.Send(on);
        EXPECT_EQ(beam->IsTriggerHeld(), c.taken) << c.sender;
        NfEvent2Integers aim(beam->GetUID(), EVENT_WEAPON_SETBEAMCONNECTION);
        aim.SetFirst(int32_t(victim->GetUID()));
        aim.SetSecond(0);
        aim.SetSender(c.sender);
        rig.Send(aim);
        // A refused aim leaves the connection at 0, which means no target.
        EXPECT_EQ(beam->Part().GetConnected(), c.taken ? victim->GetUID() : 0u) << c.sender;
    }
}

TEST(WgTeslaCoil, TheChainJumpsToShorterAndShorterHops)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 50, 0), rig.roomA);
    // From a to b is 10, from b to c about 7 and from a to c about 12. Going to the nearest one
    // first therefore gives a, b, c, with the second hop shorter than the first.
    Target* a = rig.MakeTarget(EkCoord3d(0, 0, 0), rig.roomA);
    Target* b = rig.MakeTarget(EkCoord3d(10, 0, 0), rig.roomA);
    Target* c = rig.MakeTarget(EkCoord3d(9.75f, 6.996f, 0), rig.roomA);
    WgTeslaCoil* coil = rig.Mount<WgTeslaCoil>("WpTeslacoil", carrier, {EkCoord3d()}, 10);
    ASSERT_NE(coil, nullptr);
    TeslaCoilAmmoFx& part = coil->Part();
    // The carrier is named as owner before the chain is built; it also hangs 50 units above the
    // others.
    part.SetOwner(carrier);
    part.ClearChain();
    part.BuildChain(a->GetUID(), WgTeslaCoil::kRange);
    ASSERT_EQ(part.GetLength(), 3);
    EXPECT_EQ(part.GetLink(0), a->GetUID());
    EXPECT_EQ(part.GetLink(1), b->GetUID());
    EXPECT_EQ(part.GetLink(2), c->GetUID());

    // Damage falls by 70 % a link; one unit spent, 0.2 left.
    coil->SetAccumulator(0.6f);
    const float charge = coil->Charge(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(charge, 0.6f);
    coil->Hit(charge);
    EXPECT_NEAR(a->Damage(), 3.0f, 1e-4f);
    EXPECT_NEAR(b->Damage(), 0.9f, 1e-4f);
    // The first link takes five times the charge, 5 * 0.6 = 3.0, and each later one 0.3 of the
    // link before: 0.9, then 0.27.
    EXPECT_NEAR(c->Damage(), 0.27f, 1e-4f);
    EXPECT_EQ(coil->GetAmmo(), 9);
    // A hit takes 0.4 from the coil's accumulator, against 0.3 for the particle beam.
    EXPECT_NEAR(coil->GetAccumulator(), 0.2f, 1e-5f);
}

TEST(WgTeslaCoil, TheNinthVehicleIsNeverAdded)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 50, 0), rig.roomA);
    // The gaps shrink from 1.0 through 0.7 and 0.5 down to 0.05, so the nearest target not yet in
    // the chain is the next in line. There are ten targets for eight links, so the chain ends
    // because it is full and not for want of a target.
    const float xs[] = {0.0f, 1.0f, 1.7f, 2.2f, 2.55f, 2.8f, 2.97f, 3.09f, 3.17f, 3.22f};
    std::vector<Target*> line;
    for (float x : xs)
        line.push_back(rig.MakeTarget(EkCoord3d(x, 0, 0), rig.roomA));
    WgTeslaCoil* coil = rig.Mount<WgTeslaCoil>("WpTeslacoil", carrier, {EkCoord3d()}, 10);
    ASSERT_NE(coil, nullptr);
    coil->Part().SetOwner(carrier);
    coil->Part().BuildChain(line[0]->GetUID(), WgTeslaCoil::kRange);
    EXPECT_EQ(coil->Part().GetLength(), TeslaCoilAmmoFx::kMaxLinks);
    for (int i = 0; i < TeslaCoilAmmoFx::kMaxLinks; ++i)
        EXPECT_EQ(coil->Part().GetLink(i), line[size_t(i)]->GetUID()) << i;
}

TEST(WgTeslaCoil, ChainEntriesFromPeersAreBounded)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 50, 0), rig.roomA);
    WgTeslaCoil* coil = rig.Mount<WgTeslaCoil>("WpTeslacoil", carrier, {EkCoord3d()}, 10);
    ASSERT_NE(coil, nullptr);
    // The rows build on each other in one coil. A non-zero id at index n makes the length n + 1,
    // as index 7 gives 8 even after a cut to 2; id 0 cuts the chain to n links. Index 0x7FFFFFFF
    // must be refused before one is added to it, as the sum does not fit in int32_t.
    struct Case {
        int32_t uid;
        int32_t index;
        unsigned sender;
        int length; // after it; -1: unchanged
    } const cases[] = {
        {0x01000011, 0, 0, 1},  {0x01000012, 1, 0, 2}, {0x01000013, 2, 0, 3},
        {0, 2, 0, 2},           // the cut keeps the first two
        {0x01000014, 7, 0, 8},  // the last link taken
        {0x01000015, 8, 0, -1}, // the first refused
        {0x01000015, 9, 0, -1}, {0x01000015, 10, 0, -1}, {0x01000015, -1, 0, -1},
        {0x01000015, 0x7FFFFFFF, 0, -1},
        {0, 8, 0, 8},           // a cut at the end of a full chain
        {0x01000016, 0, kStranger << 24, -1}, // not the owner's peer
    };
    for (const Case& c : cases) {
        const int before = coil->Part().GetLength();
        NfEvent2Integers e(coil->GetUID(), EVENT_WEAPON_SETBEAMCONNECTION);
        e.SetFirst(c.uid);
        e.SetSecond(c.index);
        // A sender of 0 in the table stands for the local player, whose id is known only once the
        // rig exists.
        e.SetSender(c.sender ? c.sender : LocalSender(rig));
        rig.Send(e);
        EXPECT_EQ(coil->Part().GetLength(), c.length < 0 ? before : c.length) << c.uid << " " << c.index;
        EXPECT_LE(coil->Part().GetLength(), TeslaCoilAmmoFx::kMaxLinks);
    }
    // The first link still holds the id of the first row: neither the refused entries nor the
    // stranger's 0x01000016 replaced it.
    EXPECT_EQ(coil->Part().GetLink(0), 0x01000011u);
}

TEST(WgTeslaCoil, OnlyItsOwnPeerSwitchesItOn)
{
    Rig rig;
    Target* carrier = rig.MakeTarget(EkCoord3d(0, 50, 0), rig.roomA);
    WgTeslaCoil* coil = rig.Mount<WgTeslaCoil>("WpTeslacoil", carrier, {EkCoord3d()}, 10);
    ASSERT_NE(coil, nullptr);
    NfEventBoolean on(coil->GetUID(), EVENT_WEAPON_SETBEAM);
    on.SetValue(true);
    on.SetSender(kStranger << 24);
    rig.Send(on);
    EXPECT_FALSE(coil->IsTriggerHeld());
    // The same event goes out again with only its sender changed, so the sender alone decides.
    on.SetSender(LocalSender(rig));
    rig.Send(on);
    EXPECT_TRUE(coil->IsTriggerHeld());
}
