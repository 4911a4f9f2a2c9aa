#pragma once
// A framework root with a hosted game of one, a mission of the base class
// with its protected parts open to the tests, and a type whose instances
// record the events they receive.
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/mission/NfMission.h"

#include <string>
#include <vector>

namespace missiontest {

class BaseMission : public NfMission {
public:
    explicit BaseMission(NfMain* main, NfMissionInfo* info = nullptr) : NfMission(main, info) {}
    using NfMission::m_levelLoaded;
    using NfMission::m_world;
};

class Recorder : public NfTypeInstance {
public:
    Recorder(NfUIDHeap* heap, NfMain* main, NfType* type) : NfTypeInstance(heap, main, type) {}
    void Refresh(int64_t) override {}
    void ProcessEvent(NfEvent* event) override
    {
        codes.push_back(event->GetType());
        senders.push_back(event->GetSender());
        NfTypeInstance::ProcessEvent(event);
    }
    std::vector<uint32_t> codes;
    std::vector<unsigned> senders;
};

// A type of this program, its files verified.
class RecorderType : public NfType {
public:
    RecorderType(NfDatabase* database, const char* name) : NfType(database)
    {
        SetName(name);
        SetModulePath(NfType::kInternal);
        GetDependencies()->VerifyFiles();
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Recorder(heap, main, this); }
    bool Load() override
    {
        ++loads;
        return true;
    }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
    int loads = 0;
};

} // namespace missiontest
