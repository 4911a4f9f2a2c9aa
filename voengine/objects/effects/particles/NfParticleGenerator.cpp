/*
 * Places a particle at an offset from its cluster, keeping its room right when portals lie
 * between.
 */
#include "voengine/objects/effects/particles/NfParticleGenerator.h"

namespace {
constexpr float kPortalMargin = 0.01f;
}

NfParticleGenerator::~NfParticleGenerator() = default;

void NfParticleGenerator::GeneratePosition(NfParticle* particle, const EkCoord3d& offset)
{
    // The trace starts from the particle's own position and room, so these are set first.
    TakeClusterPosition(particle);
    const EkCoord3d to = particle->GetCluster()->GetPosition() + offset;
    particle->roomChanged = particle->position.SetPosAndTracePortals(to, kPortalMargin);
}
