#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/objects/effects/particles/NfParticle.h"

class EkSrtNode;

// A piece of a broken window flying as a particle: the piece follows the
// particle at its offset from the pane's centre, tumbles more slowly as its
// life runs out and fades. The particle owns the piece: when the particle
// ends, the piece goes with it.
class IaShardParticle : public NfParticle {
public:
    IaShardParticle(NfParticleCluster* cluster, EkSrtNode* piece, const EkCoord3d& offset);
    ~IaShardParticle() override;

    bool Refresh(int64_t elapsed) override;
    EkSrtNode* GetPiece() const { return m_piece; }

private:
    EkSrtNode* m_piece;
    EkCoord3d m_offset;
};
