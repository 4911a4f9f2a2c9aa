#pragma once
#include "types/pickups/PuRow.h"
#include "voengine/objects/pickups/VoPickups.h"

class NfEvent;
class NfServer;
class PuType;

// What every pickup of this plug-in shares: taken within 0.8 of an actor,
// falling at 9.82, marked on the radar when its row is important, and the
// ways its effects reach the host.
class PuPickup : public VoPickup {
public:
    static constexpr float kRadius = 0.8f;
    static constexpr float kGravity = 9.82f;

    PuPickup(NfUIDHeap* heap, NfMain* main, PuType* type);

    // The framework's fixed pickup step.
    void Refresh(int64_t elapsed) override;

    const PuRow& GetRow() const;
    PuType* GetPuType() const { return m_puType; }

protected:
    NfServer* GetServer() const;
    // To the host, reliable (processed at once when this peer hosts).
    void SendToServer(NfEvent& event) const;
    // To the host and on to every other peer, reliable.
    void SendAndBroadcast(NfEvent& event) const;
    // An event handled by the player object of the actor's peer, here.
    void TellPlayer(NfActor* actor, NFEVENT code, float value) const;
    // The vehicle's own maximum, else the actor type's.
    static float MaxHealthOf(NfActor* actor);

    PuType* m_puType;
};
