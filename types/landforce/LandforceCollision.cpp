// A ground unit against the walls, floors and furniture its box touches:
// pushed out along the deepest contact first and bounced off it with
// hardly any restitution. Water and the too-high zones are no walls for it.
#include "types/landforce/LandforceVehicle.h"

#include "ek/collision/PhPushOut.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/core/types/VoTypeDatabase.h"

namespace {

constexpr float kRestitution = 0.01f;
// The framework's countdown to the next full collision test after a hit.
constexpr int kCollisionCountdown = -5;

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

    PhPushOut(*list, box, [&](const PhCollidedPoly& deepest, const EkCoord3d& n) {
        m_body.pos = box.centre - offset;
        m_body.CalcAuxiliary();
        m_body.StaticCollision(deepest.contact - m_body.pos, n * -1.0f, kRestitution);
        m_countdown = unsigned(kCollisionCountdown);
    });
    m_body.pos = box.centre - offset;
}
