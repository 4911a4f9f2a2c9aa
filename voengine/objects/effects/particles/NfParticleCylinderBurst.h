#pragma once
#include "voengine/objects/effects/particles/NfParticleGenerator.h"

// Particles start on a horizontal disc about the cluster's point and rise;
// a positive radial speed draws them toward the axis.
class NfParticleCylinderBurst : public NfParticleGenerator {
public:
    void SetData(float life, float lifeVariance, float spin, float spinVariance, float radius, float upSpeed,
                 float radialSpeed, float speedVariance, float accelVariance);
    void Generate(NfParticle* particle) override;

    float upSpeed = 0.0f;
    float radialSpeed = 0.0f;
    EkCoord3d acceleration;
    float radius = 0.0f;
};
