/*
 * Pins down the conventions of the scene maths: signs of rotations, storage order of matrices,
 * what scale fields hold and which operations leave their input alone. Matrices are frames whose
 * rows are the axes, and a point is carried through a frame as a sum of its rows. Most checks go
 * round in a circle, from angles to matrix to quaternion and back, or apply an operation and its
 * inverse, and compare within a small tolerance. Exact comparison is kept for places where a value
 * must be copied or left untouched.
 */
#include "EkSceneTestUtil.h"

#include "ek/scene/math/Ek3Matrix.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkColorInt.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/math/EkOrientation.h"
#include "ek/scene/math/EkQuaternion.h"
#include "ek/scene/math/EkSRT.h"
#include "ek/scene/anim/EkSplineData.h"

#include <cmath>
#include <cstring>

using ektest::Near;

namespace {
// The float nearest to pi. Results built on it are compared with a tolerance.
const float kPi = 3.14159265f;

// Builds a frame from three angles in radians. The order value selects how the three turns are
// combined, and the tests use 0 and 1.
EkMatrixRot FromEuler(float x, float y, float z, int order)
{
    EkAxisRot a;
    a.Set(x, y, z);
    a.order = order;
    EkMatrixRot m;
    m.FromAxisRot(a);
    return m;
}

// Compares the whole object, including the stored scale values, and tells 0 from -0. That makes it
// stricter than the == operator, which looks at the rows alone.
bool Bitwise(const EkMatrixRot& a, const EkMatrixRot& b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

struct AxisCase {
    const char* name;
    // A pointer to the member function, so that one loop can run the same checks for each axis.
    void (EkMatrixRot::*rotate)(float);
    EkCoord3d axis; // RotateByVector axis that gives the same result
    // Minus one where the named axis method turns the opposite way to RotateByVector, as Y does.
    float vectorSign;
    EkCoord3d movedRow; // what the named identity row becomes for a > 0
    int row;
};
} // namespace

// The three axis rotations act on the rows as documented, and rotation about
// the matching unit vector agrees with them (Y with the opposite angle).
TEST(EkMathRotation, AxisRotationsAndVectorRotation)
{
    const float a = 0.7f;
    const float c = std::cos(a), s = std::sin(a);
    const AxisCase cases[] = {
        {"X", &EkMatrixRot::RotateByXAxis, {1, 0, 0}, 1.0f, {0, s, c}, 2},
        {"Y", &EkMatrixRot::RotateByYAxis, {0, 1, 0}, -1.0f, {s, 0, c}, 2},
        {"Z", &EkMatrixRot::RotateByZAxis, {0, 0, 1}, 1.0f, {c, -s, 0}, 0},
    };
    for (const AxisCase& k : cases) {
        SCOPED_TRACE(k.name);
        EkMatrixRot m;
        (m.*k.rotate)(a);
        const EkCoord3d& row = k.row == 0 ? m.row0 : m.row2;
        EXPECT_TRUE(Near(row, k.movedRow));
        // The third row must stay the cross product of the first two; a wrong sign in one row
        // would mirror the frame.
        EXPECT_TRUE(Near(m.row0.Cross(m.row1), m.row2));

        EkMatrixRot v;
        v.RotateByVector(k.axis, a * k.vectorSign);
        EXPECT_TRUE(Near(v, m));
        // A non-unit axis is normalised first.
        EkMatrixRot w;
        w.RotateByVector(k.axis * 3.0f, a * k.vectorSign);
        EXPECT_TRUE(Near(w, m));
    }
    EkCoord3d p(1, 2, 3);
    // A zero axis has no direction and cannot be normalised. The point must come back unchanged
    // and not as the result of a division by zero.
    p.RotateByVector(EkCoord3d(0, 0, 0), 1.0f);
    EXPECT_TRUE(Near(p, EkCoord3d(1, 2, 3)));
}

TEST(EkMathRotation, ZeroAnglesLeaveMatrixBitForBit)
{
    EkMatrixRot m = FromEuler(0.3f, -0.2f, 1.1f, 0);
    // The scale makes the test sharper: a zero rotation may not rebuild the rows or touch the
    // scale fields.
    m.ScaleBy(1.7f);
    EkMatrixRot before = m;
    for (int order : {0, 1}) {
        EkAxisRot zero;
        zero.order = order;
        m.RotateByAxisRot(zero);
        EXPECT_TRUE(Bitwise(m, before));
    }
}

TEST(EkMathEuler, FromDirectionTable)
{
    // The x angle is the height over the horizontal length and y the heading, measured from Z
    // towards X. For (1, 1, 1) the horizontal length is the root of 2, so x is about 0.615 and y
    // is pi / 4. Straight up has no heading, and 0 is expected.
    struct {
        EkCoord3d d;
        float x, y;
    } cases[] = {
        {{0, 0, 1}, 0, 0},
        {{1, 0, 0}, 0, kPi / 2},
        {{0, 1, 0}, kPi / 2, 0},
        {{0, 0, -1}, 0, kPi},
        {{1, 1, 1}, std::atan2(1.0f, std::sqrt(2.0f)), kPi / 4},
    };
    for (const auto& k : cases) {
        EkAxisRot a;
        a.FromDirection(k.d);
        EXPECT_NEAR(a.x, k.x, 1e-6f);
        EXPECT_NEAR(a.y, k.y, 1e-6f);
        // A direction says nothing about roll, so z must be exactly zero.
        EXPECT_EQ(a.z, 0.0f);
        // The angles turn the Z axis of an identity frame onto d.
        EkMatrixRot m;
        m.FromAxisRot(a);
        EkCoord3d dir = k.d;
        // The table's directions need not have unit length, while the row of an unscaled frame
        // does.
        dir.Normalize();
        EXPECT_TRUE(Near(m.row2, dir));
    }
}

// Euler -> matrix -> Euler for order 0, and order 1 is left alone.
TEST(EkMathEuler, MatrixRoundTripForEveryOrder)
{
    // The x angles stay within a quarter turn either way. Beyond that a different triple describes
    // the same frame, and comparing angle by angle would fail.
    const float angles[][3] = {
        {0.1f, 0.2f, 0.3f}, {-0.5f, 2.0f, -1.2f}, {1.2f, -2.9f, 3.0f}, {0.0f, 0.0f, 0.7f}, {-1.4f, 0.5f, 0.0f},
    };
    for (const auto& t : angles) {
        EkMatrixRot m = FromEuler(t[0], t[1], t[2], 0);
        EkAxisRot back;
        back.FromMatrixRot(m);
        EXPECT_NEAR(back.x, t[0], 2e-5f);
        EXPECT_NEAR(back.y, t[1], 2e-5f);
        EXPECT_NEAR(back.z, t[2], 2e-5f);
        EkMatrixRot again;
        again.FromAxisRot(back);
        EXPECT_TRUE(Near(again, m));

        EkAxisRot ordered;
        // Marker values: reading a matrix with order 1 must return without writing, so they have
        // to survive exactly.
        ordered.Set(9.0f, 8.0f, 7.0f);
        ordered.order = 1;
        ordered.FromMatrixRot(FromEuler(t[0], t[1], t[2], 1));
        EXPECT_EQ(ordered.x, 9.0f);
        EXPECT_EQ(ordered.y, 8.0f);
        EXPECT_EQ(ordered.z, 7.0f);
    }
}

// Euler (both orders) -> matrix -> quaternion -> matrix, and the quaternion
// rotates like the matrix frame.
TEST(EkMathQuaternion, MatrixRoundTripForEveryOrder)
{
    // The angles of 3.1 are close to a half turn, where w is about cos(1.55) = 0.02. A conversion
    // that always divided by w would lose its precision there.
    const float angles[][3] = {
        {0.1f, 0.2f, 0.3f}, {-0.5f, 2.0f, -1.2f}, {1.2f, -2.9f, 3.0f}, {3.1f, 0.0f, 0.0f},
        {0.0f, 3.1f, 0.0f}, {0.0f, 0.0f, -3.1f}, {1.5f, 1.5f, 1.5f}, {0.0f, 0.0f, 0.0f},
    };
    for (int order : {0, 1}) {
        for (const auto& t : angles) {
            SCOPED_TRACE(order);
            EkMatrixRot m = FromEuler(t[0], t[1], t[2], order);
            EkQuaternion q;
            q.FromMatrix(m);
            // The * of two quaternions is their dot product, so this is the squared length.
            EXPECT_NEAR(q * q, 1.0f, 1e-5f);
            EkMatrixRot back;
            back.FromQuat(q);
            EXPECT_TRUE(Near(back, m, 2e-5f));

            // Quaternion -> matrix -> quaternion gives q or -q.
            EkQuaternion q2;
            q2.FromMatrix(back);
            // q and -q stand for the same rotation, so the dot product may be 1 or -1.
            EXPECT_NEAR(std::fabs(q * q2), 1.0f, 1e-5f);

            // The frame maps p to R(q) p as stored by TransformToMatrix.
            Ek3Matrix r = q.TransformToMatrix();
            EkCoord3d p(0.3f, -1.0f, 2.0f);
            EkCoord3d viaFrame = p.Rotate(m);
            // Written out by hand with p as a column. The matrix's own * takes the vector as a row
            // and would give the opposite rotation.
            EkCoord3d viaR(r.e[0] * p.x + r.e[3] * p.y + r.e[6] * p.z, r.e[1] * p.x + r.e[4] * p.y + r.e[7] * p.z,
                           r.e[2] * p.x + r.e[5] * p.y + r.e[8] * p.z);
            EXPECT_TRUE(Near(viaFrame, viaR, 2e-5f));
        }
    }
}

TEST(EkMathQuaternion, ProductAndMix)
{
    // 90 degrees about Z twice is 180 degrees about Z.
    const float h = std::sqrt(0.5f);
    // The arguments are w, x, y, z. A quarter turn about Z has the half angle of 45 degrees, so
    // both w and z are the root of one half.
    EkQuaternion q(h, 0, 0, h);
    EkQuaternion twice = q;
    twice.ApplyQuaternion(q);
    EXPECT_NEAR(twice.w, 0.0f, 1e-6f);
    EXPECT_NEAR(twice.z, 1.0f, 1e-6f);

    // The inputs have lengths 2 and 3, yet the results have length 1: Mix normalises them.
    EkQuaternion a(2, 0, 0, 0);
    EkQuaternion b(0, 0, 3, 0);
    EkQuaternion m0 = a.Mix(b, 0.0f);
    EXPECT_FLOAT_EQ(m0.w, 1.0f);
    EkQuaternion m1 = a.Mix(b, 1.0f);
    EXPECT_FLOAT_EQ(m1.y, 1.0f);
    // A negative dot product blends towards -q: the shorter way.
    EkQuaternion neg(-1, 0, 0, 0);
    EkQuaternion m2 = EkQuaternion(1, 0, 0, 0).Mix(neg, 1.0f);
    EXPECT_FLOAT_EQ(m2.w, 1.0f);
    // The second quaternion is a half turn about X. Halfway to it lies a quarter turn, with w and
    // x both about 0.707.
    EkQuaternion half = EkQuaternion(1, 0, 0, 0).Mix(EkQuaternion(0, 1, 0, 0), 0.5f);
    EXPECT_NEAR(half.w, h, 1e-6f);
    EXPECT_NEAR(half.x, h, 1e-6f);
}

TEST(EkMathMatrixRot, ScaleInvertAndBaseChanges)
{
    EkMatrixRot m;
    m.ScaleBy(2.0f);
    EXPECT_FLOAT_EQ(std::sqrt(m.row0.LengthSq()), 2.0f);
    EXPECT_FLOAT_EQ(m.scale, 2.0f);
    // Scale and inverse squared scale must be kept in step: 1 / (2 * 2) = 0.25 here, and after the
    // inversion 1 / (0.5 * 0.5) = 4.
    EXPECT_FLOAT_EQ(m.invScaleSq, 0.25f);
    m.Invert();
    EXPECT_FLOAT_EQ(std::sqrt(m.row1.LengthSq()), 0.5f);
    EXPECT_FLOAT_EQ(m.scale, 0.5f);
    EXPECT_FLOAT_EQ(m.invScaleSq, 4.0f);

    EkMatrixRot f = FromEuler(0.4f, -1.1f, 0.9f, 0);
    f.ScaleBy(3.0f);
    // ScaleTo sets the total scale, whereas ScaleBy multiplies it. The frame goes from 3 to 1.5,
    // not to 4.5.
    f.ScaleTo(1.5f);
    EXPECT_EQ(f.scale, 1.5f);
    EXPECT_NEAR(std::sqrt(f.row2.LengthSq()), 1.5f, 1e-5f);
    EkMatrixRot inv = ~f;
    EkMatrixRot product = f;
    product.RotateByMatrixRot(inv);
    // The inverse has to undo the scale as well as the turn, or the product would not be the plain
    // identity.
    EXPECT_TRUE(Near(product, EkMatrixRot()));
    EkMatrixRot t = f.Transpose();
    EXPECT_EQ(t.row0.y, f.row1.x);
    // Transposing keeps the scale, so for a scaled frame it is not the inverse.
    EXPECT_EQ(t.scale, f.scale);

    EkMatrixRot local = FromEuler(1.0f, 0.5f, -0.3f, 1);
    local.ScaleBy(0.8f);
    EkMatrixRot p = FromEuler(-0.2f, 2.0f, 0.1f, 0);
    p.ScaleBy(2.5f);
    EkMatrixRot moved = local;
    moved.RotateByMatrixRot(p);
    // Takes out the frame that the line before put in. The scale goes from 0.8 to 2.0 and back to
    // 0.8.
    moved.ConvertToBase(p);
    EXPECT_TRUE(Near(moved, local));
    EXPECT_NEAR(moved.scale, local.scale, 1e-6f);
    EXPECT_NEAR(moved.invScaleSq, local.invScaleSq, 1e-5f);

    EkMatrixRot a, b;
    // Equality ignores the scale field but has no tolerance for the rows, so a difference of 1e-7
    // already counts.
    b.scale = 7.0f;
    EXPECT_TRUE(a == b);
    b.row1.x = 1e-7f;
    EXPECT_FALSE(a == b);
}

TEST(EkMathMatrixRot, NormalizationAndAxisRotation)
{
    EkMatrixRot m;
    // The rows are neither of unit length nor at right angles, and the scale field does not match
    // them. Orthonormalising has to repair the rows and reset the scale to 1.
    m.row0 = EkCoord3d(2, 0.1f, 0);
    m.row1 = EkCoord3d(0, 3, 0);
    m.row2 = EkCoord3d(0.1f, 0, 4);
    m.scale = 5.0f;
    EkMatrixRot o = m;
    o.OrthoNormalize();
    EXPECT_NEAR(o.row0.Dot(o.row2), 0.0f, 1e-6f);
    EXPECT_NEAR(o.row0.LengthSq(), 1.0f, 1e-6f);
    EXPECT_TRUE(Near(o.row0.Cross(o.row1), o.row2));
    EXPECT_EQ(o.scale, 1.0f);
    m.FastNormalize();
    EXPECT_NEAR(m.row1.LengthSq(), 1.0f, 1e-6f);

    // The angle of a rotation about an axis is recovered.
    for (float a : {0.3f, -1.2f, 1.5f}) {
        EkMatrixRot r;
        r.RotateByVector(EkCoord3d(0, 1, 0), a);
        // Only the size of the angle is checked, not its sign.
        EXPECT_NEAR(std::fabs(r.GetAxisRotation(EkCoord3d(0, 1, 0))), std::fabs(a), 1e-5f);
        // An axis at right angles to the turn and not of unit length has no meaningful answer, but
        // the result must still be a number.
        EXPECT_TRUE(std::isfinite(r.GetAxisRotation(EkCoord3d(0, 0, 2))));
    }
    Ek3Matrix e;
    e.e[0] = 2.0f;
    e.e[3] = 0.5f;
    EkMatrixRot fromE;
    fromE = e;
    // Assigning a plain matrix normalises the rows: the first one starts with 2 and ends with
    // length 1.
    EXPECT_NEAR(fromE.row0.LengthSq(), 1.0f, 1e-6f);
}

// Gauss-Jordan with pivoting: matrices whose leading elements are zero are
// inverted, singular ones stay finite.
TEST(EkMath3Matrix, InverseTable)
{
    // Without swapping rows, the leading zeros would be divided by. With the tiny pivot the factor
    // is 1e8, beyond the roughly seven digits of a float, so the other terms would vanish.
    const float cases[][9] = {
        {1, 0, 0, 0, 1, 0, 0, 0, 1},
        {0, 1, 0, 1, 0, 0, 0, 0, 1},     // zero first element
        {0, 0, 1, 0, 1, 0, 1, 0, 0},     // zero first and last pivot
        {0, 2, 0, 0, 0, 3, 4, 0, 0},     // a cycle of zeros on the diagonal
        {2, 1, 0, 1, 3, 1, 0, 1, 4},
        {1e-8f, 1, 0, 1, 1, 0, 0, 0, 1}, // tiny pivot
        {3, -2, 5, 0.5f, 7, -1, 2, 0, 0},
    };
    for (const auto& c : cases) {
        Ek3Matrix m;
        memcpy(m.e, c, sizeof m.e);
        // The ! operator gives the inverse and leaves m as it was, while Invert changes the matrix
        // itself and returns the same values. Both must agree bit for bit.
        Ek3Matrix inv = !m;
        Ek3Matrix id = m * inv;
        // Elements 0, 4 and 8 are the diagonal.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(id.e[i], (i % 4 == 0) ? 1.0f : 0.0f, 1e-5f) << "element " << i;
        Ek3Matrix copy = m;
        Ek3Matrix returned = copy.Invert();
        EXPECT_EQ(memcmp(returned.e, copy.e, sizeof copy.e), 0);
        EXPECT_EQ(memcmp(copy.e, inv.e, sizeof inv.e), 0);
    }
    Ek3Matrix singular;
    // The second three numbers are twice the first, so no inverse exists. The test asks only that
    // no infinity or NaN comes out.
    const float s[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
    memcpy(singular.e, s, sizeof s);
    Ek3Matrix r = !singular;
    for (float v : r.e)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(EkMath3Matrix, ProductRowsAndColumns)
{
    Ek3Matrix a;
    a.SetRow(0, 1, 2, 3);
    a.SetRow(1, 4, 5, 6);
    a.SetRow(2, 7, 8, 10);
    // Elements are stored column by column: row r, column c is at index 3 * c + r.
    EXPECT_EQ(a.e[3], 2.0f); // (0, 1)
    Ek3Matrix t = a.Transpose();
    EXPECT_EQ(t.e[1], 2.0f);
    Ek3Matrix c;
    c.SetCol(1, 9, 8, 7);
    EXPECT_EQ(c.e[4], 8.0f);
    Ek3Matrix i;
    // The argument goes on the diagonal, so multiplying by this matrix doubles each element.
    i.Identity(2.0f);
    Ek3Matrix p = a * i;
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(p.e[k], 2.0f * a.e[k]);
    // The vector is taken as a row, so (1, 0, 0) picks out the first row, 1, 2, 3, and not the
    // first column, 1, 4, 7.
    EkCoord3d v = a * EkCoord3d(1, 0, 0);
    EXPECT_TRUE(Near(v, EkCoord3d(a.e[0], a.e[3], a.e[6])));
}

TEST(EkMathTransform, SrtCompositionAndBaseChange)
{
    EkSRT parent;
    parent.FromAxisRot(EkAxisRot(), 1.0f);
    parent.RotateByZAxis(kPi / 2);
    parent.ScaleBy(2.0f);
    parent.pos = EkCoord3d(10, 0, 0);
    // A point (1, 0, 0) of the parent: row0 is (0, -2, 0) after a quarter
    // turn about Z that tips X towards -Y.
    EXPECT_TRUE(Near(EkCoord3d(1, 0, 0).Transform(parent), EkCoord3d(10, -2, 0)));
    // InverseRotate leaves the position out but does remove the scale, so the length drops from 2
    // to 1.
    EXPECT_TRUE(Near(EkCoord3d(0, -2, 0).InverseRotate(parent), EkCoord3d(1, 0, 0)));

    EkSRT local;
    local.RotateByXAxis(0.3f);
    local.pos = EkCoord3d(1, 2, 3);
    EkSRT world;
    // The combined frame applies the local one first and then the parent. The scales multiply, 1 *
    // 2 = 2.
    world.InheritParentSRT(parent, local);
    EkCoord3d p(0.5f, -1, 2);
    EXPECT_TRUE(Near(p.Transform(world), p.Transform(local).Transform(parent), 1e-4f));
    EXPECT_FLOAT_EQ(world.scale, 2.0f);

    // ChangeBase from local into parent-of-parent frame and back.
    EkCoord3d inParent = p.ChangeBase(&local, &parent);
    EXPECT_TRUE(Near(inParent.Transform(parent), p.Transform(local), 1e-4f));
    // The casts choose the overload for plain matrices, which ignores the positions and so suits
    // directions.
    EkCoord3d d = p.ChangeBase(static_cast<EkMatrixRot*>(&local), static_cast<EkMatrixRot*>(&parent));
    EXPECT_TRUE(Near(d.Rotate(parent), p.Rotate(local), 1e-4f));

    Ek3Matrix e;
    e.SetCol(0, 0, 1, 0);
    EkSRT fromE;
    // The position is set before the matrix is assigned, to show that the assignment replaces the
    // rows and keeps the position. Column 0 of the matrix becomes row 0 of the frame.
    fromE.pos = EkCoord3d(4, 5, 6);
    fromE = e;
    EXPECT_TRUE(Near(fromE.row0, EkCoord3d(0, 1, 0)));
    EXPECT_TRUE(Near(fromE.pos, EkCoord3d(4, 5, 6)));
}

TEST(EkMathValues, SplineColoursAndOrientation)
{
    EkCoord3d p0(1, 2, 3), p1(-4, 0, 5), t0(0.5f, 1, 0), t1(2, -1, 1);
    // The curve must start and end at the given points with the given tangents as its velocities,
    // the parameter running from 0 to 1.
    EkSplineData s(p0, p1, t0, t1);
    EXPECT_TRUE(Near(s.GetPos(0), p0));
    EXPECT_TRUE(Near(s.GetPos(1), p1, 1e-5f));
    EXPECT_TRUE(Near(s.GetVel(0), t0));
    EXPECT_TRUE(Near(s.GetVel(1), t1, 1e-5f));

    // Alpha is in the highest byte, then red, green and blue. Code that copies the raw four bytes
    // depends on the memory order checked below.
    EkColorInt c(0x80FF4010u);
    EXPECT_EQ(c.a, 0x80);
    EXPECT_EQ(c.r, 0xFF);
    EXPECT_EQ(c.g, 0x40);
    EXPECT_EQ(c.b, 0x10);
    unsigned char bytes[4];
    memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 0x10); // b first in memory
    EXPECT_EQ(c.GetValue(), 0x80FF4010u);
    EkColorFlt f(0.25f, 1.0f, 0.0f);
    // Each channel c becomes 1 - c, so 0.25 turns into 0.75.
    f.Invert();
    EXPECT_FLOAT_EQ(f.r, 0.75f);

    EkOrientation o;
    EXPECT_EQ(o.room, nullptr);
    EXPECT_EQ(o.scale, 1.0f);
    EXPECT_TRUE(Near(EkCoord3d(o.x, o.y, o.z), EkCoord3d(0, 0, 0)));
    EkPosition pos;
    pos = EkCoord3d(1, 2, 3);
    // An orientation can take a bare position, which fills in its coordinates.
    o = pos;
    EXPECT_EQ(o.y, 2.0f);
}
