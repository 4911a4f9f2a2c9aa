#pragma once
#include "ek/scene/math/EkCoord3d.h"

class NfParticle;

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
    // x with variance v, drawing from the particle's cluster.
    static float Vary(const NfParticle* particle, float x, float v);
    void GenerateLifeTime(NfParticle* particle) const;
    void GenerateRotation(NfParticle* particle) const;
    void GenerateAccel(NfParticle* particle, const EkCoord3d& accel) const;
    // The cluster's position, moved by offset through the portals.
    static void GeneratePosition(NfParticle* particle, const EkCoord3d& offset);
    // The particle starts where its cluster is.
    static void TakeClusterPosition(NfParticle* particle);
    // Random direction d scaled to length s; a direction of no length
    // (drawn exactly at the centre) goes straight up.
    static EkCoord3d ScaleTo(EkCoord3d d, float s);
    // The rotation, life and acceleration every burst ends with.
    void Finish(NfParticle* particle, const EkCoord3d& accel) const;
};
