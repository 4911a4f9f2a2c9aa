#pragma once
#include "ek/collision/PhVolumeQuery.h"
#include "ek/scene/math/EkMatrixRot.h"

class EkBspNode;
class PhLine;

// Oriented-box query: the box centre + a row0 + b row1 + c row2 with
// |a| <= ex, |b| <= ey, |c| <= ez. Collects every BSP triangle it overlaps
// (both sides count); also tests segments and other boxes. All tests are
// separating-axis tests.
class PhOBB : public PhVolumeQuery {
public:
    EkMatrixRot axes;             // unit rows: the box's X, Y, Z in world space
    EkCoord3d extents;            // half extents ex, ey, ez
    bool testStatic;              // collect the rooms' own triangles (open portals lead on either way)
    // With testDynamic and without testStatic, when above 0: the rooms are
    // walked, and the moving objects looked for, this much further round
    // the box. The bounding spheres of the objects found are measured and
    // only those the box's own sphere reaches are searched. The nearest few
    // measured are kept, nearest first; farDistance is the least distance
    // from the centre to the sphere of one that was not kept (infinite when
    // none).
    float measureFurther = 0.0f;
    struct MeasuredObject {
        EkCoord3d centre;
        float radius = 0.0f;
        float distance = 0.0f; // from the box's centre to the sphere
    };
    static constexpr int kMeasuredObjects = 4;
    MeasuredObject measured[kMeasuredObjects];
    int measuredCount = 0;
    float farDistance = 0.0f;

    PhOBB();
    // Never shares lists: copies room, switches, centre, axes and extents.
    PhOBB(const PhOBB& o);
    PhOBB& operator=(const PhOBB& o);

    bool GetBspCollision();
    // Box against segment; with range also line.t (entry) and line.tExit.
    bool GetCollision(PhLine& line, bool range);
    // Exact box-box overlap over fifteen axes.
    bool GetCollision(PhOBB& other);
    // Sum of squared half diagonals against the squared centre distance.
    bool GetRoughCollision(PhOBB& other);
    // This box moving by `move` against the other: true when they overlap,
    // with freeFraction and freeNormal (towards the other box).
    bool GetCollisionAndFree(PhOBB& other, const EkCoord3d& move);

    // The box against the triangle V0, V0 + E1, V0 + F (E2 = F - E1) with
    // area normal A = E1 x F.
    bool TriangleOverlap(const EkCoord3d& V0, const EkCoord3d& E1, const EkCoord3d& F, const EkCoord3d& E2,
                         const EkCoord3d& A) const;

protected:
    bool TraceBspNode(EkBspNode* node);
    // Keeps a moving object's sphere among the nearest measured.
    void Measure(const EkCoord3d& at, float radius);
};
