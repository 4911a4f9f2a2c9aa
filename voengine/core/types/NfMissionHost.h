#pragma once
#include "ek/scene/math/EkOrientation.h"
#include "ek/scene/math/EkPosition.h"

#include <cstdint>

class EkNamedSrtNode;
class EkWorld;
class GtFont;
class NfDependencyHeap;
class NfEvent;
class NfMission;
class NfMissionInfo;
class NfUIDHeap;
class VoAIrouter;
class VoEffects;

// The kinds of HUD message; the game shows every message as kind 2.
enum NFMESSAGE : int {
    NFMESSAGE_HUD = 2,
};

// What the framework's core and the game objects need of the running
// mission: its world, its id heap (owner 254), its effects store, the route
// graph of its house, its start positions and named places, its HUD
// messages, and the console's hold on its life cycle. NfMission implements
// it; the core and the objects reach the mission only through it, so that
// neither depends on the mission folder. The root holds the current one
// (NfMain::GetMissionHost) from the mode module's missionCreate until the
// mission stops, and deletes it through this interface.
//
// Code of the mission folder and above that needs the whole mission asks
// IsMission (or NfMain::GetCurrentMission).
class NfMissionHost {
public:
    virtual ~NfMissionHost() = default;

    // The mission itself, for the layers that know it.
    virtual NfMission* IsMission() = 0;

    // The level's world; null before a level is loaded.
    virtual EkWorld* GetWorld() = 0;
    // The heap of the objects the mission makes (owner 254).
    virtual NfUIDHeap* GetHeap() = 0;
    // The impact marks of the mission (never null once constructed).
    virtual VoEffects* GetVoEffects() const = 0;
    // The route graph of the level's house; null without one.
    virtual VoAIrouter* GetRouter() const = 0;
    // The data files the mission's types need.
    virtual NfDependencyHeap* GetDependencies() = 0;
    // The level's backdrop node; null when it has none.
    virtual EkNamedSrtNode* GetBackdrop() = 0;
    // Start position n modulo their count (the world's origin without any).
    virtual EkOrientation GetStartPosition(int n) = 0;
    // Where the first named place of that name is; false when none is.
    virtual bool FindLocation(const char* name, EkPosition* position) = 0;
    // True when this peer does not host the game or the mode is one for
    // several players.
    virtual bool IsMultiplayerGame() = 0;
    // Peers may join once the level is loaded.
    virtual bool AllowConnections() = 0;
    // The mode module's record; null without one.
    virtual NfMissionInfo* GetInfo() = 0;
    // The mode's display name, "" without a record.
    virtual const char* GetName() = 0;
    // The checksum of the loaded level that clients compare theirs with.
    virtual int32_t GetLevelChecksum() const = 0;
    // The font of the HUD's texts (messages, name tags); null before Load.
    virtual GtFont* GetFont() const = 0;
    virtual void AddMessage(const char* text, NFMESSAGE kind, float seconds) = 0;

    // Events addressed to the mission (TARGET_MISSION), and the player events of
    // a multiplayer game.
    virtual void ProcessEvent(NfEvent* event) = 0;
    virtual void ProcessPlayerEvent(NfEvent* event) = 0;

    // The life cycle and the console's commands on it.
    virtual bool Load() = 0;
    virtual void Reset() = 0;
    virtual int Start() = 0;
    virtual void Pause(bool pause) = 0;
    virtual bool ToggleGod() = 0;
    virtual void PathRecord() = 0;
    virtual void PathStopRecord() = 0;
    virtual void PathPlayback() = 0;
    virtual void PathStopPlayback() = 0;
};
