/*
 * Turns a triangle that a search has touched into nothing, a further room on the worklist that
 * WalkRooms is draining, or an entry in the result list.
 */
#include "ek/collision/PhQuerySupport.h"

#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/scene/mesh/EkObjPolygon.h"

namespace ph {

bool ApplyPortalRule(const EkBspNodePoly& np, PhCollidedPolyList* list, PhCollidedRoom*& rooms, EkObject* object,
                     const EkSRT* srt, bool portalsOpen, bool followPortals)
{
    EkObjPolygon* polygon = np.polygon;
    // An indexed triangle takes its polygon from the object being searched instead of from the
    // node.
    if (np.index != -1 && object && srt)
        polygon = object->GetPolygon(np.index);
    if (polygon && portalsOpen && polygon->GetPortalType() == EK_PORTAL_NORMAL) {
        if (!followPortals || !polygon->GetObjectVisible())
            return false;
        EkRoom* behind = polygon->GetPortalRoom();
        // A room already listed is not queued again; otherwise two rooms with portals into each
        // other would keep the walk going forever.
        if (rooms && rooms->GetRoomFromList(behind))
            return false;
        // An open portal with no room behind it falls through and is collected like a wall.
        if (behind) {
            new PhCollidedRoom(behind, rooms);
            return false;
        }
    }
    if (!list)
        return false;
    PhCollidedPoly* e = new PhCollidedPoly(list);
    e->polygon = polygon;
    e->corner = np.corner;
    e->edge1 = np.edge1;
    // The node chains its edges, while the list measures both from the corner. With edge1 (1,0,0)
    // and edge2 (0,1,0) the entry gets (1,1,0), so corner + edge2 is the third vertex.
    e->edge2 = np.edge1 + np.edge2;
    e->areaNormal = np.areaNormal;
    e->normal = np.normal.Negate();
    if (srt) {
        e->corner = e->corner.Transform(*srt);
        e->edge1 = e->edge1.Rotate(*srt);
        e->edge2 = e->edge2.Rotate(*srt);
        e->areaNormal = e->areaNormal.Rotate(*srt);
        e->normal = e->normal.Rotate(*srt);
        e->normal.Normalize();
    }
    return true;
}

} // namespace ph
