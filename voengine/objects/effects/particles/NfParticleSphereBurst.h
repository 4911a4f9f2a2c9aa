#pragma once
#include "voengine/objects/effects/particles/NfParticleGenerator.h"

// Particles fly from the cluster's point in random directions (points of a
// cube around it, so not evenly spread over the sphere).
class NfParticleSphereBurst : public NfParticleGenerator {
public:
    void SetData(float life, float lifeVariance, float spin, float spinVariance, float speed, float speedVariance,
                 float accelVariance);
    void Generate(NfParticle* particle) override;

    float speed = 0.0f;
    EkCoord3d acceleration;
};
