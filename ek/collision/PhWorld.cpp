/*
 * Runs segment, sphere and box queries over a linked list of meshes. The segment and sphere
 * queries first bring each mesh's transform up to date, move the query into the mesh's space and
 * skip meshes whose bounding sphere is out of reach. They leave their results in the same members,
 * so a caller must read those before the next such query. The box queries leave these members
 * alone and answer through their return values.
 */
#include "ek/collision/PhWorld.h"

#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhMesh.h"

#include <cfloat>
#include <cmath>

PhWorld::PhWorld() : meshes(nullptr), value(0.0f), hitMesh(nullptr), reserved(0) {}

PhWorld::~PhWorld()
{
    delete meshes;
}

void PhWorld::AddMesh(PhMesh* mesh)
{
    if (!mesh)
        return;
    // This overwrites the mesh's next link, so a mesh that is already in a list must not be added
    // again.
    mesh->next = meshes;
    meshes = mesh;
}

int PhWorld::GetCollision(EkCoord3d from, EkCoord3d dir)
{
    value = FLT_MAX;
    if (!meshes)
        return 0;
    int hit = 0;
    for (PhMesh* m = meshes; m; m = m->next) {
        m->RefreshSrt();
        EkCoord3d localFrom = m->ToMeshPoint(from);
        EkCoord3d localDir = m->ToMeshDir(dir);
        // No point of the segment is farther from its start than its length. With length 3 and
        // mesh radius 2 the reach is 5, so a mesh whose origin is 6 away is skipped.
        float reach = std::sqrt(localDir.LengthSq()) + m->radius;
        if (!(reach * reach > localFrom.LengthSq()))
            continue;
        // The loop goes on after a hit because a later mesh may be nearer. The mesh is given this
        // world, since the loop itself writes neither value nor normal.
        if (m->GetCollision(localFrom, localDir, this))
            hit = 1;
    }
    return hit;
}

int PhWorld::GetCollision(const EkCoord3d& centre, float radius)
{
    value = -FLT_MAX;
    hitMesh = nullptr;
    if (!meshes)
        return 0;
    for (PhMesh* m = meshes; m; m = m->next) {
        m->RefreshSrt();
        EkCoord3d local = m->ToMeshPoint(centre);
        float reach = radius + m->radius;
        if (!(reach * reach > local.LengthSq()))
            continue;
        // The comparison is strict, so of two equal depths the mesh nearer the head, the one added
        // later, is kept. On a miss hitMesh is NULL and normal still holds an earlier result.
        if (m->GetCollision(local, radius) && m->depth > value) {
            value = m->depth;
            normal = m->pushNormal;
            hitMesh = m;
        }
    }
    return hitMesh ? 1 : 0;
}

int PhWorld::GetCollision(const EkSRT& box)
{
    for (PhMesh* m = meshes; m; m = m->next)
        if (m->GetCollision(box))
            return 1;
    return 0;
}

PhCollidedPolyList* PhWorld::GetCollisionList(const EkSRT& box)
{
    PhCollidedPolyList* list = new PhCollidedPolyList;
    for (PhMesh* m = meshes; m; m = m->next)
        m->GetCollisionList(box, list);
    // An empty list is deleted here, so a caller that gets a list can count on at least one
    // triangle.
    if (list->count > 0)
        return list;
    delete list;
    return nullptr;
}
