/*
 * Composes scaled, placed frames by mapping a local frame's origin and axes through its parent.
 */
#include "ek/scene/math/EkSRT.h"

#include "ek/scene/math/Ek3Matrix.h"

EkSRT& EkSRT::operator=(const Ek3Matrix& m)
{
    row0 = EkCoord3d(m.e[0], m.e[1], m.e[2]);
    row1 = EkCoord3d(m.e[3], m.e[4], m.e[5]);
    row2 = EkCoord3d(m.e[6], m.e[7], m.e[8]);
    // Unlike the assignment in EkMatrixRot, nothing is orthonormalised, so m must already be a
    // unit rotation for these values to hold.
    scale = 1.0f;
    invScaleSq = 1.0f;
    return *this;
}

void EkSRT::CopyMatrixRot(const EkMatrixRot& m)
{
    static_cast<EkMatrixRot&>(*this) = m;
}

void EkSRT::InheritParentSRT(const EkSRT& parent, const EkMatrixRot& rot, const EkCoord3d& p)
{
    // Read everything before writing: rot or p may live inside this.
    EkCoord3d newPos = p.Transform(parent);
    EkCoord3d r0 = rot.row0.Rotate(parent);
    EkCoord3d r1 = rot.row1.Rotate(parent);
    EkCoord3d r2 = rot.row2.Rotate(parent);
    float s = rot.scale * parent.scale;
    // Reciprocal squares multiply too: scales 2 and 3 give 1/4 * 1/9 = 1/36.
    float iss = rot.invScaleSq * parent.invScaleSq;
    pos = newPos;
    row0 = r0;
    row1 = r1;
    row2 = r2;
    scale = s;
    invScaleSq = iss;
}

void EkSRT::InheritParentSRT(const EkSRT& parent, const EkSRT& local)
{
    InheritParentSRT(parent, local, local.pos);
}
