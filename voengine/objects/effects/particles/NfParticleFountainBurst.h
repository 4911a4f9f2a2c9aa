#pragma once
#include "voengine/objects/effects/particles/NfParticleGenerator.h"

// Like the sphere burst, but never downward: a fountain.
class NfParticleFountainBurst : public NfParticleGenerator {
public:
    void SetData(float speed, float speedVariance, float accelVariance, float spin, float spinVariance, float life,
                 float lifeVariance);
    void Generate(NfParticle* particle) override;

    float speed = 0.0f;
    EkCoord3d acceleration;
};
