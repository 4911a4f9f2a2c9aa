/*
 * Follows a straight segment from room to room by testing one stretch at a time for collision.
 * Walk hands the stretches to the callback and goes on behind a portal in the room it leads to or,
 * without stopAtWalls, behind a wall in the same room. FirstObject makes a single test and answers
 * with the owner object of what was met. Both switch the owner's collision off for the time of the
 * call.
 */
#include "BeamWalk.h"

#include "ek/collision/PhLine.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "voengine/core/types/VoTypeDatabase.h"

namespace {

// The owner's collision is off while it lives.
class OwnerOff {
public:
    // The answer of DisableBsp is kept, so the destructor turns collision back on only when that
    // call said true; a null owner is left alone.
    explicit OwnerOff(NfActor* owner) : m_owner(owner), m_was(owner && owner->DisableBsp()) {}
    ~OwnerOff()
    {
        if (m_was)
            m_owner->EnableBsp();
    }
    OwnerOff(const OwnerOff&) = delete;
    OwnerOff& operator=(const OwnerOff&) = delete;

private:
    NfActor* m_owner;
    bool m_was;
};

bool IsPortal(EkObjPolygon* polygon)
{
    EkObject* owner = polygon ? polygon->GetOwnerObject() : nullptr;
    return owner && owner->GetPortalType() == EK_PORTAL_NORMAL && polygon->GetPortalRoom();
}

} // namespace

BeamWalk::End BeamWalk::Walk(const EkCoord3d& from, EkRoom* room, const EkCoord3d& to, NfActor* owner, float skip,
                             bool stopAtWalls, const Piece& piece)
{
    OwnerOff off(owner);
    End end;
    EkCoord3d start = from;
    end.point = to;
    end.room = room;
    for (int hop = 0; hop <= kMaxHops && room; ++hop) {
        PhLine q;
        q.start = start;
        q.end = to;
        q.room = room;
        // Portals are to be reported as hits here, as the callback needs the way split at each
        // change of room.
        q.followPortals = false;
        const EkCoord3d seg = to - start;
        if (!q.GetBspCollision()) {
            piece(start, to, room);
            end.room = room;
            return end;
        }
        if (IsPortal(q.polygon)) {
            piece(start, start + seg * q.t, room);
            // Fractions count along the rest of the way, not the whole segment: with t 0.4 and
            // skip 0.01 the next piece starts at 0.41 of seg. Going on from 0.4 itself could meet
            // the same portal again.
            const float next = q.t + skip;
            room = q.polygon->GetPortalRoom();
            if (next >= 1.0f) {
                end.room = room;
                return end;
            }
            start = start + seg * next;
            continue;
        }
        if (!stopAtWalls) {
            // Through walls: only the portals on the way count. The rest of
            // the way is searched from just past what was met.
            const float next = q.t + 1e-3f;
            if (next >= 1.0f) {
                piece(start, to, room);
                end.room = room;
                return end;
            }
            piece(start, start + seg * next, room);
            start = start + seg * next;
            continue;
        }
        end.point = start + seg * q.t;
        end.room = room;
        end.hit = true;
        end.normal = q.normal;
        end.object = q.polygon ? q.polygon->GetOwnerObject() : nullptr;
        piece(start, end.point, room);
        return end;
    }
    return end;
}

EkObject* BeamWalk::FirstObject(const EkCoord3d& from, EkRoom* room, const EkCoord3d& to, NfActor* owner)
{
    if (!room)
        return nullptr;
    OwnerOff off(owner);
    PhLine q;
    q.start = from;
    q.end = to;
    q.room = room;
    if (!q.GetBspCollision())
        return nullptr;
    return q.polygon ? q.polygon->GetOwnerObject() : nullptr;
}
