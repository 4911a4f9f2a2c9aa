#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/core/types/NfTypeInstance.h"

class EkNamedSrtNode;
class EkRoom;
class EkSrtNode;
class GtTexture;
class NfActor;
class VoVehicle;
class VoWeaponType;

// A weapon mounted on a vehicle: its owner and up to two mount slots, its
// ammunition, its tech level and the ammunition type that goes with it, and
// the aim (target, aim direction and point, crosshair) that the weapon
// plug-in's classes fire along. Weapons are public instances made by the
// owner's peer (VoVehicle::AddWeapon) and configured on every peer by
// events: EVENT_WEAPON_SETOWNER, _ADDSLOTPOS, _SETAMMO, _ADDAMMO,
// _SETTECHLEVEL and _RELEASE. The host takes these only from the peer that
// owns the weapon (the heap of its vehicle's player) or from itself.
//
// Targeting runs at kTicksPerSecond of game time while the weapon is
// selected: it locks the nearest enemy vehicle in the lock cone and range
// (or, with none, lockable scenery of the owner's room straight ahead),
// smooths the aim direction toward it and colours the crosshair by how
// well the aim lies on it.
//
// A derived weapon overrides Refresh, calls VoWeapon::Refresh first (the
// targeting) and fires from the mount slots using the protected fields.
class VoWeapon : public NfTypeInstance {
public:
    static constexpr int kMaxSlots = 2;
    static constexpr int kTicksPerSecond = 24;
    // Scenery is locked only this straight ahead (cosine).
    static constexpr float kSceneryCone = 0.99f;
    // Past this share of the way to a kept target or scenery, a wall does
    // not hide it.
    static constexpr float kSightFraction = 0.9f;
    // A new hanging model starts at this share of its size.
    static constexpr float kHangingStartScale = 0.05f;
    static constexpr unsigned kCrosshairWhite = 0x7FFFFFFFu;

    VoWeapon(NfUIDHeap* heap, NfMain* main, VoWeaponType* type);
    // Leaves its owner's weapon list.
    ~VoWeapon() override;

    // The configuration events above; every other event goes to the
    // instance base.
    void ProcessEvent(NfEvent* event) override;
    // Selected: trigger released, crosshair size reset.
    void Activate() override;
    void Deactivate() override;
    // Targeting of the selected weapon; derived weapons call it first.
    void Refresh(int64_t elapsed) override = 0;

    virtual void Fire(bool on) { m_trigger = on; }
    // Hook called by the vehicle before it renders.
    virtual void WeaponPreRender() {}
    // Draws the crosshair of the selected weapon at the aim point.
    virtual void RenderCrosshair();
    virtual bool CreateHangingAmmo(int slot);
    virtual void UpdateHangingAmmo(float seconds);
    // Ammunition an ammunition pickup adds.
    virtual int GetPickupAmmo() = 0;
    virtual int GetMaxAmmo() = 0;
    virtual int GetNbTechLevels() = 0;
    virtual void SetTargeting(bool on) { m_targeting = on; }
    // Levels at or above GetNbTechLevels() become the last level, levels
    // below 0 (or not numbers) level 0; the ammunition type follows the
    // level's integer part when it exists.
    virtual void SetTechLevel(float level);
    virtual float GetTechLevel() { return m_techLevel; }
    // The owner's forward axis.
    virtual EkCoord3d GetStandardAim();

    bool IsActive() const { return m_selected; }
    int GetAmmo() const { return m_ammo; }
    // Both clamp to GetMaxAmmo(); neither has a lower bound.
    void SetAmmo(int n);
    void AddAmmo(int n);
    const char* GetName() const;
    int GetNbSlots() const { return m_slotCount; }
    EkCoord3d GetSlot(int i) const { return m_slots[i]; }
    VoWeapon* GetNextWeapon() const { return m_nextWeapon; }
    VoWeaponType* GetWeaponType() const { return m_weaponType; }
    VoVehicle* GetOwner() const { return m_owner; }
    unsigned GetOwnerUID() const { return m_ownerUid; }
    NfType* GetAmmoType() const { return m_ammoType; }
    bool IsTriggerHeld() const { return m_trigger; }
    void DestroyHangingAmmo(int slot);
    int GetHangingCount() const { return m_hangingCount; }
    EkSrtNode* GetHangingModel(int slot) const { return slot >= 0 && slot < kMaxSlots ? m_hanging[slot] : nullptr; }
    unsigned GetTargetUID() const { return m_targetUid; }
    EkCoord3d GetAimDirection() const { return m_aimDirection; }
    EkCoord3d GetAimPoint() const { return m_aimPoint; }
    unsigned GetCrosshairColour() const { return m_crosshairColour; }
    float GetCrosshairWidth() const { return m_crosshairSize[0]; }
    float GetCrosshairHeight() const { return m_crosshairSize[1]; }
    float GetTickTime() const { return m_tickTime; }
    bool IsTargeting() const { return m_targeting; }
    // The tech level a weapon of levels levels keeps of a requested one:
    // at most the last level, at least 0; not a number: 0.
    static float ClampTechLevel(float level, int levels);

protected:
    friend class VoVehicle;

    // The owner's model, its nodes brought up to date; null without one.
    EkNamedSrtNode* GetParentMesh();
    // One targeting tick.
    void Tick();
    // The line of sight from the owner to a candidate at to.
    bool InSight(NfActor* candidate, const EkCoord3d& to, bool fractionRule);
    // Answers EVENT_INIT_REQ to the asking player.
    void SendState(const NfEvent& request);
    // The hanging models shown; the hanging count always equals it.
    int HangingModels() const;

    VoWeaponType* m_weaponType;
    VoWeapon* m_nextWeapon = nullptr;
    unsigned m_ownerUid = 0;
    VoVehicle* m_owner = nullptr;
    float m_shotTimer = 1.0f;
    float m_fireInterval = 1.0f;
    NfType* m_ammoType = nullptr;
    bool m_trigger = false;
    int m_ammo = 0;
    float m_techLevel = 0.0f;
    float m_hangingGrowTime = 0.0f;
    bool m_showsHanging = false;
    bool m_hangingOnlySelected = false;
    int m_slotCount = 0;
    int m_hangingCount = 0;
    EkCoord3d m_slots[kMaxSlots];
    EkSrtNode* m_hanging[kMaxSlots] = {nullptr, nullptr};
    EkCoord3d m_aimDirection{0.0f, 0.0f, 1.0f};
    EkCoord3d m_aimPoint;
    bool m_targeting = true;
    unsigned m_targetUid = 0;
    float m_lockCone = 0.95f;
    float m_lockRange = 16.0f;
    float m_aimInertia = 0.3f;
    float m_tickTime = 0.0f;
    GtTexture* m_crosshair = nullptr;
    float m_crosshairSize[2] = {0.0f, 0.0f};
    float m_crosshairTarget[2] = {0.0f, 0.0f};
    unsigned m_crosshairColour = 0x7FFFFFFFu;
    bool m_crosshairReset = true;
    bool m_selected = false;
};
