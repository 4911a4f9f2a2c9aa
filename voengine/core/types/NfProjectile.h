#pragma once
#include "ek/collision/PhLine.h"
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/types/NfTypeInstance.h"

class EkRoom;
class NfActor;
class NfInstanceLists;

// Base of everything that flies as a projectile: a member of the engine's
// projectile list (newest first) that moves with constant acceleration on
// every game-time tick while it is in flight, traces each step as a segment
// through the rooms (following the portals itself) and hands the outcome to
// the derived class: HitActor, HitWorld, or Detonate when its lifetime has
// run out. Every change arrives as an event, so the derived classes can
// take over any of them in ProcessEvent.
//
// The body is the segment of the last step: its start is the current
// position and room, its end the position before the step.
class NfProjectile : public NfTypeInstance {
public:
    // Traces one step may take (one more per portal crossed or object
    // flown through); a loop of portals (a hit at fraction 0 on a portal)
    // ends the step where it stands.
    static constexpr int kMaxTraces = 16;
    // How far past an object flown through the trace goes on.
    static constexpr float kPassNudge = 1e-3f;
    // Refresh events with a longer step are not flown.
    static constexpr int64_t kMaxStep = 1000;
    // Material kinds of the polygons a projectile meets: kPassThrough on an
    // object lets it fly on, kWater takes it under the surface.
    static constexpr int kPassThrough = 8;
    static constexpr int kWater = 15;

    // Linked at the head of the host world's projectile list; in flight, no
    // lifetime, no creator.
    NfProjectile(NfUIDHeap* heap, NfTypeHost* host, NfType* type);
    ~NfProjectile() override;

    // Position, speed, room, flight switch, creator, impact and the flight
    // step of the three refresh events; the instance base's events first.
    void ProcessEvent(NfEvent* event) override;
    NfProjectile* IsProjectile() override { return this; }
    // Sends this peer's refresh event to itself with the elapsed time.
    void Refresh(int64_t elapsed) override;

    // The end of the projectile: explosion, removal.
    virtual void Detonate() = 0;
    virtual PhLine GetBody() { return m_body; }
    virtual EkCoord3d GetSpeed() { return m_velocity; }
    virtual float GetMass() { return m_mass; }
    // Called after the actor took the hit (its ProjectileCollision).
    virtual void HitActor(NfActor* actor) = 0;
    // Called after room geometry or an object that is no actor was hit; the
    // body's normal and polygon tell what.
    virtual void HitWorld() = 0;
    virtual bool IsVisible() { return true; }

    // Out of the engine's list; with all, every projectile after it too.
    void Unlink(bool all);
    NfProjectile* GetNextProjectile() const { return m_nextProjectile; }
    NfProjectile* GetPrevProjectile() const { return m_prevProjectile; }
    // The lists the projectile is linked into; null when in none.
    NfInstanceLists* GetEngine() const { return m_engine; }
    unsigned GetCreatorUID() const { return m_creator; }
    bool IsInFlight() const { return m_inFlight; }
    float GetAge() const { return m_age; }
    float GetLifetime() const { return m_lifetime; }
    EkCoord3d GetPosition() const { return m_body.start; }
    EkRoom* GetRoom() const { return m_body.room; }
    EkCoord3d GetAcceleration() const { return m_acceleration; }

    // A hit normal of unit length (a zero one stays zero).
    static EkCoord3d UnitNormal(EkCoord3d n);

    // The refresh event this peer sends: _LOCAL when it owns the
    // projectile's heap, _SERVER when it hosts, _REMOTE otherwise.
    NFEVENT GetRefreshCode() const;

protected:
    bool IsInWater() const { return m_inWater; }
    // One step: the current position moved by velocity and acceleration
    // over seconds; false when the lifetime ran out (Detonate was called).
    bool FlightStep(float seconds);
    // The trace of the step from the body's start to its end.
    void DetectCollisions();
    // The room of that id in the current mission's world, or null.
    EkRoom* RoomById(int id) const;

    bool m_hitsActors = true;
    bool m_testsMovingObjects = true;
    float m_age = 0.0f;
    float m_lifetime = 0.0f;
    EkCoord3d m_velocity;
    EkCoord3d m_acceleration;
    PhLine m_body;
    float m_mass = 0.0f;
    bool m_inFlight = true;
    unsigned m_creator = 0;
    bool m_inWater = false;

private:
    friend class NfInstanceLists;

    enum class Outcome { kFree, kWorld, kActor, kStopped };

    NfProjectile* m_nextProjectile = nullptr;
    NfProjectile* m_prevProjectile = nullptr;
    NfInstanceLists* m_engine = nullptr;
};
