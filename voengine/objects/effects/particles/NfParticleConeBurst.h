#pragma once
#include "voengine/objects/effects/particles/NfParticleGenerator.h"

// Particles fly from the cluster's point within a cone about an axis (unit
// length, set by the owner): the window shards.
class NfParticleConeBurst : public NfParticleGenerator {
public:
    void SetData(float life, float lifeVariance, float spin, float spinVariance, float coneAngle, float speed,
                 float speedVariance, float accelVariance);
    void Generate(NfParticle* particle) override;

    EkCoord3d axis;
    float speed = 0.0f;
    EkCoord3d acceleration;
    float coneAngle = 0.0f; // radians from the axis
};
