/*
 * Throws a particle from the cluster's point in a random direction of the upper half space, then
 * lets Finish add spin, life and acceleration. SetData takes speed first and life last, unlike the
 * sphere burst's.
 */
#include "voengine/objects/effects/particles/NfParticleFountainBurst.h"

#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"

void NfParticleFountainBurst::SetData(float aSpeed, float aSpeedVariance, float aAccelVariance, float aSpin,
                                      float aSpinVariance, float aLife, float aLifeVariance)
{
    speed = aSpeed;
    speedVariance = aSpeedVariance;
    accelVariance = aAccelVariance;
    spin = aSpin;
    spinVariance = aSpinVariance;
    life = aLife;
    lifeVariance = aLifeVariance;
}

void NfParticleFountainBurst::Generate(NfParticle* particle)
{
    // A zero speed skips the direction and speed draws, so such a start uses fewer random numbers.
    if (speed == 0.0f) {
        particle->velocity = EkCoord3d();
    } else {
        const NfParticleCluster* c = particle->GetCluster();
        EkCoord3d d;
        // x and z span -1..1 while y stays in 0..1; a draw of 0.25 gives x 0.5.
        d.x = 1.0f - 2.0f * c->Rand01();
        d.y = c->Rand01();
        d.z = 1.0f - 2.0f * c->Rand01();
        particle->velocity = ScaleTo(d, Vary(particle, speed, speedVariance));
    }
    TakeClusterPosition(particle);
    Finish(particle, acceleration);
}
