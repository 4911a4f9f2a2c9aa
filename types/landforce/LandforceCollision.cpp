// A ground unit against the walls, floors and furniture its box touches:
// pushed out along the deepest contact first and bounced off it with
// hardly any restitution. Water and the too-high zones are no walls for it.
#include "types/landforce/LandforceVehicle.h"

#include "ek/collision/EkConstraint.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/core/types/VoTypeDatabase.h"

namespace {

constexpr float kRestitution = 0.01f;
// The framework's countdown to the next full collision test after a hit.
constexpr int kCollisionCountdown = -5;
// Each pass deletes one polygon, so the list bounds the loop; the cap only
// guards against a list that refills.
constexpr int kMaxPushOuts = 64;

} // namespace

void LandforceVehicle::WorldCollision(PhCollidedPolyList* list)
{
    if (!list)
        return;
    m_body.CalcAuxiliary();
    const EkMatrixRot R = VoMatrixOf(m_body.orientation);
    const EkCoord3d offset = R.row0 * m_boxCentre.x + R.row1 * m_boxCentre.y + R.row2 * m_boxCentre.z;
    PhOBB box = GetBody();
    box.extents = m_boxExtents;

    for (PhCollidedPoly* p = list->head; p;) {
        PhCollidedPoly* next = p->GetNext();
        const int kind = VoSurfaceOf(p->polygon);
        if (kind == kSurfaceWater || kind == kSurfaceHeightLimit)
            delete p;
        p = next;
    }

    EkConstraint constraint;
    for (int pass = 0; list->head && pass < kMaxPushOuts; ++pass) {
        if (!list->GetCollisionAndBestFree(box) || !list->deepestPoly)
            break;
        PhCollidedPoly* deepest = list->deepestPoly;
        const EkCoord3d n = list->deepestDir;
        box.centre += constraint.AttemptMove(n * -list->deepest);
        constraint.AddPlane(n * -1.0f);
        m_body.pos = box.centre - offset;
        m_body.CalcAuxiliary();
        m_body.StaticCollision(deepest->contact - m_body.pos, n * -1.0f, kRestitution);
        m_countdown = unsigned(kCollisionCountdown);
        delete deepest;
        list->deepestPoly = nullptr;
        if (!list->GetCollision(box, true))
            break;
    }
    m_body.pos = box.centre - offset;
}
