#pragma once
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/mesh/EkMeshType.h"
#include "ek/scene/nodes/EkPortalType.h"
#include "ek/scene/nodes/EkSortObject.h"

class EkCamera;
class EkObject;
class EkPolygon;
class EkRoom;
class EkTexLayer;
struct EkColorFlt;

// The per-object instance of a mesh triangle: what the renderer draws and
// what collision results point at.
class EkObjPolygon : public EkSortObject {
public:
    EkObject* owner;      // set when the object is attached to a room
    EkPolygon* meshPoly;
    EkColorFlt* light;    // per-pass light of flat lit materials; owned
    EkTexLayer* layers;   // texture layers lying on this polygon
    bool highlight;       // outline once in highlightColor
    EkColorFltA highlightColor;

    explicit EkObjPolygon(EkPolygon* poly);
    // Frees the light block; layers nobody holds are deleted, the others
    // are detached and die at their last Release.
    ~EkObjPolygon() override;
    EkObjPolygon(const EkObjPolygon&) = delete;
    EkObjPolygon& operator=(const EkObjPolygon&) = delete;

    EkPolygon* GetMeshPoly() { return meshPoly; }
    EkObject* GetOwnerObject() { return owner; }
    // Of the owner's mesh; a polygon of no object is normal / no portal.
    EK_MESHTYPE GetMeshType();
    EK_PORTALTYPE GetPortalType();
    EkRoom* GetPortalRoom();
    bool GetObjectVisible();

    void PostSort(void* data) override;
    // The per-polygon draw: builds the triangle's pipeline vertices with
    // texture, environment, paint, dynamic light and tint, spawns its
    // projector fragments and layer polygons and hands it to the camera's
    // clip chain. The caller has set the material.
    void ObjPolygonDraw(EkCamera* camera, bool backdrop);
};
