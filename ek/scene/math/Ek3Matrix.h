#pragma once
#include "ek/scene/math/EkCoord3d.h"

// A general 3x3 matrix. Element (row r, column c) is e[r + 3c], so the rows
// of an EkMatrixRot are the columns of the same nine numbers read as an
// Ek3Matrix.
struct Ek3Matrix {
    float e[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    void Identity(float f);
    void SetRow(int r, float a, float b, float c);
    void SetCol(int c, float a, float b, float cc);

    Ek3Matrix operator*(const Ek3Matrix& m) const;
    EkCoord3d operator*(const EkCoord3d& v) const;
    Ek3Matrix Transpose() const;
    void OrthoNormalize();

    // Inverse by Gauss-Jordan elimination with row exchanges. A singular
    // matrix gives what the elimination reached when no pivot was left.
    Ek3Matrix operator!() const;
    Ek3Matrix Invert();

protected:
    void MultiplyRow(int r, float f);
    void AddRow(int r, float f, int t);
    void SwapRows(int a, int b);
};
