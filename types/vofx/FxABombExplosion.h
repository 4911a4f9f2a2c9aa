#pragma once
#include "types/vofx/FxInstance.h"
#include "types/vofx/FxRing.h"
#include "types/vofx/FxType.h"

#include <vector>

class EkBlueprint;
class EkLight;
class EkSprite;

// "FxABombExplosion": the atomic blast: a ground flash, a shock-wave ring,
// a swirling cloud that rises and a fire ball that shrinks into the
// centre, and the blast (M / r^2, mass-scaled push) on the host.
class FxABombExplosionType : public FxType {
public:
    FxABombExplosionType(NfDatabase* database, void* module, const char* path);
    ~FxABombExplosionType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;

    GtTexture* GetGroundFlash() const;
    EkBlueprint* GetShockwave() const { return m_shockwave; }
    EkSpriteTemplate* GetCloudTemplate() const { return m_cloud; }
    EkSpriteTemplate* GetFireTemplate() const { return m_fire; }
    NfSample* GetSound() const { return m_sound; }

private:
    GtTextureReference* m_groundFlash = nullptr;
    EkBlueprint* m_shockwave = nullptr;
    EkSpriteTemplate* m_cloud = nullptr;
    EkSpriteTemplate* m_fire = nullptr;
    NfSample* m_sound = nullptr;
    bool m_ownLoaded = false;
};

class FxABombExplosion : public FxInstance {
public:
    FxABombExplosion(NfUIDHeap* heap, NfMain* main, FxABombExplosionType* type);
    ~FxABombExplosion() override;
    void ProcessEvent(NfEvent* event) override;

    int GetCloudCount() const { return int(m_cloud.size()); }
    int GetFireCount() const { return int(m_fire.size()); }
    const FxRing& GetRing() const { return m_ring; }

protected:
    void Start() override;
    void RefreshEffect() override;

private:
    FxABombExplosionType* m_type;
    EkLight* m_flash = nullptr;
    FxRing m_ring;
    std::vector<EkSprite*> m_cloud;
    std::vector<EkSprite*> m_fire;
    float m_swirl = 0.0f;
};
