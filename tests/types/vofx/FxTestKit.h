#pragma once

// Shared pieces of the effect tests: the demo house with the effect types
// in its database, an actor with a box and a mass that records what it is
// dealt, and the events that configure an effect.
#include "types/aircraft/AircraftTestKit.h"
#include "types/vofx/FxInstance.h"
#include "types/vofx/FxParts.h"
#include "types/vofx/FxTypes.h"

#include "ek/collision/PhOBB.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventForce.h"
#include "voengine/core/event/NfEventImpulse.h"
#include "voengine/core/types/NfActor.h"

#include <gtest/gtest.h>

#include <vector>

namespace fxtest {

// An actor of the test: a box at a point with a mass; it keeps the damage,
// impulses and forces it gets.
class Target : public NfActor {
public:
    Target(NfMain* main, NfType* type, NfUIDHeap* heap) : NfActor(heap, main, type, 0) { ObtainUID(); }
    void Refresh(int64_t) override {}
    void ProcessEvent(NfEvent* event) override
    {
        switch (event->GetType()) {
        case EVENT_APPLYDAMAGE:
            if (const NfEventDamage* e = event->As<NfEventDamage>()) {
                damage.push_back(e->GetDamage());
                sources.push_back(e->GetSourceUID());
                if (onDamage)
                    onDamage();
            }
            return;
        case EVENT_APPLYIMPULSE:
            if (const NfEventImpulse* e = event->As<NfEventImpulse>())
                impulses.push_back(e->GetImpulse());
            return;
        case EVENT_APPLYFORCE:
            if (const NfEventForce* e = event->As<NfEventForce>())
                forces.push_back(e->GetForce());
            return;
        default:
            NfActor::ProcessEvent(event);
        }
    }
    PhOBB GetBody() override
    {
        PhOBB box;
        box.centre = pos;
        box.extents = extent;
        return box;
    }
    EkCoord3d GetPos() override { return pos; }
    EkRoom* GetRoom() override { return nullptr; }
    float GetMass() override { return mass; }
    void SetActive(bool on) { m_active = on; }

    EkCoord3d pos;
    EkCoord3d extent{0.2f, 0.2f, 0.2f};
    float mass = 1.0f;
    std::vector<float> damage;
    std::vector<uint32_t> sources;
    std::vector<EkCoord3d> impulses;
    std::vector<EkCoord3d> forces;
    std::function<void()> onDamage;
};

// The hosted one-player game in the demo house, with the effect types.
class FxHouse : public aircrafttest::House {
public:
    void OpenWithEffects()
    {
        Open();
        if (::testing::Test::HasFatalFailure())
            return;
        FxCreateTypes(database, nullptr, "game\\types\\VoFX.type");
        ASSERT_TRUE(database->Sync());
        main->GetConsole()->Execute("sets detail_effects 100");
        EkNull* start = world->GetNullByName("start2", nullptr);
        ASSERT_NE(start, nullptr);
        start->GetWorldRelation();
        centre = start->world.pos;
        room = start->GetRoom();
        if (!room || room == world)
            room = viewkit::RoomAround(world, centre);
        ASSERT_NE(room, nullptr);
    }
    NfTypeInstance* Make(const char* type)
    {
        NfType* t = database->GetType(type, true);
        return t ? t->CreatePrivateInstance(nullptr) : nullptr;
    }
    template <class T> T* MakeAs(const char* type) { return dynamic_cast<T*>(Make(type)); }
    Target* AddTarget(const EkCoord3d& at)
    {
        auto* t = new Target(main.get(), database->GetType("AcHurricane", false), server->GetUIDHeapByID(0xFE));
        t->pos = at;
        return t;
    }
    void Float(NfTypeInstance* fx, NFEVENT code, float value) { fxparts::SendFloat(main.get(), fx->GetUID(), code, value); }
    void Integer(NfTypeInstance* fx, NFEVENT code, int32_t value)
    {
        fxparts::SendInteger(main.get(), fx->GetUID(), code, value);
    }
    void Trigger(NfTypeInstance* fx) { fxparts::SendTrigger(main.get(), fx->GetUID()); }
    void PosTrigger(NfTypeInstance* fx, const EkCoord3d& at, EkRoom* in)
    {
        EkPosition p;
        p = at;
        p.room = in;
        fxparts::SendPosTrigger(main.get(), fx->GetUID(), p);
    }
    // Where the second aircraft starts, and its room.
    EkCoord3d centre;
    EkRoom* room = nullptr;
};

} // namespace fxtest
