#pragma once
// The one way a body gets out of the house's faces: every moving thing
// (aircraft, ground units, bodies, pickups, the cameras, the editor's carried
// objects) runs this loop over the faces its query collected.
//
//     PhCollidedPolyList* list = box.GetPolyList();
//     PhPushOut(*list, box, [&](const PhCollidedPoly& face, const EkCoord3d& n) {
//         m_body.StaticCollision(face.contact - m_body.pos, n * -1.0f, kRestitution);
//     });
//
// Each pass moves the shape along the deepest face's free direction, clipped
// by the planes already met so that a body in a corner is not pushed back
// into the wall it just left, hands that face to the caller and deletes it.

#include <cassert>

#include "ek/collision/EkConstraint.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/scene/math/EkCoord3d.h"

// Each pass deletes a face, so the list bounds the loop; the cap only guards
// against a list that refills.
constexpr int kPhMaxPushOuts = 64;

// Pushes `shape` (a PhSphere or a PhOBB, its centre moved in place) out of
// the list's faces. `onPush(face, n)` is called after each move, before the
// face is deleted: `n` is the face's direction towards the obstacle. Ends when
// no face cuts the shape any more or after kPhMaxPushOuts passes; returns the
// number of pushes. `capped`, when given, tells whether the cap ended it with
// faces still cutting the shape (a list that kept refilling).
template <class Shape, class OnPush>
int PhPushOut(PhCollidedPolyList& list, Shape& shape, OnPush&& onPush, bool* capped = nullptr)
{
    EkConstraint constraint;
    int pushes = 0;
    bool cutting = false;
    while (list.head && pushes < kPhMaxPushOuts) {
        cutting = false;
        if (!list.GetCollisionAndBestFree(shape) || !list.deepestPoly)
            break;
        PhCollidedPoly* deepest = list.deepestPoly;
        const EkCoord3d n = list.deepestDir;
        shape.centre += constraint.AttemptMove(n * -list.deepest);
        constraint.AddPlane(n * -1.0f);
        ++pushes;
        onPush(static_cast<const PhCollidedPoly&>(*deepest), n);
        assert(list.deepestPoly == deepest && "the caller must leave the face to the loop");
        delete deepest;
        list.deepestPoly = nullptr;
        cutting = list.GetCollision(shape, true) != 0;
        if (!cutting)
            break;
    }
    if (capped)
        *capped = cutting && pushes >= kPhMaxPushOuts;
    return pushes;
}

// The loop for a shape that only has to get out.
template <class Shape>
int PhPushOut(PhCollidedPolyList& list, Shape& shape)
{
    return PhPushOut(list, shape, [](const PhCollidedPoly&, const EkCoord3d&) {});
}
