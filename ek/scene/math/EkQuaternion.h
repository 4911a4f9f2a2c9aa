#pragma once

class EkMatrixRot;
struct Ek3Matrix;

// Hamilton quaternion (w, x, y, z); identity (1, 0, 0, 0).
struct EkQuaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    EkQuaternion() = default;
    EkQuaternion(float aw, float ax, float ay, float az) : w(aw), x(ax), y(ay), z(az) {}

    void Reset();
    void Set(float aw, float ax, float ay, float az);
    // this := this q.
    void ApplyQuaternion(const EkQuaternion& q);
    void Normalize();
    EkQuaternion operator*(float f) const;
    EkQuaternion operator+(const EkQuaternion& q) const;
    float operator*(const EkQuaternion& q) const;
    // Normalised linear blend along the shorter way.
    EkQuaternion Mix(const EkQuaternion& q, float t) const;
    Ek3Matrix TransformToMatrix() const;
    // From a unit-scale rotation matrix; scale is not looked at.
    void FromMatrix(const EkMatrixRot& m);
};
