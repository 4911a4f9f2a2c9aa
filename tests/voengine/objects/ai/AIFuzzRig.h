/*
 * Builds a small game with three event receivers and drives them with raw bytes. The constructor
 * lays out the level nulls and their child nodes first, then creates the instances and binds them
 * by name, so the nodes must stand before the binding events go out. Feed turns one input into an
 * event and a refresh, then Check looks for a broken limit and returns its message. Nothing is
 * reset between inputs, so a later one meets the state the earlier ones left.
 */
#pragma once

// The receivers of the AI and bathtub event fuzzing, shared by the fuzz
// target and the test that replays its kept inputs: a pilot in a vehicle
// owned here, a ground base and a bathtub bound to their level nulls. The
// first byte of an input picks the receiver, the rest is an event record
// readdressed to it and processed as the host would, followed by a
// refresh.
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/objects/ObjectsTestKit.h"
#include "voengine/objects/ai/VoAI.h"
#include "voengine/objects/ai/VoAItaskScheduler.h"
#include "voengine/objects/scenery/GuAxisBase.h"
#include "voengine/objects/scenery/GuAxisBaseType.h"
#include "voengine/objects/scenery/IaBathtub.h"
#include "voengine/objects/scenery/IaBathtubType.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace aifuzz {

class Pilot : public VoAI {
public:
    Pilot(NfMain* main, VoVehicle* vehicle) : VoAI(main, vehicle) { m_arrivalRadius = 1.0f; }
    // Writes a constant thrust and reads no target, so the pilot's own thinking adds no variation
    // between inputs.
    void Think(float) override { m_controls.SetValue(AICONTROL_THRUST, 50.0f); }
    void DoTask(VoAItask* task) override { VoAI::DoTask(task); }
    bool TaskCompleted(VoAItask* task) override { return VoAI::TaskCompleted(task); }
};

class PilotedUnit : public objtest::Unit {
public:
    PilotedUnit(NfUIDHeap* heap, NfMain* main, objtest::UnitType* type) : Unit(heap, main, type) {}
    VoAI* CreateAI(VoVehicle* vehicle) override { return new Pilot(m_main, vehicle); }
};

class PilotedType : public objtest::UnitType {
public:
    explicit PilotedType(NfDatabase* database) : UnitType(database, "AcFuzzPilot", objtest::UnitKind::kAircraft) {}
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        return new PilotedUnit(heap, main, this);
    }
};

// The base without its model file.
class BaseType : public GuAxisBaseType {
public:
    using GuAxisBaseType::GuAxisBaseType;
    bool Load() override { return true; }
};

// Builds a null's user data: the four-byte tag, the type name padded with zeros to kNameSize, the
// text and a closing zero. The type name must fit in kNameSize, since memcpy copies its full
// length unchecked.
inline std::string Ins3(const char* type, const char* text)
{
    std::string name(VoPlacementRecord::kNameSize, '\0');
    std::memcpy(&name[0], type, std::strlen(type));
    return std::string("INS3") + name + text + std::string(1, '\0');
}

class Rig {
public:
    static constexpr int kTargets = 3;

