#pragma once
#include "ek/scene/file/EkLoadableEntity.h"
#include "ek/scene/mesh/EkMeshType.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "ek/scene/mesh/EkVertex.h"

class EkBlueprint;
class EkBspTree;
class EkNull;
class EkObject;
class PhMesh;
class EkWorld;

// Shared triangle geometry: vertices, triangles, limbs (child nulls that
// move subsets of the vertices), a kind and a bounding radius. Never drawn
// itself: EkObject instances place it in rooms.
//
// In the build state it accepts AddVertex and AddPolygon (linked lists);
// leaving it turns both lists into index arrays and recalculates normals.
class EkMesh : public EkNamedSrtNode, public EkLoadableEntity {
public:
    EkObject* instances;      // first object using this mesh
    bool buildState;
    bool backdrop;
    bool portal;
    int vertexCount;
    int nextVertexIndex;
    float radius;             // bounding radius in mesh space
    int polygonCount;
    EkPolygon* polygonList;
    EkVertex* vertexList;
    EkPolygon* polygonTail;   // build state
    EkPolygon** polygonArray; // built state
    EkVertex* vertexTail;     // build state
    EkVertex** vertexArray;   // built state
    EkBlueprint* blueprint;   // owned
    EK_VAMPIREMODE vampireMode;
    EkBspTree* dynamicBsp;    // mesh space, shared by the instances; owned
    EkNull** limbs;
    int limbCount;
    bool rangeEnabled;
    float rangeMin;
    float rangeMax;
    bool visible;             // initial visibility of the instances

    EkMesh();
    ~EkMesh() override;

    // Build state only; the normal and colour buffers move to the mesh.
    // Returns the new vertex's index, or -1 on a built mesh.
    int AddVertex(EkVertex& v);
    // Build state only; the argument is left empty (its mapping and paint
    // move to the mesh). Returns the new polygon's index, or -1 on a built
    // mesh.
    int AddPolygon(EkPolygon& p);

    int GetNbVertices() const { return vertexCount; }
    int GetNbPolygons() const { return polygonCount; }
    // Built state: the record at the index; NULL out of range or while
    // building.
    EkVertex* GetVertex(int i);
    EkPolygon* GetPolygon(int i);
    EkVertex* GetNextVertex(EkVertex* prev) { return prev ? prev->next : vertexList; }
    float GetRadius() const { return radius; }
    // Largest distance of a vertex (limb vertices in mesh space) from the
    // origin; not stored.
    float CalcSphere();
    void RecalcVertexNormals();
    // Reverses the winding of every polygon.
    void InvertNormals();
    void SetBackdrop();
    void SetPortal();
    EK_MESHTYPE GetType() const;
    EK_VAMPIREMODE GetVampireMode() const { return vampireMode; }
    // Only a descendant of the mesh can be a limb: its 1-based limb index,
    // or 0.
    int AddLimb(EkNull* null);
    // Leaves the build state and gives the mesh its blueprint in w.
    void AttachToWorld(EkWorld* w);
    // The move idiom: a new mesh takes every member of this one and is
    // attached to w; this one is left empty.
    EkMesh* AddToWorld(EkWorld* w);
    // Deep copy, built, with no blueprint, instances or dynamic BSP.
    EkMesh* Clone();
    void SetBuildState(bool state);

    void SetVampireMode(EK_VAMPIREMODE mode, bool recurse) override;
    EkBlueprint* GetBlueprint() override { return blueprint; }

    // The three corner positions of a polygon as stored (limb space for
    // limb vertices); false for a bad index or a corner out of range.
    bool GetCorners(int polygon, EkCoord3d& p0, EkCoord3d& p1, EkCoord3d& p2);
    // Corner position in mesh space (limb vertices through their limb).
    EkCoord3d GetMeshPos(int vertex);
    // A new physics mesh of the polygons under the mesh node's local
    // transform; NULL while building. The caller owns it.
    PhMesh* CreatePhysMesh();

protected:
    void DestroyMembers();
    void ResetMembers();

private:
    // The limb null of a vertex, or NULL (no limb or beyond the table).
    EkNull* LimbOf(const EkVertex* v) const;
    EkCoord3d MeshSpace(const EkVertex* v);
    // Deletes the dynamic BSP chain (ek/collision holds the trees' code).
    void DeleteDynamicBsp();
};
