#pragma once
#include "voengine/core/NfTimeDependant.h"
#include "voengine/core/NfUIDHeap.h"

class NfEvent;
class NfMain;
class NfMissionInfo;

// The running game mode, made by a mode module: refreshed every game tick
// on the engine's scheduler, the id heap (owner 254) of the mission's own
// objects, and the receiver of events addressed to 0xFE000000.
class NfMission : public NfTimeDependant, public NfUIDHeap {
public:
    // The mission's heap belongs to this peer when it hosts the game.
    NfMission(NfMain* main, NfMissionInfo* info);
    ~NfMission() override;

    virtual bool Load() = 0;
    virtual void ProcessEvent(NfEvent* event) = 0;
    // Player events while the local player has no actor, in multiplayer
    // games; nothing here.
    virtual void ProcessPlayerEvent(NfEvent* event);
    virtual NfMissionInfo* GetInfo() { return m_info; }

    NfMain* GetMain() const { return m_main; }

protected:
    NfMissionInfo* m_info;
    NfMain* m_main;
};
