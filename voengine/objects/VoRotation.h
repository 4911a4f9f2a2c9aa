#pragma once
#include "ek/scene/math/Ek3Matrix.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/math/EkQuaternion.h"
#include "ek/scene/math/EkSRT.h"

// The rotation matrix (unit scale) of a body quaternion.
inline EkMatrixRot VoMatrixOf(const EkQuaternion& q)
{
    EkSRT srt;
    srt = q.TransformToMatrix();
    return srt;
}
