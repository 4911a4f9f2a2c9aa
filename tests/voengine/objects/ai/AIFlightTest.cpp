// Computer pilots at work in the demo house: the stand-in gun emplacement
// turns to the aircraft it is told to attack and fires in pulses.
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/mission/MissionScenarioKit.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/ai/VoAI.h"
#include "voengine/objects/ai/VoAItaskEvent.h"
#include "voengine/objects/vehicles/VoCannon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Runs computer-flown vehicles inside a real mission scenario. MakeTypes installs an extra type
// module, Make builds a vehicle from a named type, puts it in a room and switches its pilot on,
// and the test then ticks the gun by hand and watches its cannon. Make and Room look things up in
// the running mission, so Start has to come first.
class PilotsInTheHouse : public missiontest::ScenarioGame {
protected:
    void MakeTypes(NfDatabase* database) override
    {
        const std::string modules = VO_TEST_MODULE_DIR;
        // The module has to be in the types folder before the base class goes on making the types.
        // A failed copy returns from this method at once.
        for (const char* m : {"aistandins.type"})
            ASSERT_TRUE(missiontest::Install(modules + "/" + m, std::string("game/types/") + m)) << m;
        ScenarioGame::MakeTypes(database);
    }
    // Returns null after a recorded failure, because the fatal assertions cannot be used in a
    // function that returns a value; the caller has to check the result.
    VoVehicle* Make(const char* typeName, const char* roomName, const EkCoord3d& at)
    {
        NfType* type = main->GetDatabase()->GetType(typeName, false);
        EXPECT_NE(type, nullptr) << typeName;
        if (!type)
            return nullptr;
        auto* v = dynamic_cast<VoVehicle*>(type->CreatePublicInstance(main->GetServer()->GetLocalPlayer()));
        EXPECT_NE(v, nullptr) << typeName;
        if (!v)
            return nullptr;
        NfEventCoord3d pos(v->GetUID(), EVENT_SETPOS);
        pos.SetValue(at);
        pos.Process(main.get());
        NfEventInteger room(v->GetUID(), EVENT_SETROOM);
        // The room must exist in the mission's world, since the looked-up pointer is used
        // directly.
        room.SetValue(Room(roomName)->GetRoomId());
        room.Process(main.get());
        NfEvent on(v->GetUID(), EVENT_AI_ACTIVATE);
        on.Process(main.get());
        return v;
    }
    EkRoom* Room(const char* name)
    {
        EkName n;
        n.SetName(name);
        return Mission()->GetWorld()->GetRoomByName(n);
    }
};

TEST_F(PilotsInTheHouse, TheGunTurnsToItsTargetAndFiresInPulses)
{
    ASSERT_NE(Start("AlliedMission1"), nullptr);
    VoVehicle* gun = Make("GuGunStandIn", "livingroom", EkCoord3d(-10, 0.5f, 12));
    VoVehicle* target = Make("AcPilotStandIn", "livingroom", EkCoord3d(-4, 3.0f, 18));
    ASSERT_TRUE(gun && target);
    VoCannon* cannon = gun->GetFirstCannon();
    ASSERT_NE(cannon, nullptr);
    VoAItaskEventInteger attack(gun->GetUID(), AIEVENT_ATTACK_ACTOR);
    attack.SetUID(target->GetUID());
    // Longer than the 8 seconds ticked below, so the attack order cannot run out during the test.
    attack.SetActiveTime(60000);
    attack.Process(main.get());

    auto aimError = [&]() {
        const EkCoord3d to = target->GetTargetPos() - cannon->GetPos();
        // The barrel points along the negative third row of the matrix. The result is 1 minus the
        // cosine of the angle to the target: 0 is dead on, 1 a right angle, 2 directly away.
        // Dividing by both lengths keeps distance and scale out of it.
        const EkCoord3d b = cannon->GetMatrix().row2 * -1.0f;
        return 1.0f - b.Dot(to) / std::sqrt(to.LengthSq() * b.LengthSq());
    };
    const float before = aimError();
    std::string trace;
    for (int ms = 0; ms < 8000; ms += 25) {
        // Only the gun is ticked, so the target holds still and the aim can settle.
        gun->Tick(25);
        // One sample for every four ticks gives 80 characters, a 1 where the cannon was firing.
        if (ms % 100 == 0)
            trace += cannon->IsFiring() ? '1' : '0';
    }
    const EkCoord3d at = cannon->GetPos() - gun->GetPos();
    EXPECT_LT(at.LengthSq(), 0.01f) << "the turret stands on the emplacement";
    EXPECT_GT(before, 0.5f) << "it started facing away";
    // An error of 0.02 is an angle of about 11 degrees; the 0.5 required at the start is 60
    // degrees.
    EXPECT_LT(aimError(), 0.02f) << "it turned to the target";
    EXPECT_NE(trace.find('1'), std::string::npos) << trace;
    // Two 1s side by side would mean the trigger was still held 100 ms later.
    EXPECT_EQ(trace.find("11"), std::string::npos) << "one-step pulses: " << trace;
}

} // namespace
