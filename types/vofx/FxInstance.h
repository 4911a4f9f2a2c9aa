#pragma once
#include "types/vofx/FxBlast.h"

#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkPosition.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <cstdint>

class FxType;

// A one-shot effect: placed and given its values by events, started once
// by a trigger, then aged on every game-time tick until its lifetime has
// passed, when the scheduler deletes it. Values are stored (and, on the
// host, passed on to the other peers) whenever they come; only the first
// start event counts.
class FxInstance : public NfTypeInstance {
public:
    FxInstance(NfUIDHeap* heap, NfMain* main, FxType* type);

    void ProcessEvent(NfEvent* event) override;
    // Ages the effect (nothing before the start), leaves the scheduler once
    // the age is past the lifetime, else updates the effect. An effect
    // never started is dropped after a grace time.
    void Refresh(int64_t elapsed) final;
    virtual void UpdateEffect() {}

    bool IsStarted() const { return m_started; }
    float GetAge() const { return m_age; }
    float GetLifetime() const { return m_lifetime; }
    float GetRadius() const { return m_radius; }
    float GetSpeed() const { return m_speed; }
    float GetDetail() const { return m_detail; }
    bool IsDetailFixed() const { return m_detailFixed; }
    float GetMaxDamage() const { return m_maxDamage; }
    float GetComplexity() const { return m_complexity; }
    int32_t GetMaterial() const { return m_material; }
    uint32_t GetCreator() const { return m_creator; }
    const EkPosition& GetPosition() const { return m_position; }
    const EkCoord3d& GetNormal() const { return m_normal; }
    FxType* GetFxType() const { return m_fxType; }

    // The distance detail: 1 - e^(-x^2) with x the clipping depth x 0.05
    // over the distance to the camera (near the camera, within 2 units, a
    // growing stand-in distance up to 32 at the camera).
    static float DetailAt(float distance, float nearClip, float farClip);

protected:
    // Builds the visible parts, plays the sound and, for explosions, deals
    // the blast; runs once.
    virtual void Start() = 0;
    // The effect's own animation, after the base refresh, while it runs.
    virtual void RefreshEffect() {}
    // The first step of every Start: marks the effect started and, unless
    // given by event, takes the detail from the camera's distance.
    void ComputeDetail();
    // The explosion record: every value at once, then the start; dropped
    // after the start. The shock-wave flag is kept when asked for.
    void TakeExplosionRecord(NfEvent* event, bool shockWave);
    // The effects detail of the console (detail_effects / 100).
    float EffectsDetail() const;
    // Whether blast values came from another peer (its own instance on
    // this host, or values it sent); such values are cut to the given
    // largest ones and the creator kept only when it is the peer's actor.
    bool IsPeerMade() const { return m_peer != 0; }
    void LimitPeerBlast(float radius, float damage);
    // The blast of an explosion at the effect's point, on the host only,
    // with peer-made values cut to the largest given; the number of actors
    // hit.
    int DealBlast(const fxblast::Blast& shape, float peerRadius, float peerDamage);
    // The effect's position, in its room.
    void SetRoomById(int32_t id);

    FxType* m_fxType;
    uint32_t m_creator = 0;
    EkPosition m_position;
    EkCoord3d m_normal;
    float m_age = 0.0f;
    float m_lifetime = 0.0f;
    float m_emitterLifetime = 0.0f;
    float m_step = 0.0f;
    // The latest tick in milliseconds, for the particle clusters.
    int64_t m_elapsed = 0;
    float m_radius = 0.0f;
    float m_emitterRadius = 0.0f;
    float m_speed = 0.0f;
    float m_detail = 0.0f;
    float m_maxDamage = 0.0f;
    float m_complexity = 0.0f;
    int32_t m_material = 0;
    bool m_detailFixed = false;
    bool m_started = false;
    bool m_shockWave = false;

private:
    // Stores a value event; false when the code is not one.
    bool StoreValue(NfEvent* event);
    void NotePeer(const NfEvent* event);
    void Begin(NfEvent* event);

    float m_waiting = 0.0f;
    unsigned m_peer = 0;
};
