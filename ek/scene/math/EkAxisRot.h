#pragma once

struct EkCoord3d;
class EkMatrixRot;

// Euler angles in radians. order 0 applies Z, then X, then Y; any other
// value Y, then X, then Z.
struct EkAxisRot {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int order = 0;

    EkAxisRot() = default;

    void Set(float ax, float ay, float az);
    // Angles that turn the Z axis of an identity frame onto d (order 0).
    void FromDirection(const EkCoord3d& d);
    // Only for order 0; other orders leave the angles as they are.
    void FromMatrixRot(const EkMatrixRot& m);
};
