#pragma once
#include "types/pickups/PuPickup.h"

class NfType;

// An invisible spawn point: on the host it keeps one pickup of its spawn
// type in the world, making a new one delay seconds after the last was taken
// or removed (the first at once). Only the host's mission sets what it
// spawns and how often: a pickup type, a finite delay of at least
// kMinDelay.
class PuSpawn : public PuPickup {
public:
    static constexpr float kMinDelay = 1.0f;

    using PuPickup::PuPickup;

    // EVENT_SPAWN_SETTYPE and EVENT_SPAWN_SETDELAY, then the pickup's own.
    void ProcessEvent(NfEvent* event) override;
    // Neither falls nor is offered to anyone: only counts down and spawns.
    void Refresh(int64_t elapsed) override;
    bool OnPickedUp(NfActor* actor) override;

    NfType* GetSpawnType() const { return m_spawnType; }
    float GetDelay() const { return m_delay; }
    float GetCountdown() const { return m_countdown; }
    unsigned GetLastSpawned() const { return m_lastSpawned; }

private:
    // The host's mission (or this host's own code) sent it.
    bool FromHostMission(const NfEvent& event) const;
    // The last pickup made here is still in the world.
    bool LastStillThere() const;
    void Spawn();
    // One line per spawn point, however often it is sent nonsense.
    void Refuse(const char* what);

    NfType* m_spawnType = nullptr;
    float m_delay = 0.0f;
    float m_countdown = 0.0f;
    unsigned m_lastSpawned = 0;
    bool m_refused = false;
};
