#pragma once
// The editor's one way out of the house's walls: the free camera's sphere
// and a carried object's box are both pushed along the deepest face they
// cut, at most kMaxPushOuts times, each push kept off the planes already met.

#include "ek/collision/EkConstraint.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"

namespace houseedit {

constexpr int kMaxPushOuts = 64;

// Pushes the shape (a PhSphere or a PhOBB whose faces are in the list) out of
// them; true when it was moved at all. The faces it got out of are deleted.
template <class Shape>
bool PushOut(PhCollidedPolyList& list, Shape& shape)
{
    bool pushed = false;
    EkConstraint constraint;
    for (int pass = 0; list.head && pass < kMaxPushOuts; ++pass) {
        if (!list.GetCollisionAndBestFree(shape) || !list.deepestPoly)
            break;
        pushed = true;
        const EkCoord3d n = list.deepestDir;
        shape.centre += constraint.AttemptMove(n * -list.deepest);
        constraint.AddPlane(n * -1.0f);
        delete list.deepestPoly;
        list.deepestPoly = nullptr;
        if (!list.head || !list.GetCollision(shape, true))
            break;
    }
    return pushed;
}

} // namespace houseedit
