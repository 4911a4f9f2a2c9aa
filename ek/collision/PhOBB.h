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
};
