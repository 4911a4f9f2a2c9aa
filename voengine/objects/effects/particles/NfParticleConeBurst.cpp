/*
 * Sends a particle off in a random direction within coneAngle of axis, starting at the cluster's
 * point. SetData leaves axis and acceleration untouched, so they are set separately. Generate
 * draws phi, theta and speed before Finish draws its own; another order changes what a scripted
 * source yields.
 */
#include "voengine/objects/effects/particles/NfParticleConeBurst.h"

#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

void NfParticleConeBurst::SetData(float aLife, float aLifeVariance, float aSpin, float aSpinVariance,
                                  float aConeAngle, float aSpeed, float aSpeedVariance, float aAccelVariance)
{
    life = aLife;
    lifeVariance = aLifeVariance;
    spin = aSpin;
    spinVariance = aSpinVariance;
    coneAngle = aConeAngle;
    speed = aSpeed;
    speedVariance = aSpeedVariance;
    accelVariance = aAccelVariance;
}

void NfParticleConeBurst::Generate(NfParticle* particle)
{
    if (speed == 0.0f) {
        particle->velocity = EkCoord3d();
    } else {
        const NfParticleCluster* c = particle->GetCluster();
        const float phi = c->Rand01() * kTwoPi;
        // Uniform in angle, not in area, so directions crowd toward the axis.
        const float theta = c->Rand01() * coneAngle;
        const EkCoord3d& d = axis;
        // u must be perpendicular to d. An axis along z has no x or y part to build it from and
        // would divide by zero, so x serves.
        EkCoord3d u(1.0f, 0.0f, 0.0f);
        if (d.x != 0.0f || d.y != 0.0f)
            u = EkCoord3d(d.y, -d.x, 0.0f) * (1.0f / std::sqrt(d.x * d.x + d.y * d.y));
        const EkCoord3d w = u.Cross(d);
        const EkCoord3d p = u * std::cos(phi) + w * std::sin(phi);
        const float s = Vary(particle, speed, speedVariance);
        particle->velocity = (d * std::cos(theta) + p * std::sin(theta)) * s;
    }
    TakeClusterPosition(particle);
    Finish(particle, acceleration);
}
