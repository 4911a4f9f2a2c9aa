/*
 * Builds, turns, scales and inverts scaled rotation frames. Turns multiply the rows on the right,
 * so they act about the parent's axes and successive calls apply in call order. Methods that
 * change the length of the rows also update scale and invScaleSq, because the inverse mappings in
 * EkCoord3d multiply by invScaleSq instead of measuring the rows. MultiplyElements is the
 * exception and leaves both to its caller.
 */
#include "ek/scene/math/EkMatrixRot.h"

#include "ek/scene/math/Ek3Matrix.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/math/EkQuaternion.h"

#include <algorithm>
#include <cmath>

void EkMatrixRot::Reset()
{
    row0 = EkCoord3d(1.0f, 0.0f, 0.0f);
    row1 = EkCoord3d(0.0f, 1.0f, 0.0f);
    row2 = EkCoord3d(0.0f, 0.0f, 1.0f);
    scale = 1.0f;
    invScaleSq = 1.0f;
}

// Corrects lengths only; rows that have drifted from right angles stay skewed, which
// OrthoNormalize repairs.
void EkMatrixRot::FastNormalize()
{
    row0.Normalize();
    row1.Normalize();
    row2.Normalize();
    scale = 1.0f;
    invScaleSq = 1.0f;
}

void EkMatrixRot::OrthoNormalize()
{
    // row2 is the reference and keeps its direction, row0 gives up its part along row2, and the
    // old row1 is ignored. Parallel row0 and row2 leave nothing to normalise.
    row2.Normalize();
    row0 = row0 - row2 * row0.Dot(row2);
    row0.Normalize();
    row1 = row2.Cross(row0);
    scale = 1.0f;
    invScaleSq = 1.0f;
}

void EkMatrixRot::MultiplyElements(float f)
{
    row0 *= f;
    row1 *= f;
    row2 *= f;
}

void EkMatrixRot::ScaleBy(float f)
{
    MultiplyElements(f);
    scale *= f;
    // A factor of 0 would make this infinite and leave ScaleTo dividing by a zero scale.
    invScaleSq = 1.0f / (scale * scale);
}

void EkMatrixRot::ScaleTo(float f)
{
    // The rows already carry the old scale, so going from 2 to 6 multiplies them by 3.
    MultiplyElements(f / scale);
    scale = f;
    invScaleSq = 1.0f / (f * f);
}

namespace {
// Each axis rotation multiplies every row by a rotation on the right.
void RotX(EkCoord3d& r, float c, float s)
{
    // Both old values are saved because the second assignment still needs the unturned y. A
    // positive angle takes (0, 1, 0) to (0, c, -s).
    float y = r.y, z = r.z;
    r.y = c * y + s * z;
    r.z = c * z - s * y;
}
void RotY(EkCoord3d& r, float c, float s)
{
    float x = r.x, z = r.z;
    r.x = c * x + s * z;
    r.z = c * z - s * x;
}
void RotZ(EkCoord3d& r, float c, float s)
{
    float x = r.x, y = r.y;
    r.x = c * x + s * y;
    r.y = c * y - s * x;
}
} // namespace

void EkMatrixRot::CosSin(float a, float& c, float& s)
{
    c = std::cos(a);
    s = std::sin(a);
}

void EkMatrixRot::RotateByXAxis(float a)
{
    float c, s;
    CosSin(a, c, s);
    RotateByXAxis(c, s);
}

void EkMatrixRot::RotateByYAxis(float a)
{
    float c, s;
    CosSin(a, c, s);
    RotateByYAxis(c, s);
}

void EkMatrixRot::RotateByZAxis(float a)
{
    float c, s;
    CosSin(a, c, s);
    RotateByZAxis(c, s);
}

void EkMatrixRot::RotateByXAxis(float c, float s)
{
    RotX(row0, c, s);
    RotX(row1, c, s);
    RotX(row2, c, s);
}

void EkMatrixRot::RotateByYAxis(float c, float s)
{
    RotY(row0, c, s);
    RotY(row1, c, s);
    RotY(row2, c, s);
}

void EkMatrixRot::RotateByZAxis(float c, float s)
{
    RotZ(row0, c, s);
    RotZ(row1, c, s);
    RotZ(row2, c, s);
}

void EkMatrixRot::RotateByAxisRot(const EkAxisRot& r)
{
    // Rotations do not commute, so the two branches give different frames for the same angles.
    // Zero angles are skipped since they would only multiply by cosine 1 and sine 0.
    if (r.order == 0) {
        if (r.z != 0.0f)
            RotateByZAxis(r.z);
        if (r.x != 0.0f)
            RotateByXAxis(r.x);
        if (r.y != 0.0f)
            RotateByYAxis(r.y);
    } else {
        if (r.y != 0.0f)
            RotateByYAxis(r.y);
        if (r.x != 0.0f)
            RotateByXAxis(r.x);
        if (r.z != 0.0f)
            RotateByZAxis(r.z);
    }
}

