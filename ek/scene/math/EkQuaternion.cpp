/*
 * Provides quaternion products, blending and conversion to and from rotation frames. FromMatrix
 * reverses the sign layout of EkMatrixRot::FromQuat, so the two must change together. Both expect
 * unit length or unit scale, and Normalize restores it after repeated products.
 */
#include "ek/scene/math/EkQuaternion.h"

#include "ek/scene/math/Ek3Matrix.h"
#include "ek/scene/math/EkMatrixRot.h"

#include <cmath>

void EkQuaternion::Reset()
{
    Set(1.0f, 0.0f, 0.0f, 0.0f);
}

void EkQuaternion::Set(float aw, float ax, float ay, float az)
{
    w = aw;
    x = ax;
    y = ay;
    z = az;
}

void EkQuaternion::ApplyQuaternion(const EkQuaternion& q)
{
    // Every result needs all four old components. q is read while this is being written, so it
    // must not be the same object.
    float w1 = w, x1 = x, y1 = y, z1 = z;
    w = w1 * q.w - x1 * q.x - y1 * q.y - z1 * q.z;
    x = w1 * q.x + x1 * q.w + y1 * q.z - z1 * q.y;
    y = w1 * q.y - x1 * q.z + y1 * q.w + z1 * q.x;
    z = w1 * q.z + x1 * q.y - y1 * q.x + z1 * q.w;
}

void EkQuaternion::Normalize()
{
    // A zero quaternion would divide 0 by 0 and turn into NaN.
    float l = std::sqrt(w * w + x * x + y * y + z * z);
    w /= l;
    x /= l;
    y /= l;
    z /= l;
}

EkQuaternion EkQuaternion::operator*(float f) const
{
    return EkQuaternion(w * f, x * f, y * f, z * f);
}

EkQuaternion EkQuaternion::operator+(const EkQuaternion& q) const
{
    return EkQuaternion(w + q.w, x + q.x, y + q.y, z + q.z);
}

float EkQuaternion::operator*(const EkQuaternion& q) const
{
    return w * q.w + x * q.x + y * q.y + z * q.z;
}

EkQuaternion EkQuaternion::Mix(const EkQuaternion& q, float t) const
{
    float d = *this * q;
    // q and -q are the same rotation, so a negative dot flips q to take the shorter way. Blending
    // (1, 0, 0, 0) with (-1, 0, 0, 0) at t = 0.5 gives w = 0.5 + 0.5 = 1, not a zero sum.
    EkQuaternion r = d >= 0.0f ? *this * (1.0f - t) + q * t : *this * (1.0f - t) + q * -t;
    r.Normalize();
    return r;
}

Ek3Matrix EkQuaternion::TransformToMatrix() const
{
    EkMatrixRot m;
    m.FromQuat(*this);
    Ek3Matrix r;
    r.e[0] = m.row0.x, r.e[1] = m.row0.y, r.e[2] = m.row0.z;
    r.e[3] = m.row1.x, r.e[4] = m.row1.y, r.e[5] = m.row1.z;
    r.e[6] = m.row2.x, r.e[7] = m.row2.y, r.e[8] = m.row2.z;
    return r;
}

void EkQuaternion::FromMatrix(const EkMatrixRot& m)
{
    float m00 = m.row0.x, m01 = m.row0.y, m02 = m.row0.z;
    float m10 = m.row1.x, m11 = m.row1.y, m12 = m.row1.z;
    float m20 = m.row2.x, m21 = m.row2.y, m22 = m.row2.z;
    // Each branch solves first for a component large enough to divide by, keeping s at 1 or more
    // for a true rotation. A half turn about X has trace -1 and m00 = 1, so the next branch gets s
    // = 2, x = 1 and the others 0.
    if (m00 + m11 + m22 >= 0.0f) {
        float s = std::sqrt(m00 + m11 + m22 + 1.0f);
        w = s / 2.0f;
        x = (m12 - m21) * 0.5f / s;
        y = (m20 - m02) * 0.5f / s;
        z = (m01 - m10) * 0.5f / s;
    } else if (m00 >= m11 && m00 >= m22) {
        float s = std::sqrt(m00 - (m11 + m22) + 1.0f);
        x = s / 2.0f;
        y = (m10 + m01) * 0.5f / s;
        z = (m20 + m02) * 0.5f / s;
        w = (m12 - m21) * 0.5f / s;
    } else if (m11 > m00 && m11 >= m22) {
        float s = std::sqrt(m11 - (m22 + m00) + 1.0f);
        y = s / 2.0f;
        z = (m21 + m12) * 0.5f / s;
        x = (m10 + m01) * 0.5f / s;
        w = (m20 - m02) * 0.5f / s;
    } else {
        float s = std::sqrt(m22 - (m00 + m11) + 1.0f);
        z = s / 2.0f;
        x = (m20 + m02) * 0.5f / s;
        y = (m21 + m12) * 0.5f / s;
        w = (m01 - m10) * 0.5f / s;
    }
}
