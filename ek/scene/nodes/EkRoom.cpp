/*
 * Manages a room's life within its world, its fog settings, walks over its node lists, and the
 * pushing of a point away from its portals. Construction enters the room in the world's list;
 * destruction takes it out, then deletes the lights, fogs, projectors and BSPs, and the nodes
 * last.
 */
#include "ek/scene/nodes/EkRoom.h"

#include "ek/scene/lights/EkFog.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/nodes/EkWorld.h"

EkRoom::EkRoom() : passNext(nullptr), roomId(0)
{
    ResetMembers();
}

// With a null world the room stays unlisted and keeps id 0.
EkRoom::EkRoom(EkWorld* w) : EkRoom()
{
    world = w;
    if (!w)
        return;
    EkListPushFront(w->rooms, this, &EkRoom::nextRoom, &EkRoom::prevRoom);
    roomId = w->nextRoomId++;
}

EkRoom::~EkRoom()
{
    // The world clears `world` of its own room before it gets here.
    if (world) {
        EkListRemove(world->rooms, this, &EkRoom::nextRoom, &EkRoom::prevRoom);
        world = nullptr;
    }
    DeleteMembers();
    name.Free();
    DeleteNodes();
}

void EkRoom::DeleteMembers()
{
    // Fogs, lights and projectors unlink themselves in their destructors.
    while (fogs)
        delete fogs;
    while (lights)
        delete lights;
    while (projectors)
        delete projectors;
    RemoveStaticBsp();
    RemovePortalBsp();
}

// Overwrites pointers without freeing; DeleteMembers is what frees.
void EkRoom::ResetMembers()
{
    world = nullptr;
    lights = nullptr;
    fogs = nullptr;
    projectors = nullptr;
    nextRoom = nullptr;
    prevRoom = nullptr;
    staticBsp = nullptr;
    portalBsp = nullptr;
    dark = false;
    fogOn = false;
    fogColor = EkColorFlt(0.0f, 0.0f, 0.0f);
    fogStart = 1.0f;
    fogEnd = 200.0f;
}

void EkRoom::GetFog(bool& on, float& start, float& end, EkColorFlt& colour) const
{
    on = fogOn;
    start = fogStart;
    end = fogEnd;
    colour = fogColor;
}

void EkRoom::SetFog(bool on, float start, float end, const EkColorFlt& colour)
{
    fogOn = on;
    fogStart = start;
    fogEnd = end;
    fogColor = colour;
}

// Null starts the walk. Fetch the next null before removing the current one, whose link is needed
// to go on.
EkNull* EkRoom::GetNextNull(EkNull* prev)
{
    return prev ? prev->nextInRoom : nulls;
}

EkObject* EkRoom::GetNextObject(EkObject* prev)
{
    return prev ? prev->nextInRoom : objects;
}

EkObject* EkRoom::GetNextPortal(EkObject* prev)
{
    return prev ? prev->nextInRoom : portals;
}

EkLight* EkRoom::GetNextLight(EkLight* prev)
{
    return prev ? prev->next : lights;
}

void EkRoom::ClearPosFromPortals(EkCoord3d& p, float radius)
{
    for (EkObject* o = portals; o; o = o->nextInRoom) {
        EkMesh* m = o->GetMesh();
        if (!m || m->GetType() != EK_MESH_PORTAL)
            continue;
        o->GetWorldRelation();
        const EkSRT& w = o->world;
        const EkCoord3d d = p - w.pos;
        // Depth is the radius in mesh units. With radius 2 and scale 4 it is 0.5, so a point at z
        // = -0.2 is moved to z = -0.5, 2 world units from the plane. Points in front or deeper are
        // left alone.
        const float depth = radius / w.scale;
        float z = d.Dot(w.row2) * w.invScaleSq;
        if (z > 0.0f || z < -depth)
            continue;
        float x = d.Dot(w.row0) * w.invScaleSq;
        float y = d.Dot(w.row1) * w.invScaleSq;
        for (int i = 0; i < m->GetNbPolygons(); ++i) {
            EkPolygon* poly = m->GetPolygon(i);
            EkVertex* a = m->GetVertex(poly->vertices[0]);
            EkVertex* b = m->GetVertex(poly->vertices[1]);
            EkVertex* c = m->GetVertex(poly->vertices[2]);
            if (!a || !b || !c)
                continue;
            // Accepts triangles that run counter-clockwise in mesh x and y, edges included. Vertex
            // z is ignored, so the portal is taken to lie in the plane z = 0.
            bool inside = (y - a->y) * (b->x - a->x) >= (x - a->x) * (b->y - a->y) &&
                          !((y - a->y) * (c->x - a->x) > (x - a->x) * (c->y - a->y)) &&
                          (y - b->y) * (c->x - b->x) >= (x - b->x) * (c->y - b->y);
            if (inside) {
                p = p - w.row2 * (z + depth);
                // One push per portal: a point on an edge shared by two triangles would otherwise
                // be moved twice.
                break;
            }
        }
    }
}
