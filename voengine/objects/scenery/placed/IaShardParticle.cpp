/*
 * Makes a scene node follow a particle: each Refresh first runs the base class, then copies the
 * particle's position, turn and fade to the node. The destructor deletes the node with its
 * hierarchy, so no other owner may delete it.
 */
#include "voengine/objects/scenery/placed/IaShardParticle.h"

#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/nodes/EkSrtNode.h"

IaShardParticle::IaShardParticle(NfParticleCluster* cluster, EkSrtNode* piece, const EkCoord3d& offset)
    : NfParticle(cluster, nullptr), m_piece(piece), m_offset(offset)
{
}

IaShardParticle::~IaShardParticle()
{
    if (m_piece)
        m_piece->DeleteHierarchy();
}

bool IaShardParticle::Refresh(int64_t elapsed)
{
    const bool alive = NfParticle::Refresh(elapsed);
    if (!m_piece)
        return alive;
    // With age 1 and life 4, f is 0.75. Past the end of life f goes negative, so the alpha below
    // is held at 0.
    const float f = life > 0.0f ? 1.0f - age / life : 0.0f;
    m_piece->Unhide(true);
    m_piece->localPos = position + m_offset;
    m_piece->SetRoom(position.room, true);
    m_piece->localRot.RotateByXAxis(f * spin * 0.9f);
    m_piece->localRot.RotateByYAxis(f * spin * -1.1f);
    m_piece->localRot.RotateByZAxis(f * spin * -1.3f);
    EkColorFltA colour(1.0f, 1.0f, 1.0f, f < 0.0f ? 0.0f : f);
    m_piece->SetColor(colour, true);
    m_piece->NotifyChange();
    return alive;
}
