#pragma once
#include "ek/scene/math/EkMatrixRot.h"

struct Ek3Matrix;

// Scale, rotation and translation: a point p of the frame lies at
// p.x row0 + p.y row1 + p.z row2 + pos in the parent.
class EkSRT : public EkMatrixRot {
public:
    EkCoord3d pos;

    EkSRT() = default;

    EkSRT& operator=(const EkSRT& other) = default;
    // Rows from the nine elements, unit scale; pos unchanged.
    EkSRT& operator=(const Ek3Matrix& m);
    void CopyMatrixRot(const EkMatrixRot& m);
    // this := local followed by parent.
    void InheritParentSRT(const EkSRT& parent, const EkSRT& local);
    void InheritParentSRT(const EkSRT& parent, const EkMatrixRot& rot, const EkCoord3d& p);
};
