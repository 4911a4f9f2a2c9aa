#pragma once
#include "types/vofx/FxInstance.h"
#include "types/vofx/FxRing.h"
#include "types/vofx/FxType.h"

class EkBlueprint;
class EkLight;
class EkSprite;

// "FxExplosionAnim" and its relatives: an explosion drawn from six texture
// frames cross-faded over its flash, with two lights, a scorch mark, an
// optional shock-wave ring and the blast (M / r) on the host.
class FxExplosionAnimType : public FxType {
public:
    static constexpr int kFrames = 6;
    static constexpr int kMaxAnimations = 3;

    FxExplosionAnimType(NfDatabase* database, void* module, const char* path);
    ~FxExplosionAnimType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;

    GtTexture* GetLightMap() const;
    int GetAnimationCount() const { return m_animations; }
    EkSpriteTemplate* GetFrame(int animation, int frame) const { return m_frames[animation][frame]; }
    EkBlueprint* GetShockwave() const { return m_shockwave; }
    NfSample* GetSound() const { return m_sound; }

protected:
    // The underwater variant: its own name, one animation of its own frames
    // and no ring.
    enum class Variant { kAir, kUnderwater };
    FxExplosionAnimType(NfDatabase* database, const char* name, Variant variant, void* module, const char* path);
    // The ring blueprint of the atomic scene; false (with a line) when it is
    // missing.
    bool LoadShockwave(const char* typeName, EkBlueprint** blueprint);

private:
    Variant m_variant;
    GtTextureReference* m_lightMap = nullptr;
    EkSpriteTemplate* m_frames[kMaxAnimations][kFrames] = {};
    int m_animations = 0;
    EkBlueprint* m_shockwave = nullptr;
    NfSample* m_sound = nullptr;
    bool m_ownLoaded = false;
};

class FxUwExplosionAnimType : public FxExplosionAnimType {
public:
    FxUwExplosionAnimType(NfDatabase* database, void* module, const char* path);
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
};

class FxLargeExplosionType : public FxExplosionAnimType {
public:
    FxLargeExplosionType(NfDatabase* database, void* module, const char* path);
    ~FxLargeExplosionType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;
    EkBlueprint* GetOwnShockwave() const { return m_ownShockwave; }

private:
    EkBlueprint* m_ownShockwave = nullptr;
    bool m_largeLoaded = false;
};

class FxExplosionAnim : public FxInstance {
public:
    FxExplosionAnim(NfUIDHeap* heap, NfMain* main, FxExplosionAnimType* type);
    ~FxExplosionAnim() override;
    void ProcessEvent(NfEvent* event) override;

    int GetAnimation() const { return m_animation; }
    bool IsFlashing() const { return m_spriteA != nullptr; }
    EkSprite* GetSpriteA() const { return m_spriteA; }
    EkSprite* GetSpriteB() const { return m_spriteB; }
    const FxRing& GetRing() const { return m_ring; }

protected:
    void Start() override;
    void RefreshEffect() override;
    // Grows and fades a ring over the first tenth of the lifetime.
    void AnimateRing(FxRing& ring);

    FxExplosionAnimType* m_type;
    // The underwater explosion has no ring.
    bool m_withRing = true;

private:
    void EndFlash();

    float m_flashRemaining = 0.0f;
    float m_flashDuration = 0.8f;
    int m_animation = 0;
    EkSprite* m_spriteA = nullptr;
    EkSprite* m_spriteB = nullptr;
    EkLight* m_light1 = nullptr;
    EkLight* m_light2 = nullptr;
    FxRing m_ring;
};

class FxUwExplosionAnim : public FxExplosionAnim {
public:
    FxUwExplosionAnim(NfUIDHeap* heap, NfMain* main, FxExplosionAnimType* type);
};

// The animated explosion with its own ring whatever the record says, and
// a burst of debris.
class FxLargeExplosion : public FxExplosionAnim {
public:
    FxLargeExplosion(NfUIDHeap* heap, NfMain* main, FxLargeExplosionType* type);
    const FxRing& GetOwnRing() const { return m_ownRing; }

protected:
    void Start() override;
    void RefreshEffect() override;

private:
    FxLargeExplosionType* m_largeType;
    FxRing m_ownRing;
};
