// The configuration protocol every one-shot effect shares: values by
// event (kept in their ranges), one start, ageing and removal, the detail.
#include "FxTestKit.h"

#include "types/vofx/FxExplosion.h"
#include "types/vofx/FxLimits.h"
#include "types/vofx/FxModule.h"
#include "types/vofx/FxSmoke.h"

#include "ek/render/camera/EkCamera.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventExplosion.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

using fxtest::FxHouse;

// A one-shot effect that counts its starts.
class CountingFx : public FxInstance {
public:
    CountingFx(NfUIDHeap* heap, NfMain* main, FxType* type) : FxInstance(heap, main, type) {}
    int starts = 0;
    using FxInstance::DetailAt;

protected:
    // Start computes the detail itself because the tests read it right after the trigger; beyond
    // that it only counts.
    void Start() override
    {
        ComputeDetail();
        ++starts;
    }
};

class FxProtocol : public ::testing::Test {
protected:
    void SetUp() override { house.OpenWithEffects(); }
    // An instance on the mission's heap, reachable by its id.
    CountingFx* Counting()
    {
        // Borrows the smoke's type, which is enough for an FxInstance; the smoke's own behaviour
        // plays no part.
        auto* type = static_cast<FxType*>(house.database->GetType("FxSmoke", true));
        EXPECT_TRUE(type->Load());
        auto* fx = new CountingFx(house.server->GetUIDHeapByID(0xFE), house.main.get(), type);
        // Without a time heap the age moves only by the tests' own Refresh calls, which lets them
        // check single milliseconds.
        fx->SetTimeHeap(nullptr);
        // The house's helpers address events by id, so the instance needs one before the first
        // value is sent. The caller deletes the instance.
        fx->ObtainUID();
        return fx;
    }
    FxHouse house;
};

TEST_F(FxProtocol, TheModuleMakesEighteenTypesInItsOrder)
{
    // Listed in the order of creation, so a new type must be added here at the same place as in
    // the module, and the counts of 18 raised.
    const char* const order[] = {"FxSmoke",          "FxFire",          "FxBubbleTail",      "FxSmokeTail",
                                 "FxDDSmokeTail",    "FxBlackSmokeTail", "FxFireTail",        "FxDDFireTail",
                                 "FxExplosion",      "FxExplosionAnim",  "FxUwExplosionAnim", "FxLargeExplosion",
                                 "FxMultiExplosion", "FxABombExplosion", "FxRicochet",        "FxDebrisBurst",
                                 "FxPersistentLight", "FxWaterSplash"};
    EXPECT_EQ(FxModule::GetTypeCount(), 18);
    // Each type links itself at the head of the list: the last made comes
    // first.
    std::vector<std::string> listed;
    // Walks from the head of the list and keeps only names that begin with Fx, since the house's
    // database holds other types too.
    for (NfType* t = house.database->GetNextType(nullptr); t; t = house.database->GetNextType(t))
        if (std::string(t->GetName()).rfind("Fx", 0) == 0)
            listed.push_back(t->GetName());
    // Has to stop the test on a mismatch, because the loop below indexes the list up to 17.
    ASSERT_EQ(listed.size(), 18u);
    // Compared backwards: listed[17] is the first type made, FxSmoke, and listed[0] the last,
    // FxWaterSplash.
    for (size_t i = 0; i < 18; ++i)
        EXPECT_EQ(listed[17 - i], order[i]);
    for (const char* name : order) {
        NfType* t = house.database->GetType(name, true);
        ASSERT_NE(t, nullptr) << name << " has its files in the generated data";
        EXPECT_FALSE(t->IsLastTypeOfModule());
        // Creating an instance shows that the type's data loads, not merely that the type is
        // registered.
        NfTypeInstance* fx = t->CreatePrivateInstance(nullptr);
        EXPECT_NE(fx, nullptr) << name << " loads";
        delete fx;
    }
}

