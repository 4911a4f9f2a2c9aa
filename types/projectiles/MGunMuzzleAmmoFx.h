#pragma once
// The machine gun's muzzle part: a flame model at the muzzle of the slot
// that fired, turning and burning down in a fraction of a second, and an
// empty case thrown out with every shot.
#include "AmmoFx.h"

#include <memory>

class EkBlueprint;
class EkNamedSrtNode;
class EkSrtNode;
class EkWorld;
class NfParticleCluster;
class NfParticleSphereBurst;

class MGunMuzzleAmmoFxType : public AmmoFxType {
public:
    static constexpr const char* kFlameScene = "Graphics\\Effects\\Objects\\Muzzleflames\\Muzzleflames.ekf";
    static constexpr const char* kCaseScene = "Graphics\\Effects\\Objects\\Emptycases\\Emptycase.ekf";

    explicit MGunMuzzleAmmoFxType(NfMain* main);
    ~MGunMuzzleAmmoFxType() override;
    // The flame and the case are decoration: a scene or blueprint that is
    // missing is reported and left out, and the gun fires without it.
    bool Load(GtTextureGroup* group);
    void Free();

    EkBlueprint* flame = nullptr;
    EkBlueprint* emptyCase = nullptr;

private:
    EkBlueprint* LoadBlueprint(const char* scene, const char* name);
    EkWorld* m_world = nullptr;
};

class MGunMuzzleAmmoFx : public AmmoFx {
public:
    static constexpr int kSlots = 2;
    // Life of a flame and how fast it burns down.
    static constexpr float kFlameLife = 1.5f;
    static constexpr float kBurnRate = 11.0f;

    explicit MGunMuzzleAmmoFx(MGunMuzzleAmmoFxType* type);
    ~MGunMuzzleAmmoFx() override;

    // A shot from slot (0 or 1; any other slot shows nothing) of the model
    // node at offset.
    void ShowAtSlot(EkSrtNode* node, const EkCoord3d& offset, int slot);
    // Flames burn down; cases fly.
    bool AddTime(float seconds) override;
    // Flames follow the moving vehicle.
    void Render();

    EkNamedSrtNode* GetFlame(int slot) const { return slot >= 0 && slot < kSlots ? m_slots[slot].flame : nullptr; }
    float GetFlameLife(int slot) const { return slot >= 0 && slot < kSlots ? m_slots[slot].life : 0.0f; }
    NfParticleCluster* GetCases() const { return m_cases.get(); }

private:
    struct Slot {
        EkNamedSrtNode* flame = nullptr;
        EkSrtNode* node = nullptr;
        EkCoord3d offset;
        float life = 0.0f;
    };
    void Place(Slot& s);
    void DeleteFlame(Slot& s);

    MGunMuzzleAmmoFxType* m_type;
    Slot m_slots[kSlots];
    std::unique_ptr<NfParticleCluster> m_cases;
    std::unique_ptr<NfParticleSphereBurst> m_caseBurst;
};
