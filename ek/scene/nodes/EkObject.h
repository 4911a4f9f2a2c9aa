#pragma once
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/math/EkCoord2d.h"
#include "ek/scene/file/EkLoadableEntity.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkPortalType.h"

#include <cstdint>
#include <memory>

class EkAffectingLight;
class EkAffectingProjector;
class EkBspPolyList;
class EkBspTree;
class EkCamera;
class EkLight;
class EkProjector;
class EkRenderList;
struct EkVertexLights;
class EkMesh;
class EkNull;
class EkObjPolygon;
class EkObjVertex;
class EkRoom;
class EkTransformVertex;
class EkWorld;
class PhMesh;

// An instance of a built mesh placed in a room: a transform, per-instance
// vertex and polygon records for the renderer, a limb table, collision
// flags, visibility, tint, x-ray colour, an object id for the game and, for
// portal meshes, the portal type and the room seen through it.
//
// Usually filled on the stack (SetMesh) and moved into a room with
// AddToRoom, which returns the heap object that stays.
class EkObject : public EkNamedSrtNode, public EkLoadableEntity {
public:
    EkObject* nextInRoom;
    EkObject* prevInRoom;
    EkObject* nextInstance;
    EkObject* prevInstance;
    EkMesh* mesh;
    EkObject* nextToDraw;                  // the camera's render list
    EkAffectingLight* affectingLights;     // per frame
    EkAffectingLight* affectingLightMaps;  // per frame
    EkAffectingProjector* affectingProjectors; // per frame
    // What the lit vertices test of affectingLights, packed by the first
    // that asks in a pass; it lives and goes with the chain.
    const EkVertexLights* vertexLights = nullptr;
    EkTransformVertex* transformVertices;
    EkTransformVertex* transformVerticesTail;
    EkRoom* portalRoom;
    EK_PORTALTYPE portalType;
    EK_VAMPIREMODE vampireMode;
    float currentRadius;
    EkObjVertex** vertices;  // one per mesh vertex
    EkObjPolygon** polygons; // one per mesh polygon
    EkNull** limbs;          // limb index k is entry k - 1
    int limbCount;
    EkBspTree* dynamicBsp;   // the mesh's; not owned
    bool drawnThisFrame;
    bool rangeEnabled;
    // The object's slot in its room's record of objects with a dynamic BSP
    // (EkRoom::dynamicSpheres) while it is in it, else -1.
    int dynamicSlot;
    float rangeMin;
    float rangeMax;
    float brightness;
    bool tintSet;
    EkColorFltA tint;
    bool xRayOn;
    EkColorFltA xRayColor;
    bool dynamicBspEnabled;
    bool visible;
    bool isStatic; // in the room's static BSP, vertex-lit by baking
    bool solid;    // only solid objects get collision BSPs
    uint32_t objectId;

    EkObject();
    ~EkObject() override;

    // 0 for a NULL or unbuilt mesh or when a mesh is already bound; 1 after
    // binding (see the file for what is copied).
    int SetMesh(EkMesh* m);
    EkMesh* GetMesh() { return mesh; }
    // Links into the room's list for the mesh's kind and becomes an
    // instance of the mesh; needs a mesh.
    void AttachToRoom(EkRoom* r);
    // The move idiom: a new heap object takes every member of this one and
    // is attached to r; this one is left empty and safe to destroy.
    EkObject* AddToRoom(EkRoom* r);
    EkObject* AddToWorld(EkWorld* w);
    void AttachToWorld(EkWorld* w);

    int AddLimb(EkNull* null);
    EK_VAMPIREMODE GetVampireMode() const { return vampireMode; }
    void SetPortalType(EK_PORTALTYPE t) { portalType = t; }
    void SetPortalRoom(EkRoom* r) { portalRoom = r; }
    EkRoom* GetPortalRoom() { return portalRoom; }
    // The portal type for a portal mesh, else -1.
    EK_PORTALTYPE GetPortalType();
    EkObjPolygon* GetPolygon(int i);
    EkObjVertex* GetVertex(int i);
    void AddTransformVertex(EkTransformVertex& v);
    void DelTransformVertices();
    // Mesh radius times the world scale; also stored.
    float GetCurrentRadius();
    // The shared dynamic BSP while enabled, else NULL.
    EkBspTree* GetDynamicBsp() { return dynamicBspEnabled ? dynamicBsp : nullptr; }
    // One BSP triangle per mesh polygon, corners in world space.
    void AddToBspList(EkBspPolyList* list);
    // A new physics mesh of the object's mesh under its current world
    // transform, following the object when `follow` is set; NULL without a
    // mesh. The caller owns it.
    PhMesh* CreatePhysMesh(bool follow);
    // One list vertex in w per corner of the baked per-corner paints of the
    // mesh's lit gouraud polygons (lighting mode 1).
    void ListVertices(EkWorld* w);

    void SetRoom(EkRoom* r, bool recurse) override;
    void Hide(bool recurse) override;
    void Unhide(bool recurse) override;
    void CreateDynamicBsp(bool recurse) override;
    void EnableDynamicBsp(bool recurse) override;
    void DisableDynamicBsp(bool recurse) override;
    void CreateLoadedEntity(EkLoadedScene* scene, int reference) override;
    EkSrtNode* Duplicate(EkSrtNode* newParent, bool recurse, const char* suffix) override;
    using EkSrtNode::CalcBox;
    void CalcBox(EkCoord3d& max, EkCoord3d& min, bool recurse, bool first) override;
    bool IsObject() override { return true; }
    void SetVampireMode(EK_VAMPIREMODE mode, bool recurse) override;
    void SetObjectID(unsigned int id, bool recurse) override;
    void SetXRay(EkColorFltA& colour, bool recurse) override;
    void SetColor(EkColorFltA& colour, bool recurse) override;

protected:
    friend class EkMesh;
    friend class EkRoom;
    friend class EkSceneReader;
    friend class EkCamera;
    friend class EkRenderList;

    // Room pass: the lights and projectors that reach the object this frame.
    void AddAffectingLights(EkLight* first, EkCamera* camera);
    void AddAffectingProjectors(EkProjector* first, EkCamera* camera);
    // Transforms the vertices into camera space, drops back faces, lights
    // flat polygons and files the rest into the list's buckets or its sort
    // list (all of them while a portal's outline is built).
    void AddVisiblePolygonsToRenderList(EkCamera* camera, EkRenderList& list, bool outline);
    // Frees the affecting-light, light-map and projector records.
    void FreeAffectingRecords();

    void Link(EkRoom* r);
    void Unlink();
    // Drops the per-instance records and leaves the mesh; the object stays
    // in its room without geometry.
    void DetachFromMesh();
    void DestroyMembers();
    void ResetMembers();
    // The room's sphere of this object is taken again at the next query.
    void WorldChanged() override;

private:
    EkObject** roomList; // the room list the object is linked into
    // The lit colours and environment coordinates SetMesh gives the vertex
    // and polygon records, all in one block each: the records point into
    // them and do not free those. Blocks the renderer adds later are the
    // records' own.
    std::unique_ptr<EkColorFlt[]> shadeLights;
    std::unique_ptr<EkCoord2d[]> shadeEnvs;
    int shadeLightCount = 0;
    int shadeEnvCount = 0;
    bool OwnsShade(const EkColorFlt* p) const;
    bool OwnsShade(const EkCoord2d* p) const;
    void LinkDynamic();
    void UnlinkDynamic();
};
