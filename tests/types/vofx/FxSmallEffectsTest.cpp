// The small effects: ricochets by material, the persistent light's pulse
// and end, splashes, debris and the atomic cloud, with their piece counts
// bounded whatever a peer sends.
#include "FxTestKit.h"

#include "types/vofx/FxABombExplosion.h"
#include "types/vofx/FxDebrisBurst.h"
#include "types/vofx/FxLimits.h"
#include "types/vofx/FxPersistentLight.h"
#include "types/vofx/FxRicochet.h"
#include "types/vofx/FxSmoke.h"
#include "types/vofx/FxWaterSplash.h"

#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/nodes/EkObject.h"
#include "voengine/core/event/NfEventExplosion.h"

#include <map>

namespace {

using fxtest::FxHouse;

// Each test makes effects by type name in a demo house of its own, configures them with events,
// then plays time by calling Refresh with milliseconds and reads the outcome through getters.
// Values such as material, complexity and lifetime are sent before the trigger, since the parts
// checked right after it depend on them. The test body owns the effects and deletes them while the
// house, a member of the fixture, still stands. If opening the house fails fatally, the framework
// skips the body.
class FxSmall : public ::testing::Test {
protected:
    void SetUp() override { house.OpenWithEffects(); }
    FxHouse house;
};

// The rows sit on both sides of each change in behaviour: 14 and 15, 24 and 25, and a negative
// value. Of the rows here 15 alone splashes, and it does so without a light; 25 and -1 must
// produce nothing at all rather than read past a table.
TEST_F(FxSmall, ARicochetChoosesByTheMaterialItHit)
{
    struct Case {
        int32_t material;
        bool model, light, splash;
    };
    const Case cases[] = {
        {0, true, true, false},   {14, true, true, false},   {15, true, false, true},
        {24, true, true, false},  {25, false, false, false}, {-1, false, false, false},
    };
    for (const Case& c : cases) {
        auto* hit = house.MakeAs<FxRicochet>("FxRicochet");
        ASSERT_NE(hit, nullptr);
        // Material and lifetime must arrive before the trigger, because the model, the light and
        // the splash flag are checked straight after it, with no refresh in between.
        house.Integer(hit, EVENT_PYRO_SETMATERIAL, c.material);
        house.Float(hit, EVENT_PYRO_SETLIFETIME, 0.3f);
        house.PosTrigger(hit, house.centre, house.room);
        EXPECT_EQ(hit->GetModel() != nullptr, c.model) << c.material;
        EXPECT_EQ(hit->GetLight() != nullptr, c.light) << c.material;
        EXPECT_EQ(hit->IsSplash(), c.splash) << c.material;
        // 100 ms of a 300 ms life have passed, so the effect is partly faded but not over. The
        // scale is read for the rows without a model too, so it has to stay readable there.
        hit->Refresh(100);
        EXPECT_LT(hit->GetModelScale(), 2.0f) << "the model shrinks as it fades";
        delete hit;
    }
    // No lifetime event is sent here, so the effect runs on its default of 0.
    auto* instant = house.MakeAs<FxRicochet>("FxRicochet");
    house.PosTrigger(instant, house.centre, house.room);
    instant->Refresh(10);
    EXPECT_FALSE(instant->IsKeepAlive()) << "lifetime 0 is gone at the first refresh";
    delete instant;
}

// The end request counts only after the start, and even then the light finishes its pulse first.
// The test therefore sends the same event twice, before and after the trigger, and expects only
// the second to be remembered.
TEST_F(FxSmall, ThePersistentLightPulsesAndEndsOnlyWhenToldAfterItsStart)
{
    auto* light = house.MakeAs<FxPersistentLight>("FxPersistentLight");
    ASSERT_NE(light, nullptr);
    light->SetTimeHeap(nullptr);
    fxparts::SendCoord(house.main.get(), light->GetUID(), EVENT_SETPOS, house.centre);
    house.Integer(light, EVENT_SETROOM, house.room->GetRoomId());
    house.Float(light, EVENT_PYRO_SETCOMPLEXITY, 0.2f); // first fade
    house.Float(light, EVENT_PYRO_SETLIFETIME, 5.0f);   // fade rate
    house.Float(light, EVENT_PYRO_SETRADIUS, 0.3f);     // pause
    fxparts::SendTrigger(house.main.get(), 0); // addressed to nobody
    // An early request is dropped, not stored: if it were kept, the light would be marked to end
    // as soon as it started and the long pulsing below would fail.
    NfEvent early(light->GetUID(), EVENT_DEACTIVATE);
    early.Process(house.main.get());
    EXPECT_FALSE(light->WillExplode()) << "told before its start";
    house.Trigger(light);
    ASSERT_TRUE(light->IsStarted());
    ASSERT_NE(light->GetLight(), nullptr);
    // The light is advanced in its own step length, so the number of calls is also the number of
    // steps it runs.
    for (int i = 0; i < 3; ++i)
        light->Refresh(FxPersistentLight::kStepMs);
    EXPECT_LT(light->GetStarIntensity(), 1.0f) << "fading from 0.2 s";
    // With the three steps above this makes 23 without an accepted end request, and the light must
    // outlive them all.
    for (int i = 0; i < 20; ++i)
        light->Refresh(FxPersistentLight::kStepMs);
    EXPECT_TRUE(light->IsKeepAlive()) << "without the mark it pulses on";
    NfEvent late(light->GetUID(), EVENT_DEACTIVATE);
    late.Process(house.main.get());
    EXPECT_TRUE(light->WillExplode());
    int steps = 0;
    // The limit of 100 steps turns a light that never ends into a failed check below instead of a
    // hanging test.
    while (light->IsKeepAlive() && steps < 100) {
        light->Refresh(FxPersistentLight::kStepMs);
        ++steps;
    }
    EXPECT_FALSE(light->IsKeepAlive()) << "it ends at the end of its pulse";
    delete light;
}

// The rows cover the floor, two ordinary values and the ceiling. Complexity 0 still gives one
// spray and one bubble particle, so both clusters always have something to show, while 1e9 stops
// at 19 and 44.
TEST_F(FxSmall, ASplashMakesAtLeastOneSprayAndOneBubbleAndABoundedNumber)
{
    struct Case {
        float complexity;
        uint32_t spray, bubbles;
    };
    const Case cases[] = {{0.0f, 1, 1}, {3.0f, 1, 2}, {12.0f, 3, 8}, {1e9f, 19, 44}};
    for (const Case& c : cases) {
        auto* splash = house.MakeAs<FxWaterSplash>("FxWaterSplash");
        ASSERT_NE(splash, nullptr);
        house.Float(splash, EVENT_PYRO_SETCOMPLEXITY, c.complexity);
        house.PosTrigger(splash, house.centre, house.room);
        ASSERT_NE(splash->GetSpray(), nullptr);
        EXPECT_EQ(splash->GetSpray()->GetParticleCount(), c.spray) << c.complexity;
        EXPECT_EQ(splash->GetBubbles()->GetParticleCount(), c.bubbles) << c.complexity;
        EXPECT_NE(splash->GetRipple(), nullptr);
        splash->Refresh(500);
        delete splash;
    }
}

// A float such as 1e30 does not fit an integer, and converting it is undefined in C++. The bound
// has to be applied while the value is still a float, before it becomes a count.
TEST_F(FxSmall, PieceCountsStayBoundedWhateverThePeerSends)
{
    auto* debris = house.MakeAs<FxDebrisBurst>("FxDebrisBurst");
    ASSERT_NE(debris, nullptr);
    house.Float(debris, EVENT_PYRO_SETCOMPLEXITY, 1e30f);
    house.Float(debris, EVENT_PYRO_SETRADIUS, 1e30f);
    house.PosTrigger(debris, house.centre, house.room);
    EXPECT_EQ(debris->GetPieceCount(), fxlimits::kMaxDebrisPieces);
    debris->Refresh(100);
    delete debris;

    auto* atomic = house.MakeAs<FxABombExplosion>("FxABombExplosion");
    ASSERT_NE(atomic, nullptr);
    // The one record carries position, room, radius, complexity and damage and also starts the
    // explosion, so no separate trigger follows.
    NfEventExplosion record(atomic->GetUID(), EVENT_PYRO_SETEXPLOSION);
    record.SetPosition(house.centre);
    record.SetRoomID(house.room->GetRoomId());
    record.SetRadius(1e30f);
    record.SetComplexity(1e30f);
    record.SetMaxDamage(0.0f);
    record.Process(house.main.get());
    EXPECT_LE(atomic->GetCloudCount(), fxlimits::kMaxCloudSprites);
    EXPECT_LE(atomic->GetFireCount(), fxlimits::kMaxCloudSprites);
    atomic->Refresh(100);
    delete atomic;

    // Only the damage is set, to zero; radius and complexity keep their defaults, which shows that
    // ordinary counts pass through the limit unchanged.
    auto* cloud = house.MakeAs<FxABombExplosion>("FxABombExplosion");
    house.Float(cloud, EVENT_PYRO_SETMAXDAMAGE, 0.0f);
    house.PosTrigger(cloud, house.centre, house.room);
    // Radius 2 and complexity 6 by default: 3 x 6 + 10 and 3 x 6.
    EXPECT_EQ(cloud->GetCloudCount(), 28);
    EXPECT_EQ(cloud->GetFireCount(), 18);
    EXPECT_TRUE(cloud->GetRing().Exists());
    delete cloud;
}

// A piece ages and moves once a frame: after a few frames its age is the
// time played and it lies where one step a frame of its own motion puts
// it (debris does not collide), its model and its smoke trail with it.
TEST_F(FxSmall, EachDebrisPieceAgesAndMovesOnceAFrame)
{
    auto* debris = house.MakeAs<FxDebrisBurst>("FxDebrisBurst");
    ASSERT_NE(debris, nullptr);
    house.PosTrigger(debris, house.centre, house.room);
    ASSERT_NE(debris->GetCluster(), nullptr);
    // 10 ms frames: the shortest life a piece draws is 0.05 s, so every
    // piece lives through the four frames.
    constexpr int64_t kStepMs = 10;
    constexpr int kLaterFrames = 3;
    debris->Refresh(kStepMs); // the first frame starts the pieces
    struct Start {
        EkCoord3d position, velocity, acceleration;
    };
    // Pieces are matched between frames by address. That works because none dies in these four
    // frames, and the lookup below fails if a piece was replaced by another.
    std::map<const NfParticle*, Start> start;
    for (NfParticle* p = debris->GetCluster()->GetFirstParticle(); p; p = p->GetNext()) {
        EXPECT_NEAR(p->age, 0.01f, 1e-7f) << "one frame old after one frame";
        ASSERT_FALSE(p->collides);
        ASSERT_FALSE(p->halted);
        start[p] = {p->position, p->velocity, p->acceleration};
    }
    // Equal sizes show that the list holds every piece exactly once, as a repeated address would
    // make the map smaller.
    ASSERT_EQ(int(start.size()), debris->GetPieceCount());
    ASSERT_GT(start.size(), 0u);
    for (int i = 0; i < kLaterFrames; ++i)
        debris->Refresh(kStepMs);
    // The start was recorded after the first frame, so the motion covers three frames, 0.03 s,
    // while the age checked below covers all four, 0.04 s.
    const float t = float(kLaterFrames) * 0.01f;
    size_t seen = 0;
    for (NfParticle* p = debris->GetCluster()->GetFirstParticle(); p; p = p->GetNext()) {
        ASSERT_EQ(start.count(p), 1u);
        const Start& s = start.at(p);
        ++seen;
        EXPECT_NEAR(p->age, 0.04f, 1e-6f) << "four frames old after four frames";
        // With t = 0.03 the acceleration term is 0.00045 times the acceleration. A piece moved
        // twice a frame at speed 1 would lie about 0.03 too far, hundreds of times the tolerance.
        const EkCoord3d want = s.position + s.velocity * t + s.acceleration * (0.5f * t * t);
        EXPECT_NEAR(p->position.x, want.x, 1e-4f);
        EXPECT_NEAR(p->position.y, want.y, 1e-4f);
        EXPECT_NEAR(p->position.z, want.z, 1e-4f);
        auto* piece = dynamic_cast<FxDebrisParticle*>(p);
        ASSERT_NE(piece, nullptr);
        ASSERT_NE(piece->GetModel(), nullptr);
        if (const auto* object = dynamic_cast<const EkObject*>(piece->GetModel())) {
            EXPECT_TRUE(object->visible) << "shown once it flies";
        }
        // The comparison is exact, so the model has to be placed after the piece has moved in the
        // same frame; a model one frame behind would fail.
        EXPECT_EQ((piece->GetModel()->localPos - p->position).LengthSq(), 0.0f) << "the model follows";
        ASSERT_NE(piece->GetSmoke(), nullptr);
        EXPECT_EQ((piece->GetSmoke()->GetPosition() - p->position).LengthSq(), 0.0f) << "so does its smoke";
    }
    // Each piece found was known from the start and the totals agree, so none was lost on the way.
    EXPECT_EQ(seen, start.size());
    delete debris;
}

// A piece's smoke trail thins as the piece dies: every shown smoke sprite
// is as wide as the piece's share of life left says, frame after frame, and
// a later frame draws it narrower.
TEST_F(FxSmall, DebrisSmokeShrinksWithThePiecesLifeLeft)
{
    auto* debris = house.MakeAs<FxDebrisBurst>("FxDebrisBurst");
    ASSERT_NE(debris, nullptr);
    house.PosTrigger(debris, house.centre, house.room);
    ASSERT_NE(debris->GetCluster(), nullptr);
    constexpr int64_t kStepMs = 10;
    // Pieces live about a second; the trail is looked at a fifth and half
    // of the way in, when every piece still flies and smoke has started.
    const int checks[] = {20, 50};
    std::map<const NfParticle*, float> firstWidth;
    int frame = 0;
    for (int upTo : checks) {
        // The frame counter runs on between the checks: 20 frames first, then 30 more to reach 50.
        for (; frame < upTo; ++frame)
            debris->Refresh(kStepMs);
        size_t shown = 0;
        for (NfParticle* p = debris->GetCluster()->GetFirstParticle(); p; p = p->GetNext()) {
            auto* piece = dynamic_cast<FxDebrisParticle*>(p);
            ASSERT_NE(piece, nullptr);
            ASSERT_NE(piece->GetSmoke(), nullptr);
            // This keeps the share of life left above zero, so the expected width and its relative
            // tolerance are positive.
            ASSERT_GT(p->life, p->age);
            // For a piece of life 1 s and scale 1 the width is 0.8 x 0.08 = 0.064 at 0.2 s and 0.5
            // x 0.08 = 0.04 at 0.5 s.
            const float want = (p->life - p->age) / p->life * piece->GetScale() * 0.08f;
            // A negative width means that no sprite of this piece was visible, and the piece is
            // then left out of the comparison between frames.
            float width = -1.0f;
            for (NfParticle* s = piece->GetSmoke()->GetFirstParticle(); s; s = s->GetNext()) {
                const EkSprite* sprite = s->GetSprite();
                if (!sprite || !sprite->visible)
                    continue;
                ++shown;
                width = 2.0f * sprite->halfWidth;
                EXPECT_NEAR(width, want, want * 1e-5f) << "frame " << frame;
                EXPECT_FLOAT_EQ(sprite->halfHeight, sprite->halfWidth);
            }
            if (width < 0.0f)
                continue;
            if (upTo == checks[0]) {
                firstWidth[p] = width;
            } else if (firstWidth.count(p)) {
                // In the example above the ratio is 0.04 / 0.064 = 0.625. The factor 0.8 holds for
                // lives below 1.7 s; longer-lived pieces would thin too slowly between these two
                // frames to pass.
                EXPECT_LT(width, firstWidth.at(p) * 0.8f) << "the trail thins";
            }
        }
        // Without this count the loops would pass even if no smoke was ever drawn.
        EXPECT_GT(shown, 0u) << "frame " << frame;
    }
    EXPECT_FALSE(firstWidth.empty());
    delete debris;
}

TEST_F(FxSmall, ASmokeCloudShorterThanThreeSecondsThinsOutFromItsStart)
{
    auto* smoke = house.MakeAs<FxSmoke>("FxSmoke");
    ASSERT_NE(smoke, nullptr);
    house.Float(smoke, EVENT_PYRO_SETLIFETIME, 2.0f);
    // The top byte is alpha and the next is red: 0x80 gives 128 / 255, about 0.5, and 0xFF gives
    // 1.0. The cast is there because the event carries a signed integer.
    house.Integer(smoke, EVENT_PYRO_SETCOLOR, int32_t(0x80FF0000u));
    house.PosTrigger(smoke, house.centre, house.room);
    EXPECT_FLOAT_EQ(smoke->GetColour()[0], 1.0f);
    EXPECT_NEAR(smoke->GetColour()[3], 128.0f / 255.0f, 1e-6f);
    ASSERT_NE(smoke->GetCluster(), nullptr);
    EXPECT_EQ(smoke->GetCluster()->GetParticleCount(), 10u);
    EXPECT_TRUE(smoke->GetCluster()->recycle);
    // The cloud starts with recycling on, and the first refresh turns it off because 2 s is below
    // the three-second limit. From then on dead particles are not replaced.
    smoke->Refresh(20);
    EXPECT_FALSE(smoke->GetCluster()->recycle);
    delete smoke;
}

} // namespace