TEST_F(FxProtocol, ASecondTriggerStartsNothingAndValuesAfterTheStartAreOnlyStored)
{
    CountingFx* fx = Counting();
    house.Float(fx, EVENT_PYRO_SETRADIUS, 2.0f);
    house.PosTrigger(fx, house.centre, house.room);
    house.Trigger(fx);
    // Sends another position and no room, so a late trigger that was partly obeyed would show in
    // either check below.
    house.PosTrigger(fx, house.centre + EkCoord3d(1.0f, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(fx->starts, 1);
    EXPECT_EQ(fx->GetPosition().x, house.centre.x) << "a position-trigger after the start moves nothing";
    EXPECT_EQ(fx->GetPosition().room, house.room);
    house.Float(fx, EVENT_PYRO_SETRADIUS, 3.0f);
    // A single value is still stored after the start but does not start the effect again.
    EXPECT_EQ(fx->GetRadius(), 3.0f);
    EXPECT_EQ(fx->starts, 1);
    delete fx;
}

TEST_F(FxProtocol, AnEffectAgesFromItsStartAndLeavesPastItsLifetime)
{
    CountingFx* fx = Counting();
    house.Float(fx, EVENT_PYRO_SETLIFETIME, 0.5f);
    // If waiting time counted, these 400 ms would push the age past 0.5 s during the next Refresh.
    fx->Refresh(400);
    EXPECT_EQ(fx->GetAge(), 0.0f) << "no ageing before the start";
    house.Trigger(fx);
    // Refresh takes milliseconds and the lifetime is in seconds: 500 ms is exactly 0.5 s. Removal
    // needs an age strictly greater, so one more millisecond ends it.
    fx->Refresh(500);
    EXPECT_TRUE(fx->IsKeepAlive()) << "an age equal to the lifetime lives";
    fx->Refresh(1);
    EXPECT_FALSE(fx->IsKeepAlive());
    delete fx;

    CountingFx* instant = Counting();
    house.Float(instant, EVENT_PYRO_SETLIFETIME, 0.0f);
    house.Trigger(instant);
    // The same strict comparison: at age 0 a lifetime of 0 is not yet passed, after 16 ms it is.
    instant->Refresh(16);
    EXPECT_FALSE(instant->IsKeepAlive()) << "lifetime 0 ends on the first tick";
    delete instant;
}

TEST_F(FxProtocol, AnEffectNeverStartedIsDroppedAfterItsGraceTime)
{
    CountingFx* fx = Counting();
    // The grace time is kept in seconds, Refresh counts in milliseconds.
    const int64_t grace = int64_t(fxlimits::kStartGrace * 1000.0f);
    fx->Refresh(grace);
    // As with the lifetime, reaching the limit is not enough; it has to be passed.
    EXPECT_TRUE(fx->IsKeepAlive()) << "still waiting at the grace time";
    fx->Refresh(1);
    EXPECT_FALSE(fx->IsKeepAlive());
    EXPECT_EQ(fx->starts, 0);
    delete fx;
}

// Finite values outside a range are moved to its nearest end, while NaN and the infinities are
// refused and leave the former value standing.
TEST_F(FxProtocol, ValuesAreCutIntoTheirRangesAndNonNumbersRefused)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        NFEVENT code;
        float sent;
        float kept;
        // Pairs each event with the getter that reads its value back, so one loop serves all of
        // them.
        float (FxInstance::*read)() const;
    };
    const Case cases[] = {
        {EVENT_PYRO_SETRADIUS, fxlimits::kMaxRadius, fxlimits::kMaxRadius, &FxInstance::GetRadius},
        {EVENT_PYRO_SETRADIUS, fxlimits::kMaxRadius + 1.0f, fxlimits::kMaxRadius, &FxInstance::GetRadius},
        {EVENT_PYRO_SETRADIUS, -1.0f, 0.0f, &FxInstance::GetRadius},
        {EVENT_PYRO_SETRADIUS, nan, 5.0f, &FxInstance::GetRadius},
        {EVENT_PYRO_SETCOMPLEXITY, fxlimits::kMaxComplexity, fxlimits::kMaxComplexity, &FxInstance::GetComplexity},
        {EVENT_PYRO_SETCOMPLEXITY, 1e9f, fxlimits::kMaxComplexity, &FxInstance::GetComplexity},
        {EVENT_PYRO_SETCOMPLEXITY, -3.0f, 0.0f, &FxInstance::GetComplexity},
        {EVENT_PYRO_SETLIFETIME, fxlimits::kMaxLifetime, fxlimits::kMaxLifetime, &FxInstance::GetLifetime},
        {EVENT_PYRO_SETLIFETIME, inf, 5.0f, &FxInstance::GetLifetime},
        {EVENT_PYRO_SETMAXDAMAGE, -inf, 5.0f, &FxInstance::GetMaxDamage},
        {EVENT_PYRO_SETDETAILLEVEL, 1.0f, 1.0f, &FxInstance::GetDetail},
        {EVENT_PYRO_SETDETAILLEVEL, 2.0f, 1.0f, &FxInstance::GetDetail},
        {EVENT_PYRO_SETDETAILLEVEL, -0.5f, 0.0f, &FxInstance::GetDetail},
    };
    for (const Case& c : cases) {
        CountingFx* fx = Counting();
        // A known value goes first, so that a refused one shows as 5 still being there. This needs
        // the limits of radius, lifetime and damage to be at least 5. For the detail the 5 is
        // itself cut to 1.
        house.Float(fx, c.code, 5.0f);
        house.Float(fx, c.code, c.sent);
        EXPECT_EQ((fx->*c.read)(), c.kept) << NfEvent::GetTypeName(c.code) << " " << c.sent;
        delete fx;
    }
}

