#pragma once
#include "ek/scene/math/EkCoord3d.h"

struct EkAxisRot;
struct EkQuaternion;
struct Ek3Matrix;

// A scaled rotation: the rows are the frame's X, Y and Z axes in parent
// coordinates, each of length `scale`; `invScaleSq` is always 1/scale^2, so
// the inverse is the transpose times invScaleSq. Right-handed: row0 x row1 =
// row2, and row2 is the forward axis.
class EkMatrixRot {
public:
    EkCoord3d row0{1.0f, 0.0f, 0.0f};
    EkCoord3d row1{0.0f, 1.0f, 0.0f};
    EkCoord3d row2{0.0f, 0.0f, 1.0f};
    float scale = 1.0f;
    float invScaleSq = 1.0f;

    EkMatrixRot() = default;

    void Reset();
    void FastNormalize();
    void OrthoNormalize();
    void ScaleBy(float f);
    void ScaleTo(float f);

    void RotateByXAxis(float a);
    void RotateByYAxis(float a);
    void RotateByZAxis(float a);
    // The same turns by the cosine and sine of the angle, as CosSin gives
    // them: a turn repeated frame after frame takes them once.
    void RotateByXAxis(float c, float s);
    void RotateByYAxis(float c, float s);
    void RotateByZAxis(float c, float s);
    static void CosSin(float a, float& c, float& s);
    void RotateByAxisRot(const EkAxisRot& r);
    void RotateByVector(EkCoord3d axis, float angle);
    // Maps through this frame and then through p.
    void RotateByMatrixRot(const EkMatrixRot& p);
    // The inverse of RotateByMatrixRot: this frame expressed relative to p.
    void ConvertToBase(const EkMatrixRot& p);

    void FromAxisRot(const EkAxisRot& r);
    void FromAxisRot(const EkAxisRot& r, float s);
    void FromQuat(const EkQuaternion& q);
    void FromQuat(const EkQuaternion& q, float s);

    void Invert();
    EkMatrixRot operator~() const;
    EkMatrixRot Transpose() const;

    // Nine elements in memory order, then OrthoNormalize.
    EkMatrixRot& operator=(const Ek3Matrix& m);
    // Compares the nine elements only.
    bool operator==(const EkMatrixRot& m) const;

    // Angle of the rotation about an axis, in -pi/2..pi/2.
    float GetAxisRotation(const EkCoord3d& axis) const;

protected:
    void MultiplyElements(float f);
};
