#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/objects/VoObjects.h"

#include <memory>

class AirCraftCounter;
class AirCraftSticker;
class AirCraftType;
class AirCraftVaporTrail;
class EkLight;
class GtScreen;
class GtTextureReference;

// Every aircraft: a vehicle with the flight model, a machine gun, engine
// states and sounds, fuel, the crash and death sequence, world contact, the
// cockpit display and the decorations (stickers, vapour ribbons, cockpit
// light, propeller blur).
class AirCraftVehicle : public VoVehicle {
public:
    // The display counters, in the order the aircraft keeps them.
    enum Counter : int {
        kCounterSpeed, kCounterFuel, kCounterPrimaryAmmo, kCounterSecondaryAmmo, kCounterHealth, kCounterKills,
        kCounterCount
    };
    // The sticker slots.
    enum StickerSlot : int { kStickerTop, kStickerBottom, kStickerTail, kStickerCount };
    enum Side : int { kLeft, kRight, kSideCount };
    static constexpr int kMaxPropellers = 4;
    // Seconds a dead aircraft falls before it explodes on its own.
    static constexpr float kDeathFallSeconds = 15.0f;
    // Seconds the engine start sound plays before the engine runs.
    static constexpr float kEngineStartSeconds = 4.0f;

    AirCraftVehicle(AirCraftType* type, NfUIDHeap* heap, NfMain* main);
    ~AirCraftVehicle() override;

    void ProcessEvent(NfEvent* event) override;
    void Initialize() override;
    PhOBB GetBody() override;
    void ProjectileCollision(NfProjectile*) override {}
    void ActorCollisionEx(PhCollidedPolyList*) override {}
    void WorldCollision(PhCollidedPolyList* list) override;
    void SetSkin(const char* name) override;
    void SetSticker(int slot, const char* name) override;
    float GetTechLevel() override;
    float GetMaxTechLevel() override;
    void RefreshVehicle(float dt) override;
    void RefreshPhysics(float dt) override;
    void PreRenderVehicle() override;
    void PostRenderVehicle() override;
    void PrimaryWeaponAttack(bool fire) override { Attack(m_primary, fire); }
    void SecondaryWeaponAttack(bool fire) override { Attack(m_selected, fire); }
    void PreRenderWeapons() override;
    void SelectWeapon(VoWeapon* weapon) override;
    void InitReq(NfPlayer* player) override;
    bool IsAirCraft() override { return true; }
    // The computer pilot (AirCraftAI); the vehicle owns it.
    VoAI* CreateAI(VoVehicle* vehicle) override;
    virtual void DrawGauge(GtScreen* screen, GtTextureReference* dial, float x, float y, float value,
                           unsigned colour);

    // A weapon attack: false without the weapon, true without firing under
    // water, else the trigger goes to the weapon (refilled first while the
    // computer flies).
    bool Attack(VoWeapon* weapon, bool fire);
    // Draws the cockpit display on a screen (PostRenderVehicle's work once
    // its conditions hold).
    void DrawDisplay(GtScreen* screen);
    // The health dial's share in percent, 0 to 100 whatever the health
    // (a boost above the type's health, a wreck below zero).
    static float DialPercent(float smoothedHealth, float maxHealth);

    AirCraftType* GetAirCraftType() const { return m_type; }
    float GetEnginePower() const { return m_engine; }
    bool IsEngineStarting() const { return m_starting; }
    bool IsEngineRunning() const { return m_running; }
    float GetThrustMultiplier() const { return m_thrustMultiplier; }
    int GetProbeCounter() const { return m_probeCounter; }
    float GetBankSine() const { return m_bankSine; }
    float GetDeadTime() const { return m_deadTime; }
    bool HasExploded() const { return m_deathDone; }
    unsigned GetLampColour() const { return m_lampColour; }
    float GetDisplayTime() const { return m_displayTime; }
    float GetSmoothedThrottle() const { return m_smoothThrottle; }
    float GetSmoothedHealth() const { return m_smoothHealth; }
    AirCraftSticker* GetSticker(int slot) const;
    EkLight* GetCockpitLight() const { return m_light; }
    AirCraftVaporTrail* GetVaporTrail(int side) const;
    AirCraftCounter* GetCounter(int which) const;
    int GetPropellerCount() const;
    EkNamedSrtNode* GetPropellerNode(int group, int part) const;
    bool IsInitialized() const { return m_initialized; }

    // Test access to the throttle and control inputs the events set.
    void SetControls(float throttle, float throttleRate, float pitch, float bank)
    {
        m_throttle = throttle;
        m_thrust = throttleRate;
        m_pitch = pitch;
        m_bank = bank;
    }
    void SetHealth(float health) { m_health = health; }
    void SetFuel(float fuel) { m_fuel = fuel; }

protected:
    // The propeller groups and vapour nodes of the current model.
    void FindDecorationNodes();

private:
    struct Propeller {
        EkNamedSrtNode* root = nullptr;
        EkNamedSrtNode* blades = nullptr;
        EkNamedSrtNode* disc = nullptr;
        EkNamedSrtNode* spare = nullptr;
    };

    void EngineSounds();
    // The crash: explosion (owning peer), local kill, kill event to the
    // host; runs once per aircraft whatever calls it again.
    void Die();
    void StopEngineSounds();
    void ContactProbes(const EkCoord3d& X, const EkCoord3d& Y, const EkCoord3d& Z, float& contact);
    void Propellers(float dt);
    void PaintStickers();
    void ClearStickers();
    void ConfigureTrails();
    void VaporTrails(float dt);
    bool WantsVaporTrails() const;
    bool IsPlayerFlown() const;
    bool IsLocalPrimary() const;

    AirCraftType* m_type;
    bool m_initialized = false;
    std::unique_ptr<AirCraftCounter> m_counters[kCounterCount];
    float m_displayTime = 0.0f;
    float m_smoothThrottle = 0.0f;
    float m_smoothHealth = 0.0f;
    unsigned m_lampColour = 0xFFFFFFFFu;
    int m_lampPhase = 2;
    float m_deadTime = 0.0f;
    float m_bankSine = 0.0f;
    float m_startTimer = 0.0f;
    float m_engine = 0.0f;
    bool m_starting = false;
    bool m_running = false;
    bool m_diveSound = false;
    bool m_deathDone = false;
    float m_thrustMultiplier = 1.0f;
    EkLight* m_light = nullptr;
    Propeller m_propellers[kMaxPropellers];
    std::unique_ptr<AirCraftSticker> m_stickers[kStickerCount];
    std::unique_ptr<AirCraftVaporTrail> m_trails[kSideCount];
    EkNamedSrtNode* m_vaporAnchors[kSideCount] = {nullptr, nullptr};
    EkCoord3d m_vaporOffsets[kSideCount];
    int m_probeCounter = 1000;
    int m_soundCounter = 0;
    float m_tooHighTime = 0.0f;
    float m_waterTime = 0.0f;
    bool m_warnedSticker = false;
};
