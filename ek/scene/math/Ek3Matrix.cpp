/*
 * Implements the general 3x3 matrix: products, transpose, orthonormalising and inversion. The
 * inverse is built from the protected row operations, which are applied in step to a working copy
 * and to a matrix that starts as identity. Elements of a row lie three apart in e, those of a
 * column side by side.
 */
#include "ek/scene/math/Ek3Matrix.h"

#include <cmath>
#include <utility>

void Ek3Matrix::Identity(float f)
{
    for (float& v : e)
        v = 0.0f;
    e[0] = e[4] = e[8] = f;
}

void Ek3Matrix::SetRow(int r, float a, float b, float c)
{
    e[r] = a;
    e[r + 3] = b;
    e[r + 6] = c;
}

void Ek3Matrix::SetCol(int c, float a, float b, float cc)
{
    e[3 * c] = a;
    e[3 * c + 1] = b;
    e[3 * c + 2] = cc;
}

Ek3Matrix Ek3Matrix::operator*(const Ek3Matrix& m) const
{
    Ek3Matrix p;
    for (int i = 0; i < 3; ++i)
        for (int n = 0; n < 3; ++n)
            p.e[i + 3 * n] = e[i] * m.e[3 * n] + e[i + 3] * m.e[1 + 3 * n] + e[i + 6] * m.e[2 + 3 * n];
    return p;
}

EkCoord3d Ek3Matrix::operator*(const EkCoord3d& v) const
{
    // Each component is the dot product of v with one column, e[0] to e[2] for x.
    return EkCoord3d(e[0] * v.x + e[1] * v.y + e[2] * v.z, e[3] * v.x + e[4] * v.y + e[5] * v.z,
                     e[6] * v.x + e[7] * v.y + e[8] * v.z);
}

Ek3Matrix Ek3Matrix::Transpose() const
{
    Ek3Matrix t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.e[r + 3 * c] = e[c + 3 * r];
    return t;
}

// Column 2 keeps its direction, column 0 loses its part along it, and column 1 is discarded and
// rebuilt as z cross x, so even a mirrored input comes out right-handed.
void Ek3Matrix::OrthoNormalize()
{
    EkCoord3d x(e[0], e[1], e[2]);
    EkCoord3d z(e[6], e[7], e[8]);
    z.Normalize();
    x = x - z * x.Dot(z);
    x.Normalize();
    EkCoord3d y = z.Cross(x);
    e[0] = x.x, e[1] = x.y, e[2] = x.z;
    e[3] = y.x, e[4] = y.y, e[5] = y.z;
    e[6] = z.x, e[7] = z.y, e[8] = z.z;
}

void Ek3Matrix::MultiplyRow(int r, float f)
{
    e[r] *= f;
    e[r + 3] *= f;
    e[r + 6] *= f;
}

void Ek3Matrix::AddRow(int r, float f, int t)
{
    for (int k = 0; k < 3; ++k)
        e[t + 3 * k] += f * e[r + 3 * k];
}

void Ek3Matrix::SwapRows(int a, int b)
{
    for (int k = 0; k < 3; ++k)
        std::swap(e[a + 3 * k], e[b + 3 * k]);
}

Ek3Matrix Ek3Matrix::operator!() const
{
    // Partial pivoting: a zero (or tiny) leading element of an invertible
    // matrix must not stop the elimination.
    Ek3Matrix a = *this;
    Ek3Matrix b;
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(a.e[r + 3 * col]) > std::fabs(a.e[pivot + 3 * col]))
                pivot = r;
        // The whole rest of the column is zero, so no row exchange can help; b is returned half
        // reduced.
        if (a.e[pivot + 3 * col] == 0.0f)
            return b;
        if (pivot != col) {
            a.SwapRows(pivot, col);
            b.SwapRows(pivot, col);
        }
        float f = 1.0f / a.e[col + 3 * col];
        a.MultiplyRow(col, f);
        b.MultiplyRow(col, f);
        for (int r = 0; r < 3; ++r) {
            if (r == col)
                continue;
            // g is read before AddRow overwrites that element. The pivot is 1 by now, so an
            // element of 4 gives g = -4 and becomes 4 - 4 = 0.
            float g = -a.e[r + 3 * col];
            a.AddRow(col, g, r);
            b.AddRow(col, g, r);
        }
    }
    return b;
}

Ek3Matrix Ek3Matrix::Invert()
{
    *this = !*this;
    return *this;
}
