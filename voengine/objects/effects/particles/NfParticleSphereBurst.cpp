/*
 * Throws a particle from the cluster's point in a random direction, up or down alike, then lets
 * Finish add spin, life and acceleration. SetData leaves acceleration untouched.
 */
#include "voengine/objects/effects/particles/NfParticleSphereBurst.h"

#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"

void NfParticleSphereBurst::SetData(float aLife, float aLifeVariance, float aSpin, float aSpinVariance, float aSpeed,
                                    float aSpeedVariance, float aAccelVariance)
{
    life = aLife;
    lifeVariance = aLifeVariance;
    spin = aSpin;
    spinVariance = aSpinVariance;
    speed = aSpeed;
    speedVariance = aSpeedVariance;
    accelVariance = aAccelVariance;
}

void NfParticleSphereBurst::Generate(NfParticle* particle)
{
    if (speed == 0.0f) {
        particle->velocity = EkCoord3d();
    } else {
        const NfParticleCluster* c = particle->GetCluster();
        EkCoord3d d;
        // Each part lies in -0.5..0.5. Only the direction counts, since ScaleTo sets the length: a
        // d of length 0.5 at speed 4 is multiplied by 8. Drawn from a cube, directions lean toward
        // its corners.
        d.x = 0.5f - c->Rand01();
        d.y = 0.5f - c->Rand01();
        d.z = 0.5f - c->Rand01();
        particle->velocity = ScaleTo(d, Vary(particle, speed, speedVariance));
    }
    TakeClusterPosition(particle);
    Finish(particle, acceleration);
}