    Rig()
    {
        auto* pilotType = new PilotedType(game.database);
        pilotType->ObtainID();
        auto* baseType = new BaseType(game.database);
        baseType->ObtainID();
        auto* tubType = new IaBathtubType(game.database);
        tubType->ObtainID();

        EkNull* base = Null("base1", Ins3("GuAxisBase", ""));
        // The inner call runs first: normal0 goes below the base, then the rotator below normal0.
        Node<EkNamedSrtNode>("rotator", Node<EkObject>("normal0", base));
        Node<EkObject>("broken0", base);
        Node<EkNamedSrtNode>("twinkler0", base);
        Node<EkNamedSrtNode>("smoke", base);
        EkNull* tub = Null("tub1", Ins3("IaBathtub", "0.8\n0.5"));
        // Every part sits at height 1, so with the depth 0.8 from the text above the water ranges
        // from 1.0 when full down to 0.2.
        for (const char* n : {"surface01", "surface02", "surface03", "surface04", "surface05", "surface06",
                              "surface07", "surface08", "surface09", "surface10", "surface11", "surface12",
                              "surface13", "handle", "knob_left", "knob_right", "faucet", "strale01", "strale02",
                              "strale03"})
            Node<EkObject>(n, tub)->localPos.y = 1.0f;

        unit = static_cast<objtest::Unit*>(game.MakeUnit(pilotType));
        game.Place(unit, EkCoord3d(0, 1, 0));
        unit->SetAIState(true);
        NfEvent drop(unit->GetUID(), EVENT_AI_DROP_TASKS); // makes the pilot
        game.Send(drop);
        // The index is the contract with Check and the replay test, which cast targets 1 and 2 to
        // the base and the bathtub without asking their type.
        targets[0] = unit;
        targets[1] = Bind(baseType->CreatePublicInstance(nullptr), "base1");
        targets[2] = Bind(tubType->CreatePublicInstance(nullptr), "tub1");
    }
    // Deletes only what hangs below the nulls. The body runs before the members are destroyed, so
    // the game and the nulls still exist here. The loop ends because each deleted child gives up
    // its place as firstChild.
    ~Rig()
    {
        for (EkNull* n : nulls)
            while (n->firstChild)
                n->firstChild->DeleteHierarchy();
    }
    // A copy would hold the same nulls, and both destructors would work on the same nodes.
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Processes one input; null when all is well, else what went wrong.
    const char* Feed(const uint8_t* data, size_t size)
    {
        if (size < 1)
            return nullptr;
        // The byte is unsigned, so the remainder is a valid index: 5 % 3 gives 2, the bathtub.
        NfTypeInstance* target = targets[data[0] % kTargets];
        // The initial code is only a filler for Decode to replace. Bytes that Decode refuses end
        // the input here, without a refresh, and count as handled.
        NfEvent event(0, EVENT_DELUID);
        if (!target || !NfEvent::Decode(data + 1, size - 1, &event))
            return nullptr;
        // Replaces whatever target the record named, so that the event reaches the receiver picked
        // above.
        event.SetTarget(target->GetUID());
        event.Process(game.main.get());
        NfEventInt64 tick(target->GetUID(), EVENT_REFRESH_LOCAL);
        tick.SetValue(100);
        tick.Process(game.main.get());
        return Check();
    }

    // Looks at the pilot and the bathtub whichever receiver the input went to. Exactly kMaxTasks
    // tasks or kMaxRoutePoints points still pass.
    const char* Check()
    {
        if (VoAI* ai = unit->GetAI()) {
            if (ai->GetScheduler()->GetCount() > VoAItaskScheduler::kMaxTasks)
                return "the task queue grew past its cap";
            if (ai->GetRouteLength() > VoAI::kMaxRoutePoints)
                return "the route grew past its cap";
            const EkCoord3d p = ai->GetTargetPos();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return "a task left a target position that is not finite";
        }
        if (auto* tub = static_cast<IaBathtub*>(targets[2])) {
            if (!std::isfinite(tub->GetLevel()) || !std::isfinite(tub->GetHandleAngle()))
                return "the bathtub's water or handle is not finite";
        }
        return nullptr;
    }

    // Declared before the other members and therefore destroyed after them. The pointers below are
    // plain references that the rig does not delete.
    objtest::Game game;
    objtest::Unit* unit = nullptr;
    NfTypeInstance* targets[kTargets] = {};

private:
    EkNull* Null(const char* name, const std::string& data)
    {
        EkNull* n = new EkNull;
        n->name.SetName(name);
        n->SetUserData(data.data(), int(data.size()));
        n->AttachToRoom(game.roomA);
        nulls.push_back(n);
        return n;
    }
    template <class T> T* Node(const char* name, EkSrtNode* parent)
    {
        T* n = new T;
        n->name.SetName(name);
        n->SetParent(parent);
        return n;
    }
    // Passes a failed creation on as null, which Feed treats as nothing to do. The name must be
    // that of a null already attached to the room.
    NfTypeInstance* Bind(NfTypeInstance* instance, const char* null)
    {
        if (!instance)
            return nullptr;
        NfEventString name(instance->GetUID(), EVENT_SETNAME);
        name.SetString(null);
        game.Send(name);
        return instance;
    }

    std::vector<EkNull*> nulls;
};

} // namespace aifuzz
