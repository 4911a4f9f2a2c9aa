/*
 * Declares a type that keeps the resources its blasts share and the instance that plays a single
 * blast. The type holds the world, light map, two sprite templates and sound; an instance points
 * back to its type and has its own sprites, lights and particles. Events come in through
 * ProcessEvent and time through Refresh, while Start, Blast and EndFlash are private steps that
 * outside code cannot call directly.
 */
#pragma once
#include "types/vofx/FxModule.h"

#include "ek/scene/math/EkPosition.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/effects/particles/VoParticles.h"

#include <memory>

class EkLight;
class EkSprite;
class EkSpriteTemplate;
class EkWorld;
class GtTexture;
class GtTextureGroup;
class GtTextureReference;
class NfSample;
class NfSampleBank;

// "FxMultiExplosion": the chain explosion: a large flash with smoke, two
// lights, the blast and a push on the actors players fly, then up to five
// "FxExplosion" blasts where five thrown particles have got to.
class FxMultiExplosionType : public NfType {
public:
    FxMultiExplosionType(NfDatabase* database, void* module, const char* path);
    ~FxMultiExplosionType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override { return FxModule::IsLastType(); }

    EkWorld* GetWorld() const { return m_world; }
    // Not a plain field read like its neighbours: the field is a GtTextureReference, and the
    // caller wants the GtTexture behind it.
    GtTexture* GetLightMap() const;
    EkSpriteTemplate* GetSmoke() const { return m_smoke; }
    EkSpriteTemplate* GetFlash() const { return m_flash; }
    NfSample* GetSound() const { return m_sound; }

private:
    FxModule::Counted m_counted;
    EkWorld* m_world = nullptr;
    GtTextureGroup* m_textures = nullptr;
    GtTextureReference* m_lightMap = nullptr;
    EkSpriteTemplate* m_smoke = nullptr;
    EkSpriteTemplate* m_flash = nullptr;
    NfSampleBank* m_samples = nullptr;
    NfSample* m_sound = nullptr;
    bool m_loaded = false;
};

class FxMultiExplosion : public NfTypeInstance {
public:
    static constexpr int kSecondaries = 5;
    static constexpr int kLargeFlashes = 4;
    static constexpr int kSmallFlashes = 12;
    static constexpr int kSmokeSprites = 3;
    // The push reaches 50 r^2 (squared distance) from the point.
    static constexpr float kPushReach = 50.0f;

    FxMultiExplosion(NfUIDHeap* heap, NfMain* main, FxMultiExplosionType* type);
    ~FxMultiExplosion() override;
    void ProcessEvent(NfEvent* event) override;
    void Refresh(int64_t elapsed) override;

    bool IsStarted() const { return m_started; }
    int GetSecondaries() const { return m_secondaries; }
    float GetRadius() const { return m_radius; }
    float GetMaxDamage() const { return m_maxDamage; }
    float GetLifetime() const { return m_lifetime; }
    const EkPosition& GetPosition() const { return m_position; }

private:
    void Start();
    void Blast();
    void EndFlash();

    FxMultiExplosionType* m_type;
    float m_remaining = 2.0f;
    float m_lifetime = 2.0f;
    float m_flashDuration = 0.2f;
    // With the default of 8, the push limit of 50 r^2 is 3200 as a squared distance, about 56.6
    // units from the point.
    float m_radius = 8.0f;
    float m_maxDamage = 50.0f;
    EkPosition m_position;
    // The sprite and light pointers start null and are raw, so nothing releases them by itself
    // when the instance is destroyed.
    EkSprite* m_smoke[kSmokeSprites] = {};
    EkSprite* m_large[kLargeFlashes] = {};
    EkSprite* m_small[kSmallFlashes] = {};
    EkLight* m_light1 = nullptr;
    EkLight* m_light2 = nullptr;
    std::unique_ptr<NfParticleCluster> m_cluster;
    // Declared after m_cluster, so it is destroyed before the cluster; keep that order if the
    // burst ever refers to it.
    NfParticleSphereBurst m_burst;
    int m_secondaries = 0;
    bool m_started = false;
    bool m_flashOver = false;
    float m_waiting = 0.0f;
};
