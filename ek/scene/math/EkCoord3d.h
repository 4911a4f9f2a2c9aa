#pragma once

#include <cmath>

class EkMatrixRot;
class EkSRT;

// A 3D vector or point. Frames are row-vector frames: a point p of a frame
// lies at p.x row0 + p.y row1 + p.z row2 (+ pos) in its parent.
struct EkCoord3d {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    EkCoord3d() = default;
    EkCoord3d(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    EkCoord3d operator+(const EkCoord3d& v) const { return EkCoord3d(x + v.x, y + v.y, z + v.z); }
    EkCoord3d operator-(const EkCoord3d& v) const { return EkCoord3d(x - v.x, y - v.y, z - v.z); }
    EkCoord3d operator*(float f) const { return EkCoord3d(x * f, y * f, z * f); }
    EkCoord3d& operator*=(float f)
    {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    EkCoord3d& operator+=(const EkCoord3d& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    EkCoord3d& operator-=(const EkCoord3d& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    EkCoord3d Negate() const { return EkCoord3d(-x, -y, -z); }
    float Dot(const EkCoord3d& v) const { return x * v.x + y * v.y + z * v.z; }
    EkCoord3d Cross(const EkCoord3d& v) const
    {
        return EkCoord3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    float LengthSq() const { return x * x + y * y + z * z; }

    // Divides in place by the length (unit vectors are left bit for bit) and
    // returns a copy. Inline: the collision tests normalise several axes a
    // triangle, and a call costs as much as the divisions.
    EkCoord3d Normalize()
    {
        const float lsq = LengthSq();
        if (lsq != 1.0f) {
            const float l = std::sqrt(lsq);
            x /= l;
            y /= l;
            z /= l;
        }
        return *this;
    }

    // Direction from a frame into its parent.
    EkCoord3d Rotate(const EkMatrixRot& m) const;
    // Point from a frame into its parent.
    EkCoord3d Transform(const EkSRT& srt) const;
    // Direction from the parent into the frame.
    EkCoord3d InverseRotate(const EkMatrixRot& m) const;
    // Point from the parent into the frame.
    EkCoord3d InverseTransform(const EkSRT& srt) const;
    // A point of frame `from` expressed in frame `to` (both in one parent).
    EkCoord3d ChangeBase(const EkSRT* from, const EkSRT* to) const;
    EkCoord3d ChangeBase(const EkMatrixRot* from, const EkMatrixRot* to) const;
    // Rotates in place about an axis through the origin; a zero axis leaves
    // the point as it is.
    void RotateByVector(EkCoord3d axis, float angle);
};
