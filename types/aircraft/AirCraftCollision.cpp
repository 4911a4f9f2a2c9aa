// The aircraft against the walls, floors and furniture its box touches:
// pushed out along the deepest contact first, bounced off it, slowed by
// hard impacts, and on the host damaged by a hard head-on hit.
#include "types/aircraft/AirCraftType.h"
#include "types/aircraft/AirCraftVehicle.h"

#include "ek/collision/PhPushOut.h"
#include "ek/scene/nodes/EkRoom.h"
#include "platform/sys/Random.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/sound/VoSound.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <cmath>

// The aircraft's own pushing and bouncing happens wherever this is called, but impacts are
// measured only on the host or the owning player's machine: elsewhere speed stays 0 and no hit
// passes the test below. A null list does nothing, and an active aircraft with negative health
// dies here instead of colliding.
void AirCraftVehicle::WorldCollision(PhCollidedPolyList* list)
{
    if (!list)
        return;
    const bool owned = IsOwnedHere();
    const bool hosting = IsServer();
    if ((hosting || owned) && IsActive() && m_health < 0.0f) {
        Die();
        return;
    }
    m_body.CalcAuxiliary();
    const bool playerHere = IsPlayerFlown() && owned;
    const float speed = hosting || playerHere ? std::sqrt(m_body.velocity.LengthSq()) : 0.0f;
    const EkMatrixRot axes = VoMatrixOf(m_body.orientation);
    auto cameraAnchor = [&]() {
        const EkMatrixRot r = VoMatrixOf(m_body.orientation);
        return m_body.pos + r.row0 * m_camOffset.x + r.row2 * m_camOffset.z;
    };
    const EkCoord3d anchorBefore = playerHere ? cameraAnchor() : EkCoord3d();

    PhOBB box = GetBody();
    box.extents = m_boxExtents;
    // The box centre is given in body axes, so it is turned into world axes here. Subtracting the
    // same offset from the pushed box gives the body position back.
    const EkCoord3d offset = axes.row0 * m_boxCentre.x + axes.row1 * m_boxCentre.y + axes.row2 * m_boxCentre.z;
    box.centre += offset;

    // Water and the height limit are not walls.
    for (PhCollidedPoly* p = list->head; p;) {
        // Read before the delete, because p is gone afterwards.
        PhCollidedPoly* next = p->GetNext();
        const int kind = VoSurfaceOf(p->polygon);
        if (kind == kSurfaceWater || kind == kSurfaceHeightLimit)
            delete p;
        p = next;
    }

    int hits = 0;
    float energy = 0.0f;
    int serverHits = 0;
    float impactSum = 0.0f;
    // n points towards the obstacle: a head-on hit has the velocity along it.
    PhPushOut(*list, box, [&](const PhCollidedPoly& best, const EkCoord3d& n) {
        // Equals the contact minus the body position, since that position is box.centre - offset:
        // a lever about the body, not about the box.
        const EkCoord3d contactPoint = best.contact - box.centre + offset;
        m_body.pos = box.centre - offset;
        m_body.CalcAuxiliary();
        // ContactProbes skips its work below 50 and takes 50 off per run, so 250 makes it probe on
        // the next refreshes without waiting.
        m_probeCounter = 250;
        if (IsPlayerFlown()) {
            const float d = n.Dot(m_body.velocity);
            // speed was taken before any bounce, while d uses the velocity left by earlier
            // contacts. A first hit straight on at 1.5 gives 1.5 * 1.5 = 2.25 and counts; at 1.4
            // it gives 1.96 and does not.
            if (d > 0.9f && d * speed > 2.0f) {
                ++hits;
                energy += d * d * d * d;
                if (hosting) {
                    ++serverHits;
                    impactSum += d;
                }
            }
        }
        m_body.StaticCollision(contactPoint, n * -1.0f, 0.008f);
    });
    m_body.pos = box.centre - offset;

    if (hits > 0) {
        // The loss is half the mean fourth power of d, so it climbs steeply: 1.2 costs about 1.04,
        // 1.5 about 2.53.
        m_thrustMultiplier -= energy / float(hits) * 0.5f;
        if (playerHere) {
            const EkCoord3d after = cameraAnchor();
            const float change[3] = {std::fabs(after.x - anchorBefore.x), std::fabs(after.y - anchorBefore.y),
                                     std::fabs(after.z - anchorBefore.z)};
            for (int i = 0; i < 3; ++i)
                m_follow[i] -= change[i];
        }
    }
    if (hosting && serverHits > 0) {
        const float a = impactSum / float(serverHits);
        if (a > 0.98f) {
            // With a and speed both 1.5, f is 1.125, capped to 1, and the damage is 0.02 * 50 = 1.
            float f = a * speed * 0.5f;
            if (f > 1.0f)
                f = 1.0f;
            NfEventDamage damage(GetUID(), EVENT_APPLYDAMAGE);
            damage.SetDamage((f - 0.98f) * 50.0f);
            damage.SetSourceUID(0);
            damage.Process(m_main);
            if (NfSample* impact = m_type->GetImpactSample()) {
                EkPosition at;
                at = m_body.pos;
                at.room = m_node.GetRoom();
                impact->Play3DSound(at, 0.3f, 1.0f - float(pl::Rand()) * 0.0000030518509f, false);
            }
        }
    }
}
