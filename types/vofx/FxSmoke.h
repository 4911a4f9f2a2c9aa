/*
 * Pairs a type, which loads and shares the smoke texture, with an instance that owns its own
 * particle cluster and takes the texture and world from the type when it starts.
 */
#pragma once
#include "types/vofx/FxInstance.h"
#include "types/vofx/FxType.h"

#include "voengine/objects/effects/particles/VoParticles.h"

#include <memory>

// "FxSmoke": a cloud of white smoke rising from one point for its
// lifetime, thinning out over its last three seconds.
class FxSmokeType : public FxType {
public:
    FxSmokeType(NfDatabase* database, void* module, const char* path);
    ~FxSmokeType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;
    GtTexture* GetSmoke() const;

private:
    GtTextureReference* m_smoke = nullptr;
    bool m_ownLoaded = false;
};

class FxSmoke : public FxInstance {
public:
    FxSmoke(NfUIDHeap* heap, NfMain* main, FxSmokeType* type);
    void ProcessEvent(NfEvent* event) override;

    const float* GetColour() const { return m_colour; }
    NfParticleCluster* GetCluster() const { return m_cluster.get(); }

protected:
    void Start() override;
    void RefreshEffect() override;

private:
    FxSmokeType* m_type;
    // Null until Start makes it.
    std::unique_ptr<NfParticleCluster> m_cluster;
    NfParticleSphereBurst m_burst;
    // Red, green, blue, alpha, each from 0 to 1, opaque white unless a colour event arrives before
    // Start.
    float m_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
