// The collision side of objects and meshes: an object's triangles for a
// room's BSP, and the dynamic BSP a mesh shares among its instances.
#include "ek/collision/EkBspPoly.h"
#include "ek/collision/EkBspPolyList.h"
#include "ek/collision/EkBspTree.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkObject.h"

void EkObject::AddToBspList(EkBspPolyList* list)
{
    GetWorldRelation();
    if (!mesh || !polygons)
        return;
    for (int i = 0; i < mesh->polygonCount; ++i) {
        EkCoord3d p0, p1, p2;
        // Corners are stored in world space with this object's own polygon, because one room tree
        // mixes triangles of many objects. Triangles without corners are left out.
        if (mesh->GetCorners(i, p0, p1, p2))
            (new EkBspPoly(-1, polygons[i], p0.Transform(world), p1.Transform(world), p2.Transform(world)))
                ->AddToList(list);
    }
}

void EkObject::CreateDynamicBsp(bool recurse)
{
    // An object that already holds a tree is skipped, so a repeated call does not link it again.
    if (solid && mesh && !dynamicBsp) {
        // The first instance builds the tree from untransformed corners and polygon indices, with
        // no object polygon, so that instances placed elsewhere can share it.
        if (!mesh->dynamicBsp) {
            EkBspPolyList list;
            for (int i = 0; i < mesh->polygonCount; ++i) {
                EkCoord3d p0, p1, p2;
                if (mesh->GetCorners(i, p0, p1, p2))
                    (new EkBspPoly(i, nullptr, p0, p1, p2))->AddToList(&list);
            }
            EkBspTree* tree = new EkBspTree(nullptr);
            tree->SetRoot(list.CreateBspTree(nullptr));
            mesh->dynamicBsp = tree;
        }
        dynamicBsp = mesh->dynamicBsp;
        LinkDynamic();
    }
    // Children are visited even when this object is not solid or has no mesh.
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->CreateDynamicBsp(recurse);
}

void EkMesh::DeleteDynamicBsp()
{
    // Instances hold borrowed copies of this pointer, which are not cleared here.
    delete dynamicBsp;
    dynamicBsp = nullptr;
}
