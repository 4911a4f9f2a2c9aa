#pragma once
#include "types/vofx/FxInstance.h"
#include "types/vofx/FxType.h"

#include "voengine/objects/effects/particles/VoParticles.h"

#include <memory>

class EkProjector;
class EkTexLayerReference;

// "FxWaterSplash": spray and bubbles where something falls into water, and
// a ripple spreading on the water's surface.
class FxWaterSplashType : public FxType {
public:
    FxWaterSplashType(NfDatabase* database, void* module, const char* path);
    ~FxWaterSplashType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;

    GtTexture* GetSpray() const;
    GtTexture* GetBubble() const;
    GtTexture* GetRipple() const;

private:
    GtTextureReference* m_spray = nullptr;
    GtTextureReference* m_bubble = nullptr;
    GtTextureReference* m_ripple = nullptr;
    bool m_ownLoaded = false;
};

class FxWaterSplash : public FxInstance {
public:
    static constexpr int32_t kWater = 15;

    FxWaterSplash(NfUIDHeap* heap, NfMain* main, FxWaterSplashType* type);
    ~FxWaterSplash() override;

    NfParticleCluster* GetSpray() const { return m_spray.get(); }
    NfParticleCluster* GetBubbles() const { return m_bubbles.get(); }
    EkProjector* GetRipple() const { return m_ripple; }
    EkTexLayerReference* GetRippleLayers() const { return m_layers; }

protected:
    void Start() override;
    void RefreshEffect() override;

private:
    void ReleaseLayers();

    FxWaterSplashType* m_type;
    std::unique_ptr<NfParticleCluster> m_spray;
    std::unique_ptr<NfParticleCluster> m_bubbles;
    NfParticleSphereBurst m_sprayBurst;
    NfParticleSphereBurst m_bubbleBurst;
    // The ripple is painted anew on every refresh, the layers of the last
    // painting released first.
    EkProjector* m_ripple = nullptr;
    EkTexLayerReference* m_layers = nullptr;
};
