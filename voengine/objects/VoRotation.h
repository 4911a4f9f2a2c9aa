#pragma once
#include "ek/scene/Ek3Matrix.h"
#include "ek/scene/EkMatrixRot.h"
#include "ek/scene/EkQuaternion.h"
#include "ek/scene/EkSRT.h"

// The rotation matrix (unit scale) of a body quaternion.
inline EkMatrixRot VoMatrixOf(const EkQuaternion& q)
{
    EkSRT srt;
    srt = q.TransformToMatrix();
    return srt;
}
