#pragma once
#include "voengine/objects/pickups/NfPickupHolder.h"
#include "voengine/objects/scenery/placed/IaPlaced.h"

#include <memory>
#include <string>
#include <vector>

class EkNamedSrtNode;
class EkWorld;
class GtTextureReference;
class NfParticleCluster;
class NfParticleSphereBurst;

// House ornaments that shots destroy (vases, plates, figures of glass,
// stone, pottery or porcelain): the null's "normal" geometry gives way to
// "broken" at zero health; copies of the "shards" pieces are made for the
// break, the mission is told, and the host may drop pickups.
class IaBreakableType : public IaPlacedType {
public:
    static constexpr int kSoundGlass = 22;
    static constexpr int kSoundStone = 23;
    static constexpr int kSoundPottery = 24;
    static constexpr int kSoundPorcelain = 25;

    explicit IaBreakableType(NfDatabase* database);
    ~IaBreakableType() override;
    bool Load() override;
    // The type keeps what it loaded until it is deleted.
    void Free() override { m_placedLoaded = false; }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;

    GtTextureReference* GetSmokeTexture() const { return m_smoke; }
    // Where the smoke's sprite template lives.
    EkWorld* GetScratchWorld() const { return m_scratch; }

protected:
    GtTextureReference* m_smoke = nullptr;
    EkWorld* m_scratch = nullptr;
    bool m_breakableLoaded = false;
};

// What a broken ornament drops: a pickup type and how many.
struct IaPickupDrop {
    std::string type;
    int count = 0;
};

// A mission script hides a pickup in one (HidePickup), which it drops when
// it breaks.
class IaBreakable : public IaPlaced, public NfPickupHolder {
public:
    static constexpr float kHealth = 20.0f;
    // Shard copies an ornament makes at most, whatever its size and detail.
    static constexpr int kMaxCopies = 256;

    IaBreakable(NfUIDHeap* heap, NfMain* main, IaBreakableType* type);
    ~IaBreakable() override;

    void ProcessEvent(NfEvent* event) override;
    bool EnableBsp() override;
    bool DisableBsp() override;
    void ResetWorldObjects() override {}
    // The shards' and the smoke's flight.
    void RefreshInteractive(float seconds) override;
    void SetPickupType(const char* type) override;
    const char* GetPickupType() const override { return m_pickup.c_str(); }
    virtual void Shatter();

    // The drop for the random draws r11 (0..10) and r4 (0..3): the hidden
    // pickup when one was set, else the table of drops.
    static IaPickupDrop ChooseDrop(const std::string& hidden, int r11, int r4, bool allied);
    // Angle of pickup i of count, from the start angle: evenly around.
    static float DropAngle(float start, int i, int count);
    // Copies of n shard pieces for that size factor (capped).
    static int CopyCount(float sizeFactor, int pieces);
    // Smoke puffs of a broken ornament: four per unit of size, at most
    // kMaxCopies, none for a size that is negative or not finite.
    static int PuffCount(float sizeFactor);

    float GetHealth() const { return m_health; }
    float GetFlash() const { return m_flash; }
    float GetSizeFactor() const { return m_size; }
    int GetMaterialSound() const { return m_material; }
    int GetCopyCount() const { return int(m_copies.size()); }
    EkSrtNode* GetCopy(int i) const { return i >= 0 && size_t(i) < m_copies.size() ? m_copies[size_t(i)] : nullptr; }
    // The break's particles (null before the first break).
    NfParticleCluster* GetShardCluster() const { return m_shardCluster.get(); }
    NfParticleCluster* GetSmokeCluster() const { return m_smokeCluster.get(); }
    bool IsBroken() const { return m_broken; }
    bool IsLocked() const { return m_locked; }

protected:
    void Bind();
    void BrokenPose();
    void IntactPose();
    void Damage(float amount);
    void DropPickups();
    static void Show(EkSrtNode* node, bool shown);

    bool m_locked = false;
    bool m_broken = false;
    bool m_dropsPickups = true;
    // Ornaments copy the pieces under their "shards" child; panes do not.
    bool m_copiesShards = true;
    std::string m_pickup;
    float m_health = kHealth;
    float m_flash = 0.0f;
    bool m_colourPending = true;
    int m_material = 0;
    float m_size = 1.0f;
    EkNamedSrtNode* m_normal = nullptr;
    EkNamedSrtNode* m_brokenNode = nullptr;
    EkNamedSrtNode* m_shards = nullptr;
    // Made once, on the first binding; owned (their hierarchies are
    // deleted with the object).
    bool m_copiesMade = false;
    // The copies fly with the shard particles (particle i carries copy i)
    // and a puff of smoke rises where the ornament stood.
    std::unique_ptr<NfParticleSphereBurst> m_shardBurst;
    std::unique_ptr<NfParticleCluster> m_shardCluster;
    std::unique_ptr<NfParticleSphereBurst> m_smokeBurst;
    std::unique_ptr<NfParticleCluster> m_smokeCluster;
    std::vector<EkSrtNode*> m_copies;
    std::vector<EkCoord3d> m_offsets;
};
