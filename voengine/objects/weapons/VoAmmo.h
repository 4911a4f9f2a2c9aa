#pragma once
#include "voengine/core/types/NfProjectile.h"

class EkSpriteLine;
class EkSrtNode;
class EkWorld;
class NfEventProjectile;
class VoAmmoType;

// One shot: a projectile launched by one event (EVENT_PROJECTILE_LAUNCH
// with the launch record: start, velocity, room, creator, target), with an
// optional model that turns along its flight path, an optional trail, and
// homing guidance toward enemy vehicles. The weapon plug-in derives it and
// fills in Detonate, HitActor, HitWorld and the drawing.
//
// A shot does not move before its launch. A copy whose launch never arrives
// (the record was lost on its way) is removed once it has waited longer
// than its lifetime, so it does not stay for the whole mission.
class VoAmmo : public NfProjectile {
public:
    // Gravity for shots.
    static constexpr float kGravity = -1.1784f;
    // Past this share of the way to a candidate, a wall does not hide it.
    static constexpr float kSightFraction = 0.9f;

    VoAmmo(NfUIDHeap* heap, NfMain* main, VoAmmoType* type);
    // Deletes the trail and the model.
    ~VoAmmo() override;

    void ProcessEvent(NfEvent* event) override;
    bool IsVisible() override { return !m_hidden; }
    // Hook at the end of every pre-render pass.
    virtual void PreRender() {}

    int GetTechLevel() const;
    VoAmmoType* GetAmmoType() const { return m_ammoType; }
    unsigned GetTargetUID() const { return m_target; }
    bool IsHoming() const { return m_homing; }
    EkSrtNode* GetModel() const { return m_model; }
    EkSpriteLine* GetTrail() const { return m_trail; }
    float GetWaited() const { return m_waited; }

    // Whether a launch record can be taken at all: its exact length and
    // finite start and velocity.
    static bool IsValidLaunch(const NfEvent* event);

protected:
    // The launch: record fields, model placement, in flight.
    void Launch(const NfEventProjectile& record);
    // Trail and model follow the shot (pre-render pass).
    void UpdateModel();
    // One step of the homing guidance (after the flight step).
    void Home();

    VoAmmoType* m_ammoType;
    // The current mission's world, where derived classes make their models.
    EkWorld* m_world;
    EkSpriteLine* m_trail = nullptr;
    EkSrtNode* m_model = nullptr;
    float m_turnBlend = 1.0f;
    unsigned m_target = 0;
    bool m_homing = false;
    float m_homingAcceleration = 1.0f;
    float m_lockCone = 0.95f;
    float m_lockRange = 16.0f;
    bool m_hidden = false;

private:
    // Seconds spent waiting for the launch.
    float m_waited = 0.0f;
};
