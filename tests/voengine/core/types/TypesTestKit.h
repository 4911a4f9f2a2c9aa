#pragma once

// Shared pieces of the type, database and world container tests: the test
// modules built next to the tests and how to install them into a data root,
// types and instances made here, and actors with a body.
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/core/types/NfProjectile.h"
#include "voengine/objects/VoVehicle.h"

#include <cstdio>
#include <string>
#include <vector>

namespace typestest {

// Copies a built test module (e.g. "good.type") into the data root as
// `as` (a '/'-separated path such as "game/types/good.type").
inline bool InstallModule(const std::string& built, const std::string& as)
{
    const std::string bytes = ScratchDir::Read(std::string(VO_TEST_MODULE_DIR) + "/" + built);
    return !bytes.empty() && ScratchDir::Write(as, bytes);
}

// An instance that keeps the codes of the events it was given.
class Thing : public NfTypeInstance {
public:
    Thing(NfUIDHeap* heap, NfMain* main, NfType* type) : NfTypeInstance(heap, main, type) {}
    void Refresh(int64_t) override {}
    void ProcessEvent(NfEvent* event) override
    {
        codes.push_back(event->GetType());
        NfTypeInstance::ProcessEvent(event);
    }
    void Initialize() override { calls += "I"; }
    void SetThirdPerson() override { calls += "T"; }
    void SetFirstPerson(EkCamera*) override { calls += "F"; }
    void SetThirdPerson(EkCamera*) override { calls += "C"; }
    // An id of its own, before the type would force one.
    void ForceFresh() { ObtainUID(); }
    std::vector<uint32_t> codes;
    std::string calls;
};

// A type made by the test (as the framework makes its built-in types).
class ThingType : public NfType {
public:
    ThingType(NfDatabase* database, const char* name) : NfType(database)
    {
        SetName(name);
        SetModulePath(NfType::kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        return refuse ? nullptr : new Thing(heap, main, this);
    }
    bool Load() override
    {
        ++loads;
        return loadResult;
    }
    void Free() override { ++frees; }
    bool IsLastTypeOfModule() override { return false; }

    bool refuse = false;
    bool loadResult = true;
    int loads = 0;
    int frees = 0;
};

// An actor with a box body at a place; it follows its team, squad and rank
// from the fields.
class Actor : public NfActor {
public:
    Actor(NfUIDHeap* heap, NfMain* main, NfType* type) : NfActor(heap, main, type, 0) {}
    void Refresh(int64_t) override {}
    void ProcessEvent(NfEvent* event) override
    {
        codes.push_back(event->GetType());
        NfActor::ProcessEvent(event);
    }
    PhOBB GetBody() override
    {
        PhOBB box;
        box.centre = pos;
        box.axes = rot;
        box.extents = extent;
        box.room = room;
        return box;
    }
    EkCoord3d GetPos() override { return pos; }
    EkRoom* GetRoom() override { return room; }
    void Set(int team, int squad, int rank)
    {
        m_team = team;
        m_squad = squad;
        m_rank = rank;
    }
    void SetName(const char* name) { m_name = name; }

    EkCoord3d pos;
    EkMatrixRot rot;
    EkCoord3d extent{0.3f, 0.1f, 0.4f};
    EkRoom* room = nullptr;
    std::vector<uint32_t> codes;
};

class ActorType : public ThingType {
public:
    using ThingType::ThingType;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Actor(heap, main, this); }
};

class Projectile : public NfProjectile {
public:
    Projectile(NfUIDHeap* heap, NfMain* main, NfType* type) : NfProjectile(heap, main, type) {}
    void Refresh(int64_t) override {}
    void ProcessEvent(NfEvent* event) override
    {
        codes.push_back(event->GetType());
        NfProjectile::ProcessEvent(event);
    }
    void Detonate() override {}
    void HitActor(NfActor*) override {}
    void HitWorld() override {}
    std::vector<uint32_t> codes;
};

class ProjectileType : public ThingType {
public:
    using ThingType::ThingType;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        return new Projectile(heap, main, this);
    }
};

} // namespace typestest
