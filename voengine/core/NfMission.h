#pragma once
#include "ek/scene/EkOrientation.h"
#include "voengine/core/types/NfDependencyHeap.h"
#include "voengine/core/time/NfTimeDependant.h"
#include "voengine/core/session/NfUIDHeap.h"

#include <cstdint>

class EkNamedSrtNode;
class EkWorld;
class NfEvent;
class NfMain;
class NfMissionInfo;
struct NfLocation;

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
    // The start frame of that number; the base has none and gives the
    // origin of no room, unturned.
    virtual EkOrientation GetStartPosition(int number);
    // Whether peers may join now; the base lets them.
    virtual bool AllowConnections();
    // Restart the mission: Reset, then Start. Nothing in the base.
    virtual void Reset();
    virtual void Start();
    // The mission's name: its mode's display name, "" without one.
    virtual const char* GetName();

    // True when this peer does not host the game or the mode is one for
    // several players.
    bool IsMultiplayerGame();
    // Pauses or resumes; a multiplayer game never pauses.
    void Pause(bool pause);
    bool IsPaused() const { return m_paused; }
    // Flips god mode and returns its new value.
    bool ToggleGod();
    bool IsGod() const { return m_god; }
    // The named place of that name; null when there is none (no mission
    // here names places).
    const NfLocation* GetLocationByName(const char* name);

    // The path recorder of the mission's scripts: record, stop and keep,
    // play back, stop playing. A mission without one ignores them.
    virtual void PathRecord() {}
    virtual void PathStopRecord() {}
    virtual void PathPlayback() {}
    virtual void PathStopPlayback() {}

    // The data files the mission's types need, checked before it loads.
    NfDependencyHeap* GetDependencies() { return &m_dependencies; }
    // The checksum of the loaded level; clients compare theirs with it.
    int32_t GetLevelChecksum() const { return m_levelChecksum; }

    NfMain* GetMain() const { return m_main; }

protected:
    NfMissionInfo* m_info;
    NfMain* m_main;
    // Owned; the level is loaded into it.
    EkWorld* m_world = nullptr;
    // A node of the world, set when the level has a backdrop.
    EkNamedSrtNode* m_backdrop = nullptr;
    bool m_paused = false;
    bool m_god = false;
    NfDependencyHeap m_dependencies;
    int32_t m_levelChecksum = 0;
};
