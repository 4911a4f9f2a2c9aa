/*
 * Moves vectors and points between a frame and its parent, and turns them about free axes.
 * ChangeBase chains the two directions, going up into the shared parent and down into the target.
 */
#include "ek/scene/math/EkCoord3d.h"

#include "ek/scene/math/EkSRT.h"

#include <cmath>

EkCoord3d EkCoord3d::Rotate(const EkMatrixRot& m) const
{
    return EkCoord3d(x * m.row0.x + y * m.row1.x + z * m.row2.x,
                     x * m.row0.y + y * m.row1.y + z * m.row2.y,
                     x * m.row0.z + y * m.row1.z + z * m.row2.z);
}

EkCoord3d EkCoord3d::Transform(const EkSRT& srt) const
{
    EkCoord3d r = Rotate(srt);
    return EkCoord3d(r.x + srt.pos.x, r.y + srt.pos.y, r.z + srt.pos.z);
}

EkCoord3d EkCoord3d::InverseRotate(const EkMatrixRot& m) const
{
    // Dotting with a row of length scale brings in scale squared: at scale 2, x = 3 gives a dot of
    // 12, and 12 * 0.25 = 3.
    return EkCoord3d(Dot(m.row0) * m.invScaleSq, Dot(m.row1) * m.invScaleSq, Dot(m.row2) * m.invScaleSq);
}

EkCoord3d EkCoord3d::InverseTransform(const EkSRT& srt) const
{
    return (*this - srt.pos).InverseRotate(srt);
}

EkCoord3d EkCoord3d::ChangeBase(const EkSRT* from, const EkSRT* to) const
{
    return Transform(*from).InverseTransform(*to);
}

EkCoord3d EkCoord3d::ChangeBase(const EkMatrixRot* from, const EkMatrixRot* to) const
{
    EkCoord3d w = Rotate(*from);
    return w.InverseRotate(*to);
}

void EkCoord3d::RotateByVector(EkCoord3d axis, float angle)
{
    float lsq = axis.LengthSq();
    if (lsq == 0.0f)
        return;
    if (lsq != 1.0f)
        axis.Normalize();
    float c = std::cos(angle);
    float s = std::sin(angle);
    EkCoord3d p = *this;
    EkCoord3d q = axis * axis.Dot(p);
    EkCoord3d n = axis.Cross(p);
    *this = q + (p - q) * c - n * s;
}
