#pragma once
#include "ek/render/device/GtMaterial.h"
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/file/EkLoadableEntity.h"
#include "ek/scene/nodes/EkName.h"

#include <cstdint>

class EkObjPolygon;
class EkLoadedScene;
class EkWorld;

// Surface kind of a material: a plain number chosen by the scene data.
typedef int32_t EK_MAT;

// The surface description shared by polygons: the device material plus the
// colours and lighting mode used to light vertices, and the surface kind.
// Built on the stack and moved into a world with AddToWorld; the world's
// list owns it from then on.
class EkMaterial : public GtMaterial, public EkLoadableEntity {
public:
    EkMaterial* next;
    EkMaterial* prev;
    EkWorld* world;
    bool unattached;
    int passStamp;             // the room pass that last filed polygons here
    EkMaterial* nextInPass;    // the pass's material lists
    EkObjPolygon* passPolygons;
    EkName name;
    int lightingMode;          // 0 unlit, 1 vertex normals, 2 face normal
    float alphaValue;          // opacity given to baked vertex colours
    EkColorFlt baseColor;
    EkColorFlt diffuseColor;
    EK_MAT kind;
    float kindParams[2];

    EkMaterial();
    virtual ~EkMaterial();
    EkMaterial(const EkMaterial&) = delete;
    EkMaterial& operator=(const EkMaterial&) = delete;

    // Only while unattached: joins the front of w's material list.
    void AttachToWorld(EkWorld* w);
    // The move idiom: a new material with every field of this one, attached
    // to w; this one is reset. No search for an equal material is made.
    EkMaterial* AddToWorld(EkWorld* w);
    void CreateLoadedEntity(EkLoadedScene* scene, int reference);

    // Everything but the name (and the list and pass fields) equal; floats
    // exactly.
    int operator==(const EkMaterial& o) const;

protected:
    void DeleteMembers();
    void ResetMembers();
};
