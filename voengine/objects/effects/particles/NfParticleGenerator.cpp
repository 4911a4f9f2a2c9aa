#include "voengine/objects/effects/particles/NfParticleGenerator.h"

#include "platform/sys/Random.h"
#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"

#include <cmath>

namespace {
constexpr float kPortalMargin = 0.01f;
}

NfParticleGenerator::~NfParticleGenerator() = default;

float NfParticleGenerator::Vary(const NfParticle* particle, float x, float v)
{
    if (v == 1.0f)
        return x;
    const float r = particle->GetCluster()->Rand01();
    return x - x * (1.0f - v) * r;
}

void NfParticleGenerator::GenerateLifeTime(NfParticle* particle) const
{
    particle->SetLife(Vary(particle, life, lifeVariance));
}

void NfParticleGenerator::GenerateRotation(NfParticle* particle) const
{
    const int n = particle->GetCluster()->Rand();
    if (spin == 0.0f) {
        particle->spin = 0.0f;
        return;
    }
    float magnitude = spin;
    if (spinVariance != 1.0f)
        magnitude = spin - spin * (1.0f - spinVariance) * (float(n) / float(pl::kRandMax));
    particle->spin = (n & 1) ? magnitude : -magnitude;
}

void NfParticleGenerator::GenerateAccel(NfParticle* particle, const EkCoord3d& accel) const
{
    particle->acceleration = accel;
    if (accelVariance != 1.0f)
        particle->acceleration *= 1.0f - (1.0f - accelVariance) * particle->GetCluster()->Rand01();
}

void NfParticleGenerator::TakeClusterPosition(NfParticle* particle)
{
    const EkPosition& at = particle->GetCluster()->GetPosition();
    particle->position = at;
    particle->position.room = at.room;
}

void NfParticleGenerator::GeneratePosition(NfParticle* particle, const EkCoord3d& offset)
{
    TakeClusterPosition(particle);
    const EkCoord3d to = particle->GetCluster()->GetPosition() + offset;
    particle->roomChanged = particle->position.SetPosAndTracePortals(to, kPortalMargin);
}

EkCoord3d NfParticleGenerator::ScaleTo(EkCoord3d d, float s)
{
    const float lengthSq = d.LengthSq();
    if (!(lengthSq > 0.0f))
        return EkCoord3d(0.0f, s, 0.0f);
    return d * (s / std::sqrt(lengthSq));
}

void NfParticleGenerator::Finish(NfParticle* particle, const EkCoord3d& accel) const
{
    GenerateRotation(particle);
    GenerateLifeTime(particle);
    GenerateAccel(particle, accel);
}
