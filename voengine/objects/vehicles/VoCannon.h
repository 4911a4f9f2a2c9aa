#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkMatrixRot.h"

class EkBlueprint;
class EkNamedSrtNode;
class EkSrtNode;
class NfType;
class VoVehicle;

// A turret on a vehicle: the tower node "tower<id>" turns about y, the
// cannon node "cannon<id>" pitches about x, and up to four muzzles
// ("muzzle<id>_<i>", else "muzzle<i>") fire projectiles of the ammunition
// type at a fixed interval, each with its muzzle flash. The vehicle owns,
// refreshes and pre-renders its cannons and keeps them alike on every peer
// with the cannon record; only the peer that aims a cannon launches its
// shots.
class VoCannon {
public:
    static constexpr int kMuzzles = 4;

    // Linked at the head of the vehicle's cannon list.
    VoCannon(VoVehicle* vehicle, EkBlueprint* flash, bool fires, signed char id, NfType* ammoType, float interval,
             float maxRate);
    ~VoCannon();
    VoCannon(const VoCannon&) = delete;
    VoCannon& operator=(const VoCannon&) = delete;

    // Sets the limits and points the cannon to the middle of them.
    void Restrict(float minX, float maxX, float minY, float maxY);
    // Normalised to (-pi, pi], then clamped to the limits; force marks the
    // change for the other peers.
    void SetRotX(float angle, bool force);
    void SetRotY(float angle, bool force);
    // Clamped to plus or minus the maximum rate; marked for the peers.
    void SetTurn(float rate);
    void SetPitch(float rate);
    void Fire(bool on);
    // Whether rates, fire flag or forced angles changed since the last
    // call (which clears it).
    bool NeedUpdate();
    EkCoord3d GetAim();
    EkCoord3d GetPos();
    EkMatrixRot GetMatrix();
    static VoCannon* GetCannonByID(VoCannon* first, signed char id);

    void SetVibrations(float v) { m_vibration = v; }
    void SetAmmoType(NfType* type) { m_ammoType = type; }
    signed char GetID() const { return m_id; }
    float GetTurn() const { return m_turnRate; }
    float GetPitch() const { return m_pitchRate; }
    float GetRotX() const { return m_pitchAngle; }
    float GetRotY() const { return m_turnAngle; }
    bool IsFiring() const { return m_firing; }
    float GetCountdown() const { return m_countdown; }
    VoCannon* GetNextCannon() const { return m_next; }
    EkSrtNode* GetCannonNode() const { return m_cannonNode; }
    EkNamedSrtNode* GetMuzzle(int i) const { return m_muzzles[i]; }
    // Shots launched since construction (every muzzle counts).
    int GetShots() const { return m_shots; }

    // The vehicle's tick: fire when due, then follow the rates.
    void Refresh(float dt);
    void Prerender();
    void UpdateCcObjects();

private:
    void Launch();
    // Normalises and clamps angle into [min, max].
    static float Limit(float angle, float min, float max);

    signed char m_id;
    float m_interval;
    float m_maxRate;
    float m_vibration = 0.0f;
    float m_limits[4];
    EkNamedSrtNode* m_model;
    EkSrtNode* m_cannonNode = nullptr;
    EkSrtNode* m_towerNode = nullptr;
    EkNamedSrtNode* m_muzzles[kMuzzles] = {};
    EkNamedSrtNode* m_flashes[kMuzzles] = {};
    VoVehicle* m_vehicle;
    NfType* m_ammoType;
    bool m_fires;
    bool m_firing = false;
    bool m_dirty = false;
    bool m_needUpdate = false;
    float m_turnRate = 0.0f;
    float m_pitchRate = 0.0f;
    float m_countdown = 0.0f;
    float m_pitchAngle = 0.0f;
    float m_turnAngle = 0.0f;
    int m_shots = 0;
    VoCannon** m_head;
    VoCannon* m_next = nullptr;
    VoCannon* m_prev = nullptr;
};
