#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "platform/sys/Random.h"
#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"

#include <cmath>

// A burst: what a particle gets when it (re)starts. A variance v is the
// share a value keeps at least: the value drawn is x - x (1 - v) r with r
// uniform in 0..1, so it lies between v x and x; exactly 1.0 draws nothing.
// Random numbers come from the particle's cluster, in a fixed order per
// burst.
class NfParticleGenerator {
public:
    NfParticleGenerator() = default;
    virtual ~NfParticleGenerator();
    NfParticleGenerator(const NfParticleGenerator&) = delete;
    NfParticleGenerator& operator=(const NfParticleGenerator&) = delete;

    virtual void Generate(NfParticle* particle) = 0;

    float life = 0.0f;
    float lifeVariance = 0.0f;
    float spin = 0.0f;
    float spinVariance = 0.0f;
    float speedVariance = 0.0f;
    float accelVariance = 0.0f;

protected:
    // The helpers are inline: each particle (re)start runs them all, and a
    // call into this library's table for each cost as much as its work.

    // x with variance v, drawing from the particle's cluster.
    static float Vary(const NfParticle* particle, float x, float v)
    {
        if (v == 1.0f)
            return x;
        const float r = particle->GetCluster()->Rand01();
        return x - x * (1.0f - v) * r;
    }
    void GenerateLifeTime(NfParticle* particle) const { particle->SetLife(Vary(particle, life, lifeVariance)); }
    void GenerateRotation(NfParticle* particle) const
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
    void GenerateAccel(NfParticle* particle, const EkCoord3d& accel) const
    {
        particle->acceleration = accel;
        if (accelVariance != 1.0f)
            particle->acceleration *= 1.0f - (1.0f - accelVariance) * particle->GetCluster()->Rand01();
    }
    // The cluster's position, moved by offset through the portals.
    static void GeneratePosition(NfParticle* particle, const EkCoord3d& offset);
    // The particle starts where its cluster is.
    static void TakeClusterPosition(NfParticle* particle)
    {
        const EkPosition& at = particle->GetCluster()->GetPosition();
        particle->position = at;
        particle->position.room = at.room;
    }
    // Random direction d scaled to length s; a direction of no length
    // (drawn exactly at the centre) goes straight up.
    static EkCoord3d ScaleTo(EkCoord3d d, float s)
    {
        const float lengthSq = d.LengthSq();
        if (!(lengthSq > 0.0f))
            return EkCoord3d(0.0f, s, 0.0f);
        return d * (s / std::sqrt(lengthSq));
    }
    // The rotation, life and acceleration every burst ends with.
    void Finish(NfParticle* particle, const EkCoord3d& accel) const
    {
        GenerateRotation(particle);
        GenerateLifeTime(particle);
        GenerateAccel(particle, accel);
    }
};
