#include "ek/collision/PhPoly.h"

#include "ek/scene/util/EkList.h"

namespace {

// The part of v perpendicular to w, divided by its squared length; zero
// when there is no such part (w and v parallel, or either zero).
EkCoord3d CoefficientDir(const EkCoord3d& v, const EkCoord3d& w)
{
    float wsq = w.LengthSq();
    EkCoord3d p = wsq > 0.0f ? v - w * (v.Dot(w) / wsq) : v;
    float psq = p.LengthSq();
    return psq > 0.0f ? p * (1.0f / psq) : EkCoord3d();
}

} // namespace

PhPoly::PhPoly()
    : edgeAB(nullptr), edgeBC(nullptr), edgeCA(nullptr), a(nullptr), b(nullptr), c(nullptr), next(nullptr)
{
}

PhPoly::~PhPoly()
{
    EkDeleteChain(next);
}

void PhPoly::Initialize(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy,
                        float cz)
{
    EkCoord3d A(ax, ay, az), B(bx, by, bz), C(cx, cy, cz);
    EkCoord3d ab = B - A, ac = C - A;
    EkCoord3d n = ab.Cross(ac);
    if (n.LengthSq() > 0.0f) {
        normal = n.Normalize();
        cDir = CoefficientDir(ac, ab);
        bDir = CoefficientDir(ab, ac);
    } else {
        normal = cDir = bDir = EkCoord3d();
    }
}