TEST_F(FxProtocol, TheDetailFollowsTheCameraUnlessGivenAndThenSurvivesTheStart)
{
    const float nearClip = 0.25f, farClip = 200.0f;
    // At the camera the stand-in distance is 32, at 2 units it is 2.
    const auto at = [&](float dPrime) {
        const float x = (farClip - nearClip) * 0.05f / dPrime;
        return 1.0f - std::exp(-x * x);
    };
    EXPECT_FLOAT_EQ(CountingFx::DetailAt(0.0f, nearClip, farClip), at(32.0f));
    EXPECT_FLOAT_EQ(CountingFx::DetailAt(2.0f, nearClip, farClip), at(2.0f));
    EXPECT_LT(CountingFx::DetailAt(400.0f, nearClip, farClip), CountingFx::DetailAt(20.0f, nearClip, farClip));

    CountingFx* fx = Counting();
    // Given before the trigger, because Start calls ComputeDetail, which must leave a detail set
    // by event alone. Zero is the telling value: it must not be taken for "not set".
    house.Float(fx, EVENT_PYRO_SETDETAILLEVEL, 0.0f);
    house.Trigger(fx);
    EXPECT_TRUE(fx->IsDetailFixed());
    EXPECT_EQ(fx->GetDetail(), 0.0f) << "detail 0 by event stays 0";
    delete fx;

    for (float distance : {0.0f, 2.0f}) {
        CountingFx* near = Counting();
        // The camera has to be in place before the trigger, as the detail is computed once, in
        // Start.
        house.engine->GetCamera()->localPos = house.centre + EkCoord3d(distance, 0.0f, 0.0f);
        house.engine->GetCamera()->NotifyChange();
        house.PosTrigger(near, house.centre, house.room);
        // Uses the engine's own clip distances, not the constants from the top of the test.
        EXPECT_FLOAT_EQ(near->GetDetail(),
                        CountingFx::DetailAt(distance, house.engine->GetNearClipping(), house.engine->GetFarClipping()))
            << distance << " units from the camera";
        delete near;
    }
}

TEST_F(FxProtocol, AnUnknownRoomLeavesTheEffectWithoutARoom)
{
    CountingFx* fx = Counting();
    // A known room comes first, to show that an unknown id clears the room and does not keep the
    // old one.
    house.Integer(fx, EVENT_SETROOM, house.room->GetRoomId());
    EXPECT_EQ(fx->GetPosition().room, house.room);
    house.Integer(fx, EVENT_SETROOM, 0x7fff1234);
    EXPECT_EQ(fx->GetPosition().room, nullptr);
    delete fx;
}

TEST_F(FxProtocol, ASecondExplosionRecordIsIgnoredEntirely)
{
    NfTypeInstance* boom = house.Make("FxExplosionAnim");
    ASSERT_NE(boom, nullptr);
    auto* fx = static_cast<FxInstance*>(boom);
    NfEventExplosion record(boom->GetUID(), EVENT_PYRO_SETEXPLOSION);
    record.SetPosition(house.centre);
    record.SetRoomID(house.room->GetRoomId());
    record.SetRadius(1.0f);
    record.SetMaxDamage(0.0f);
    record.Process(house.main.get());
    EXPECT_TRUE(fx->IsStarted());
    // The same record is changed and sent again. Unlike a single value, which is stored even after
    // the start, a second record changes neither radius nor position.
    record.SetRadius(2.0f);
    record.SetPosition(house.centre + EkCoord3d(3.0f, 0.0f, 0.0f));
    record.Process(house.main.get());
    EXPECT_EQ(fx->GetRadius(), 1.0f);
    EXPECT_EQ(fx->GetPosition().x, house.centre.x);
    delete boom;
}

TEST_F(FxProtocol, WithDetailZeroTheSpriteExplosionShowsOnlyItsLights)
{
    auto* boom = house.MakeAs<FxExplosion>("FxExplosion");
    ASSERT_NE(boom, nullptr);
    // Sent before the trigger, since the numbers of flames, smoke and sparks are settled by the
    // start.
    house.Float(boom, EVENT_PYRO_SETDETAILLEVEL, 0.0f);
    house.Float(boom, EVENT_PYRO_SETMAXDAMAGE, 0.0f);
    house.PosTrigger(boom, house.centre, house.room);
    EXPECT_EQ(boom->GetFlameCount(), 0);
    EXPECT_EQ(boom->GetSmokeCount(), 0);
    EXPECT_EQ(boom->GetSparkCount(), 0);
    // The flash does not depend on the detail, so the explosion is still seen at detail 0.
    EXPECT_TRUE(boom->IsFlashing());
    delete boom;

    auto* full = house.MakeAs<FxExplosion>("FxExplosion");
    house.Float(full, EVENT_PYRO_SETDETAILLEVEL, 2.0f);
    house.Float(full, EVENT_PYRO_SETMAXDAMAGE, 0.0f);
    house.PosTrigger(full, house.centre, house.room);
    // Full detail reaches the maximum counts exactly; a detail of 2 that was not cut could ask for
    // more than these limits.
    EXPECT_EQ(full->GetFlameCount(), FxExplosion::kMaxFlames);
    EXPECT_EQ(full->GetSmokeCount(), FxExplosion::kMaxSmoke);
    EXPECT_EQ(full->GetSparkCount(), fxlimits::kMaxSparks) << "detail 2 is cut to 1: the sparks stay bounded";
    delete full;
}

} // namespace
