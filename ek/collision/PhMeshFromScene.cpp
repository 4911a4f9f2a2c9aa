// Physics meshes made from engine meshes and objects.
#include "ek/collision/PhMesh.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "ek/scene/mesh/EkVertex.h"

namespace {

// Every polygon in list order, corners first, third, second (the physics
// triangle's normal then matches the face normal of the mesh's BSP
// triangles). Polygons naming a missing vertex are left out.
void AddPolygons(EkMesh& mesh, PhMesh& out)
{
    for (EkPolygon* p = mesh.polygonList; p; p = p->next) {
        EkVertex* v0 = mesh.GetVertex(p->vertices[0]);
        EkVertex* v1 = mesh.GetVertex(p->vertices[1]);
        EkVertex* v2 = mesh.GetVertex(p->vertices[2]);
        if (!v0 || !v1 || !v2)
            continue;
        EkCoord3d a = v0->GetPos(), b = v2->GetPos(), c = v1->GetPos();
        out.AddPoly(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
    }
}

} // namespace

PhMesh* EkMesh::CreatePhysMesh()
{
    if (buildState)
        return nullptr;
    PhMesh* m = new PhMesh;
    m->srt.CopyMatrixRot(localRot);
    m->srt.pos = localPos;
    AddPolygons(*this, *m);
    return m;
}

PhMesh* EkObject::CreatePhysMesh(bool follow)
{
    if (!mesh)
        return nullptr;
    PhMesh* m = new PhMesh;
    GetWorldRelation();
    m->srt = world;
    if (follow)
        m->node = this;
    AddPolygons(*mesh, *m);
    return m;
}
