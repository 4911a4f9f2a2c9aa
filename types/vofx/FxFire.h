#pragma once
#include "types/vofx/FxModule.h"

#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkPosition.h"
#include "voengine/core/types/VoTypeDatabase.h"

class EkLight;
class EkSprite;
class EkSpriteTemplate;
class EkWorld;
class GtTextureGroup;
class GtTextureReference;
class NfSample;
class NfSampleBank;

// "FxFire": thirty flame sprites rising from a point and turning to smoke
// as they climb, a glow, two flickering lights and a looping sound; it
// fades in, burns for its lifetime, fades out, and on the host it hurts
// the vehicles standing in it.
class FxFireType : public NfType {
public:
    FxFireType(NfDatabase* database, void* module, const char* path);
    ~FxFireType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override { return FxModule::IsLastType(); }

    EkSpriteTemplate* GetFlame() const { return m_flame; }
    EkSpriteTemplate* GetSmoke() const { return m_smoke; }
    NfSample* GetSound() const { return m_sound; }

private:
    FxModule::Counted m_counted;
    EkWorld* m_world = nullptr;
    GtTextureGroup* m_textures = nullptr;
    EkSpriteTemplate* m_flame = nullptr;
    EkSpriteTemplate* m_smoke = nullptr;
    NfSampleBank* m_samples = nullptr;
    NfSample* m_sound = nullptr;
    bool m_loaded = false;
};

class FxFire : public NfTypeInstance {
public:
    static constexpr int kFlames = 30;
    // Seconds between two damage checks.
    static constexpr float kDamagePeriod = 0.2f;
    static constexpr float kDamage = 5.0f;

    FxFire(NfUIDHeap* heap, NfMain* main, FxFireType* type);
    ~FxFire() override;
    void ProcessEvent(NfEvent* event) override;
    void Refresh(int64_t elapsed) override;

    bool IsStarted() const { return m_started; }
    float GetIntensity() const { return m_intensity; }
    float GetRadius() const { return m_radius; }
    float GetSpeed() const { return m_speed; }
    float GetLifeRemaining() const { return m_lifeRemaining; }
    const EkPosition& GetPosition() const { return m_position; }
    const EkCoord3d& GetPush() const { return m_push; }
    EkSprite* GetSprite(int i) const { return i >= 0 && i <= kFlames ? m_sprites[i] : nullptr; }

    // The damage a vehicle at squared distance q from the fire's centre
    // (0.2 r above its point) takes per check: (1 - q / v) x 5 within
    // v = (0.2 r)^4, else 0; 0 for a radius that is not positive.
    static float DamageAt(float radius, float q);

private:
    void Start();
    void Hurt(float seconds);

    FxFireType* m_fireType;
    float m_lifeRemaining = 5.0f;
    float m_lifetime = 5.0f;
    float m_speed = 1.0f;
    float m_radius = 1.0f;
    EkPosition m_position;
    EkCoord3d m_push;
    float m_phase = 0.0f;
    float m_damageTimer = 0.0f;
    float m_intensity = 0.0f;
    EkSprite* m_sprites[kFlames + 1] = {};
    float m_offsetX[kFlames] = {};
    float m_offsetZ[kFlames] = {};
    float m_height[kFlames] = {};
    EkLight* m_light1 = nullptr;
    EkLight* m_light2 = nullptr;
    unsigned m_voice = 0;
    bool m_started = false;
    float m_waiting = 0.0f;
};
