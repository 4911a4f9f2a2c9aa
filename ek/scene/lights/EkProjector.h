#pragma once
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/math/EkMatrixRot.h"

#include <cstddef>
#include <cstdint>

class EkCamera;
class EkObject;
class EkProjector;
class EkObjPolygon;
class EkProjectorFragment;
class EkRoom;
class EkSrtNode;
class EkTexLayerReference;
class EkWorld;
class GtTexture;

// Another texture (or none) for the surfaces of one material kind.
class EkProjectorMaterial {
public:
    EK_MAT kind;
    GtTexture* texture;    // NULL: surfaces of this kind get no projection
    int32_t mode;
    EkColorFlt color;
    EkMaterial* material;  // the "ProjectorMaterial" world material once created
    EkProjectorMaterial* next;

    EkProjectorMaterial(EK_MAT k, GtTexture* t, EkProjectorMaterial* n);
    ~EkProjectorMaterial();
    EkProjectorMaterial(const EkProjectorMaterial&) = delete;
    EkProjectorMaterial& operator=(const EkProjectorMaterial&) = delete;

    // Makes the world material (blend mode = mode, gouraud, the texture,
    // base colour = colour) and keeps it.
    void Create(EkWorld* world);
};

// A projector that reaches an object this frame (pooled; deleting a record
// deletes the rest of its chain).
class EkAffectingProjector {
public:
    EkProjector* projector = nullptr;
    EkAffectingProjector* next = nullptr;

    EkAffectingProjector() = default;
    EkAffectingProjector(EkProjector* p, EkAffectingProjector* n) : projector(p), next(n) {}
    ~EkAffectingProjector();
    EkAffectingProjector(const EkAffectingProjector&) = delete;
    EkAffectingProjector& operator=(const EkAffectingProjector&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* node);
    static int LiveCount();
};

// A texture thrown along a box onto room geometry: permanent decals through
// PaintProjection, and every frame (while enabled) a layer drawn over the
// polygons of the static objects it reaches. The box: `position` at its
// start, width and height the half extents across the rotation's first two
// rows, depth the full extent along the third.
class EkProjector {
public:
    enum { MODE_LIGHTEN = 1, MODE_DARKEN = 2, MODE_PARTIAL = 3 };

    EkProjector* next;
    EkProjector* prev;
    EkRoom* room;
    float invHeight;
    float invWidth;
    float invDepth;
    float radius;
    EkCoord3d camPos;     // camera space, by GetCameraRelation
    EkCoord3d camAxes[3]; // the rotation's rows in camera space
    EkProjectorFragment* fragments; // what the renderer draws with it this frame
    bool relationDone;
    // A layer was laid with `material` since it was made: only then do the
    // world's polygons have layers to drop when the material goes.
    bool materialPainted;
    int32_t mode;
    GtTexture* texture;
    EkColorFlt color;
    EkMaterial* material;  // "Projector" world material while in a room; owned
    EkProjectorMaterial* projectorMaterials; // owned
    bool useAngles;
    bool enabled;
    EkCoord3d position;
    EkMatrixRot rotation;
    EkAxisRot angles;
    float width;
    float height;
    float depth;
    float intensity;

    EkProjector();
    ~EkProjector();
    EkProjector(const EkProjector&) = delete;
    EkProjector& operator=(const EkProjector&) = delete;

    void SetLighten();
    void SetDarken();
    void SetPartial();
    void SetTexture(GtTexture* t);
    void SetColor(float r, float g, float b);
    void AddMaterial(EK_MAT kind, GtTexture* t);
    void AttachToRoom(EkRoom* r);
    // The move idiom: a new projector with every field of this one,
    // attached to r; this one is reset.
    EkProjector* AddToRoom(EkRoom* r);
    void SetRoom(EkRoom* r);
    EkRoom* GetRoom() { return room; }
    // Lays a texture layer over every polygon inside the box (only those
    // facing the projector with facingOnly; with onlyBelow, only those of
    // objects in that node's hierarchy) and pushes a reference to each onto
    // *chain when chain is not NULL.
    void PaintProjection(EkTexLayerReference** chain, bool facingOnly, const EkSrtNode* onlyBelow = nullptr);
    // Returns this frame's fragments to their pool.
    void DeleteFragments();

protected:
    friend class EkCamera;
    friend class EkObject;
    friend class EkRoom;
    friend class EkRenderList;

    void ResetMembers();
    void DetachFromRoom();
    // Position and axes in camera space, the inverse sizes and the radius.
    void GetCameraRelation(EkCamera* camera);
    void PaintObject(EkObject* object, EkTexLayerReference** chain);

private:
    void UpdateRotation();
    void UpdateSizes();
    // Lays a layer for corners c[0..2] (world space) on the polygon, unless
    // the triangle lies wholly beyond one limit of the box or no textured
    // material applies to it.
    void PaintTriangle(EkObjPolygon* polygon, const EkCoord3d* c, EkTexLayerReference** chain);
    void SetMode(int32_t m);
};
