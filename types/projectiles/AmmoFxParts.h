#pragma once
// The sound and particle parts of the shots: the rocket's flame and smoke
// (also the missile's), the cannon shell's smoke, the bomb's sparks (also
// the atomic bomb's), the bullet's firing sound and the parachute mine's
// release and trigger sounds.
#include "AmmoFx.h"
#include "TrailCluster.h"

#include <cstdint>
#include <memory>

class GtTexture;

// Sound settings of the parts.
namespace wpsound {
constexpr WpSoundSettings kRocketEject{6.0f, 20.0f, 0.7f};
constexpr WpSoundSettings kRocketTravel{3.0f, 10.0f, 0.5f};
constexpr WpSoundSettings kCannonEject{17.0f, 28.0f, 0.8f};
constexpr WpSoundSettings kCannonTravel{3.0f, 10.0f, 0.5f};
constexpr WpSoundSettings kBombEject{3.0f, 10.0f, 0.8f};
constexpr WpSoundSettings kBombTravel{0.2f, 1.5f, 0.6f};
constexpr WpSoundSettings kBullet{4.0f, 14.0f, 0.8f};
constexpr WpSoundSettings kMineEject{3.0f, 10.0f, 0.8f};
constexpr WpSoundSettings kMineTrigger{6.0f, 10.0f, 0.8f};
} // namespace wpsound

// Rocket variants: level 0..4 of the rockets; the missile uses 3.
struct RocketVariant {
    float size;
    int count;
    uint32_t smokeArgb;
};
const RocketVariant& RocketVariantOf(int variant);

class RocketAmmoFxType : public AmmoFxType {
public:
    RocketAmmoFxType(NfMain* main, int variant);
    bool Load(GtTextureGroup* group);
    void Free();

    const RocketVariant& variant;
    int sampleNumber;
    GtTexture* flame = nullptr;
    GtTexture* smoke = nullptr;
};

class RocketAmmoFx : public AmmoFx {
public:
    explicit RocketAmmoFx(RocketAmmoFxType* type);
    // The trail of the time pending; false once flame and smoke are gone.
    bool Render(bool alive);
    TrailCluster* GetFlame() { return m_flame.get(); }
    TrailCluster* GetSmoke() { return m_smoke.get(); }

private:
    RocketAmmoFxType* m_type;
    std::unique_ptr<TrailCluster> m_flame;
    std::unique_ptr<TrailCluster> m_smoke;
    bool m_flameDone = false;
    bool m_smokeDone = false;
};

class CannonAmmoFxType : public AmmoFxType {
public:
    CannonAmmoFxType(NfMain* main, int level, bool ground);
    bool Load(GtTextureGroup* group);
    void Free();

    bool ground;
    int sampleNumber;
    GtTexture* smoke = nullptr;
};

class CannonAmmoFx : public AmmoFx {
public:
    explicit CannonAmmoFx(CannonAmmoFxType* type);
    // Always true: the shell is removed by its detonation.
    bool Render(bool alive);
    TrailCluster* GetSmoke() { return m_smoke.get(); }

private:
    CannonAmmoFxType* m_type;
    std::unique_ptr<TrailCluster> m_smoke;
};

class BombAmmoFxType : public AmmoFxType {
public:
    explicit BombAmmoFxType(NfMain* main);
    bool Load(GtTextureGroup* group);
    void Free();

    GtTexture* spark = nullptr;
};

class BombAmmoFx : public AmmoFx {
public:
    explicit BombAmmoFx(BombAmmoFxType* type);
    bool Render(bool alive);

private:
    BombAmmoFxType* m_type;
    std::unique_ptr<TrailCluster> m_sparks;
};

class MGunAmmoFxType : public AmmoFxType {
public:
    MGunAmmoFxType(NfMain* main, int level, bool ground);
    bool Load(GtTextureGroup* group);
    void Free();

    bool ground;
    int sampleNumber;
};

class MGunAmmoFx : public AmmoFx {
public:
    explicit MGunAmmoFx(MGunAmmoFxType* type) : AmmoFx(type) {}
    // The firing sound, once, at the bullet (retried while no voice came).
    void GunSound();
};

class ParaMineAmmoFxType : public AmmoFxType {
public:
    explicit ParaMineAmmoFxType(NfMain* main);
    bool Load(GtTextureGroup* group);
    void Free();

    NfSample* trigger = nullptr;
};

class ParaMineAmmoFx : public AmmoFx {
public:
    explicit ParaMineAmmoFx(ParaMineAmmoFxType* type);
    ~ParaMineAmmoFx() override;
    // Plays the release sound once and, once triggered, the trigger sound.
    bool AddTime(float seconds) override;
    void Trigger(float time);
    bool IsTriggered() const { return m_triggered; }
    float GetTriggerTime() const { return m_triggerTime; }

private:
    ParaMineAmmoFxType* m_type;
    bool m_triggered = false;
    float m_triggerTime = 0.0f;
    unsigned m_triggerSound = 0;
};
