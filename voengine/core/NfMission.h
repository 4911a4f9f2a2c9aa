#pragma once
#include "voengine/core/NfTimeDependant.h"
#include "voengine/core/NfUIDHeap.h"

class EkNamedSrtNode;
class EkWorld;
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
    // The scene drawn behind the world, holding the cloud objects "clouds0",
    // "clouds1", ...; null when the level has none.
    virtual EkNamedSrtNode* GetBackdrop() { return m_backdrop; }
    // The mission's world (its rooms by id), made on the type database's
    // scene root; null without a database.
    virtual EkWorld* GetWorld() { return m_world; }

    NfMain* GetMain() const { return m_main; }

protected:
    NfMissionInfo* m_info;
    NfMain* m_main;
    // Owned; the level is loaded into it.
    EkWorld* m_world = nullptr;
    // A node of the world, set when the level has a backdrop.
    EkNamedSrtNode* m_backdrop = nullptr;
};
