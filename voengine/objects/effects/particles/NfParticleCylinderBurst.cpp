/*
 * Starts a particle at a random point of a flat disc around the cluster and gives it a rise plus a
 * pull toward the vertical axis. The same offset sets the position and the inward direction, so it
 * is drawn first. SetData leaves acceleration untouched.
 */
#include "voengine/objects/effects/particles/NfParticleCylinderBurst.h"

#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

void NfParticleCylinderBurst::SetData(float aLife, float aLifeVariance, float aSpin, float aSpinVariance,
                                      float aRadius, float aUpSpeed, float aRadialSpeed, float aSpeedVariance,
                                      float aAccelVariance)
{
    life = aLife;
    lifeVariance = aLifeVariance;
    spin = aSpin;
    spinVariance = aSpinVariance;
    radius = aRadius;
    upSpeed = aUpSpeed;
    radialSpeed = aRadialSpeed;
    speedVariance = aSpeedVariance;
    accelVariance = aAccelVariance;
}

void NfParticleCylinderBurst::Generate(NfParticle* particle)
{
    const NfParticleCluster* c = particle->GetCluster();
    const float angle = c->Rand01() * kTwoPi;
    // Uniform in distance, not in area, so starts are denser near the centre.
    const float distance = c->Rand01() * radius;
    EkCoord3d offset(0.0f, 0.0f, distance);
    offset.RotateByVector(EkCoord3d(0.0f, 1.0f, 0.0f), angle);
    GeneratePosition(particle, offset);
    // Two separate draws: one particle may rise fast yet close in slowly. With distance 2 and
    // radial 3, offset is scaled by 1.5 and subtracted, giving 3 inward.
    const float up = Vary(particle, upSpeed, speedVariance);
    const float radial = Vary(particle, radialSpeed, speedVariance);
    particle->velocity = EkCoord3d(0.0f, up, 0.0f);
    // A particle drawn on the axis itself has no way in: it only rises.
    if (radial != 0.0f && distance != 0.0f)
        particle->velocity -= offset * (radial / distance);
    Finish(particle, acceleration);
}
