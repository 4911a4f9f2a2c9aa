#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkPosition.h"
#include "voengine/core/types/NfTypeInstance.h"

#include <cstdint>

class EkNamedSrtNode;
class EkRoom;
class EkSprite;
class NfActor;
class VoPickupType;
class VoTimerThread;

// Base of collectible items: falls under its acceleration, bounces off the
// room geometry and comes to rest, spins and bobs, and is taken on the host
// by the first player (in the game's order) whose primary actor touches it
// and that OnPickedUp accepts. Refreshed in fixed 50 ms steps; every live
// pickup is in one list, newest first.
class VoPickup : public NfTypeInstance {
public:
    static constexpr int64_t kStep = 50;
    // Radius of the sphere that keeps the pickup off the geometry.
    static constexpr float kContactRadius = 0.3f;

    VoPickup(NfUIDHeap* heap, NfMain* main, VoPickupType* type);
    ~VoPickup() override;

    void ProcessEvent(NfEvent* event) override;
    // One step of elapsed milliseconds (always the 50 ms step when the
    // scheduler drives it); true.
    virtual bool Update(int64_t elapsed);
    // Whether the actor takes the pickup; the base takes it.
    virtual bool OnPickedUp(NfActor* actor);

    static VoPickup* GetFirstPickup() { return s_pFirstPickup; }
    VoPickup* GetNextPickup() const { return m_nextPickup; }
    VoPickup* GetPrevPickup() const { return m_prevPickup; }
    const EkCoord3d& GetPos() const { return m_position; }
    EkRoom* GetRoom() const { return m_position.room; }
    const EkCoord3d& GetSpeed() const { return m_velocity; }
    const EkCoord3d& GetAccel() const { return m_acceleration; }
    float GetRadius() const { return m_radius; }
    int64_t GetAge() const { return m_age; }
    VoPickupType* GetPickupType() const { return m_pickupType; }
    EkNamedSrtNode* GetModel() const { return m_model; }
    EkNamedSrtNode* GetBodyNode() const { return m_body; }
    EkNamedSrtNode* GetWingsNode() const { return m_wings; }
    EkSprite* GetSprite() const { return m_sprite; }

protected:
    EkPosition m_position;
    float m_radius = 0.0f;
    EkCoord3d m_velocity;
    EkCoord3d m_acceleration;
    EkNamedSrtNode* m_model = nullptr;
    EkNamedSrtNode* m_body = nullptr;
    EkNamedSrtNode* m_wings = nullptr;
    EkSprite* m_sprite = nullptr;
    VoPickupType* m_pickupType;
    int64_t m_age = 0;

private:
    // Sweep and contacts; true when the pickup bounced.
    bool Move(float dt);
    bool ResolveContacts();
    void Damp(float dt);
    void PlaceDrawing(float lift);
    void Animate(float dt);
    // The first player's actor that takes the pickup, on the host.
    bool OfferToPlayers();
    void SendInit(NfEvent* request);
    EkRoom* RoomById(int id) const;

    VoPickup* m_nextPickup = nullptr;
    VoPickup* m_prevPickup = nullptr;
    VoTimerThread* m_counter = nullptr;

    static VoPickup* s_pFirstPickup;
};
