/*
 * Declares an effect that throws out spinning models with small smoke trails. The type holds two
 * piece blueprints and a smoke texture for its instances. A burst instance owns one cluster for
 * the pieces, and a piece in turn owns a second, smaller cluster for its smoke.
 */
#pragma once
#include "types/vofx/FxInstance.h"
#include "types/vofx/FxType.h"

#include "voengine/objects/effects/VoVisualEffects.h"
#include "voengine/objects/effects/particles/VoParticles.h"

#include <memory>

class EkBlueprint;

// "FxDebrisBurst": model pieces thrown out from a point, each trailing a
// little smoke.
class FxDebrisBurstType : public FxType {
public:
    FxDebrisBurstType(NfDatabase* database, void* module, const char* path);
    ~FxDebrisBurstType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;

    // Any index other than 0 gives the second piece, so no value of which is out of range.
    EkBlueprint* GetPiece(int which) const { return which == 0 ? m_piece1 : m_piece2; }
    GtTexture* GetSmoke() const;

private:
    EkBlueprint* m_piece1 = nullptr;
    EkBlueprint* m_piece2 = nullptr;
    GtTextureReference* m_smoke = nullptr;
    bool m_ownLoaded = false;
};

// One piece: a spinning model with its own small smoke cluster.
class FxDebrisParticle : public VoScaledObjectParticle {
public:
    FxDebrisParticle(NfParticleCluster* cluster, EkBlueprint* blueprint, GtTexture* smoke, float scale,
                     float effectsDetail);
    ~FxDebrisParticle() override;
    bool Refresh(int64_t elapsed) override;
    NfParticleCluster* GetSmoke() const { return m_smoke.get(); }

private:
    std::unique_ptr<NfParticleCluster> m_smoke;
    // Declared after m_smoke, so it is destroyed first; a cluster that still points to it has to
    // be reset in the destructor body.
    NfParticleSphereBurst m_burst;
};

class FxDebrisBurst : public FxInstance {
public:
    FxDebrisBurst(NfUIDHeap* heap, NfMain* main, FxDebrisBurstType* type);
    ~FxDebrisBurst() override;
    NfParticleCluster* GetCluster() const { return m_cluster.get(); }
    int GetPieceCount() const { return m_pieces; }

protected:
    void Start() override;
    void RefreshEffect() override;

private:
    FxDebrisBurstType* m_type;
    std::unique_ptr<NfParticleCluster> m_cluster;
    // The same destruction order holds here: m_burst goes before m_cluster.
    NfParticleSphereBurst m_burst;
    int m_pieces = 0;
};
