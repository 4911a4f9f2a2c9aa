#pragma once
#include "types/vofx/FxInstance.h"
#include "types/vofx/FxType.h"

#include "voengine/objects/effects/particles/VoParticles.h"

#include <memory>

class EkCamera;
class EkLight;
class EkSprite;

// "FxExplosion": the sprite explosion: a flash of flame sprites and two
// lights, smoke puffs that grow and fade over the lifetime, sparks and a
// scorch mark, and the blast (M / r^2) on the host.
class FxExplosionType : public FxType {
public:
    FxExplosionType(NfDatabase* database, void* module, const char* path);
    ~FxExplosionType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;

    GtTexture* GetLightMap() const;
    EkSpriteTemplate* GetSmokeTemplate() const { return m_smoke; }
    EkSpriteTemplate* GetFlameTemplate() const { return m_flame; }
    NfSample* GetSound() const { return m_sound; }

private:
    GtTextureReference* m_lightMap = nullptr;
    EkSpriteTemplate* m_smoke = nullptr;
    EkSpriteTemplate* m_flame = nullptr;
    NfSample* m_sound = nullptr;
    bool m_ownLoaded = false;
};

// One spark: its sprite shrinks with its alpha.
class FxSparkParticle : public NfParticle {
public:
    FxSparkParticle(NfParticleCluster* cluster, float baseSize);
    bool Refresh(int64_t elapsed) override;

private:
    float m_baseSize;
};

class FxExplosion : public FxInstance {
public:
    static constexpr int kMaxFlames = 17;
    static constexpr int kMaxSmoke = 4;

    FxExplosion(NfUIDHeap* heap, NfMain* main, FxExplosionType* type);
    ~FxExplosion() override;

    int GetFlameCount() const { return m_flameCount; }
    int GetSmokeCount() const { return m_smokeCount; }
    int GetSparkCount() const { return m_sparkCount; }
    bool IsFlashing() const { return m_light1 != nullptr; }

protected:
    void Start() override;
    void RefreshEffect() override;

private:
    void EndFlash();

    FxExplosionType* m_type;
    float m_smokeRemaining = 0.0f;
    float m_flashDuration = 1.0f;
    int m_flameCount = 0;
    int m_smokeCount = 0;
    int m_sparkCount = 0;
    bool m_flashOver = false;
    EkSprite* m_flames[kMaxFlames] = {};
    EkSprite* m_smoke[kMaxSmoke] = {};
    EkLight* m_light1 = nullptr;
    EkLight* m_light2 = nullptr;
    std::unique_ptr<NfParticleCluster> m_sparks;
    NfParticleSphereBurst m_burst;
};
