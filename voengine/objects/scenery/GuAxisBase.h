#pragma once
#include "voengine/objects/VoVehicle.h"

#include <cstdint>

class EkNamedSrtNode;
class EkNull;
class EkSrtNode;
class EkWorld;
class GuAxisBaseType;

// An enemy base built from the geometry below a level null: the intact
// geometry "normal<n>" (n 0-9; its part "rotator" turns once in 5 s), the
// broken geometry "broken<n>", up to ten twinkling lights at "twinkler0" to
// "twinkler9" and smoke at the first node named "smoke...". It takes
// damage; destroyed, it swaps to its broken geometry, puts its lights out,
// smokes, explodes, credits the kill and tells the mission.
//
// It borrows the vehicle for the actor interface only; its own event
// handler takes the few events it needs. The host decides breaking and
// restoring; peers follow its broadcast.
class GuAxisBase : public VoVehicle {
public:
    static constexpr int kNumbers = 10;
    static constexpr float kHealth = 20.0f;
    // Radians per second: one turn in 5 s.
    static constexpr float kRotatorSpeed = 1.2566371f;
    // Language text shown when a player destroys a base of its own team.
    static constexpr int kFriendKillText = 120;

    GuAxisBase(NfUIDHeap* heap, NfMain* main, GuAxisBaseType* type);
    ~GuAxisBase() override;

    void ProcessEvent(NfEvent* event) override;
    void Initialize() override {}
    bool EnableBsp() override;
    bool DisableBsp() override;
    EkCoord3d GetPos() override;
    EkMatrixRot GetMatrix() override;
    EkRoom* GetRoom() override;
    void ProjectileCollision(NfProjectile*) override {}
    void WorldCollision(PhCollidedPolyList*) override {}
    void ActorCollisionEx(PhCollidedPolyList*) override {}
    void RefreshVehicle(float) override {}
    void RefreshPhysics(float) override {}
    void PreRenderVehicle() override {}
    void PostRenderVehicle() override {}
    void SecondaryWeaponAttack(bool) override {}
    void PreRenderWeapons() override {}
    void Destroy() override;
    VoAI* CreateAI(VoVehicle*) override { return nullptr; }

    bool IsBroken() const { return m_broken; }
    EkNull* GetBaseNull() const { return m_null; }
    EkNamedSrtNode* GetIntactNode() const { return m_intact; }
    EkNamedSrtNode* GetBrokenNode() const { return m_brokenNode; }
    EkSrtNode* GetRotator() const { return m_rotator; }
    EkSrtNode* GetSmokeNode() const { return m_smoke; }
    const char* GetIntactName() const { return m_intactName; }
    const char* GetBrokenName() const { return m_brokenName; }
    uint32_t GetKillerUID() const { return m_killer; }
    uint32_t GetLightUID(int n) const { return n >= 0 && n < kNumbers ? m_lights[n] : 0; }

private:
    void Bind();
    void MakeLights();
    void Break(NfEvent* event);
    void Restore(NfEvent* event);
    void Smoke();
    EkCoord3d WorldPos(EkSrtNode* node) const;
    // The type of that name when the database has it, loaded.
    NfType* EffectType(const char* name) const;
    // Whether a break or restore may be taken from its sender: peers
    // follow the host; the host takes them only from itself.
    bool FromHost(const NfEvent* event) const;

    char m_intactName[32];
    char m_brokenName[32];
    EkSrtNode* m_smoke = nullptr;
    bool m_broken = false;
    EkNull* m_null = nullptr;
    EkWorld* m_world = nullptr;
    EkSrtNode* m_rotator = nullptr;
    uint32_t m_killer = 0;
    uint32_t m_lights[kNumbers] = {};
    EkNamedSrtNode* m_intact = nullptr;
    EkNamedSrtNode* m_brokenNode = nullptr;
};