void EkMatrixRot::RotateByVector(EkCoord3d axis, float angle)
{
    row0.RotateByVector(axis, angle);
    row1.RotateByVector(axis, angle);
    row2.RotateByVector(axis, angle);
}

void EkMatrixRot::RotateByMatrixRot(const EkMatrixRot& p)
{
    // p must be another frame: row0 is overwritten while the next two lines still read p's rows.
    row0 = row0.Rotate(p);
    row1 = row1.Rotate(p);
    row2 = row2.Rotate(p);
    scale *= p.scale;
    invScaleSq *= p.invScaleSq;
}

void EkMatrixRot::ConvertToBase(const EkMatrixRot& p)
{
    row0 = row0.InverseRotate(p);
    row1 = row1.InverseRotate(p);
    row2 = row2.InverseRotate(p);
    // Equals scale / p.scale without a division: 6 relative to 2 is 6 * 0.25 * 2 = 3. As in
    // RotateByMatrixRot, p must not be this frame.
    scale = scale * p.invScaleSq * p.scale;
    invScaleSq = 1.0f / (scale * scale);
}

void EkMatrixRot::FromAxisRot(const EkAxisRot& r)
{
    Reset();
    RotateByAxisRot(r);
}

void EkMatrixRot::FromAxisRot(const EkAxisRot& r, float s)
{
    Reset();
    RotateByAxisRot(r);
    ScaleBy(s);
}

void EkMatrixRot::FromQuat(const EkQuaternion& q)
{
    // q must have unit length, or the rows do not match the scale of 1 set below. The quaternion
    // (cos a/2, sin a/2, 0, 0) gives the turn that RotateByXAxis makes for -a.
    float w = q.w, x = q.x, y = q.y, z = q.z;
    row0 = EkCoord3d(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y));
    row1 = EkCoord3d(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x));
    row2 = EkCoord3d(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y));
    scale = 1.0f;
    invScaleSq = 1.0f;
}

void EkMatrixRot::FromQuat(const EkQuaternion& q, float s)
{
    FromQuat(q);
    MultiplyElements(s);
    // FromQuat has just set both fields to 1 and MultiplyElements leaves them so, hence the
    // explicit update.
    scale = s;
    invScaleSq = 1.0f / (s * s);
}

void EkMatrixRot::Invert()
{
    *this = Transpose();
    // Transpose copied the old scale fields. At scale 2 the factor is 0.25, the rows shrink from
    // length 2 to 0.5, scale becomes 0.5 and invScaleSq 4.
    float f = invScaleSq;
    MultiplyElements(f);
    scale *= f;
    invScaleSq = 1.0f / (scale * scale);
}

EkMatrixRot EkMatrixRot::operator~() const
{
    EkMatrixRot m = *this;
    m.Invert();
    return m;
}

EkMatrixRot EkMatrixRot::Transpose() const
{
    EkMatrixRot m = *this;
    m.row0 = EkCoord3d(row0.x, row1.x, row2.x);
    m.row1 = EkCoord3d(row0.y, row1.y, row2.y);
    m.row2 = EkCoord3d(row0.z, row1.z, row2.z);
    return m;
}

EkMatrixRot& EkMatrixRot::operator=(const Ek3Matrix& m)
{
    row0 = EkCoord3d(m.e[0], m.e[1], m.e[2]);
    row1 = EkCoord3d(m.e[3], m.e[4], m.e[5]);
    row2 = EkCoord3d(m.e[6], m.e[7], m.e[8]);
    // Any scale or skew in m is lost here, and the row1 just read is replaced by row2 x row0.
    OrthoNormalize();
    return *this;
}

bool EkMatrixRot::operator==(const EkMatrixRot& m) const
{
    return row0.x == m.row0.x && row0.y == m.row0.y && row0.z == m.row0.z && row1.x == m.row1.x &&
           row1.y == m.row1.y && row1.z == m.row1.z && row2.x == m.row2.x && row2.y == m.row2.y &&
           row2.z == m.row2.z;
}

float EkMatrixRot::GetAxisRotation(const EkCoord3d& v) const
{
    // Picks a vector perpendicular to the unit axis v from its larger components, so that it
    // cannot come out zero. Its turned copy w then gives the sine of the angle; this needs a frame
    // of unit scale.
    EkCoord3d u = std::fabs(v.y) >= 0.70710677f ? EkCoord3d(0.0f, v.z, -v.y) : EkCoord3d(v.z, 0.0f, -v.x);
    u.Normalize();
    EkCoord3d w = u.Rotate(*this);
    // Rounding can carry the sine a hair past 1; asin would give NaN there.
    float s = std::min(1.0f, std::max(-1.0f, w.Dot(u.Cross(v))));
    // The sine alone cannot tell a turn from its supplement: 120 degrees reads as 60.
    return std::asin(s);
}
