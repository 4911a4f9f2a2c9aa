/*
 * Throws a texture along a box onto mesh polygons as layers, and manages the world materials those
 * layers point to. AttachToRoom makes the projector's own material. PaintObject refreshes rotation
 * and sizes, rejects objects far from the axis, brings the corners of each polygon into world
 * space and hands them to PaintTriangle, which works out the texture coordinates and lays the
 * layer. The own material is deleted when the projector leaves its room, after the layers using it
 * are dropped, while those of projectorMaterials stay with their world.
 */
#include "ek/scene/lights/EkProjector.h"

#include "ek/scene/util/EkFreeList.h"
#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/mesh/EkTexLayer.h"
#include "ek/scene/mesh/EkTexLayerReference.h"
#include "ek/scene/nodes/EkWorld.h"
#include "ek/scene/mesh/EkWorldMaterial.h"

#include <cmath>

namespace {
EkFreeList& AffectingPool()
{
    // Built on the first call, so records can be made even while other static objects are still
    // being constructed.
    static EkFreeList pool(sizeof(EkAffectingProjector));
    return pool;
}

float Length(const EkCoord3d& v) { return std::sqrt(v.LengthSq()); }

// v / |v|, or v itself when it has no length.
EkCoord3d Unit(const EkCoord3d& v)
{
    const float len = Length(v);
    return len > 0.0f ? v * (1.0f / len) : v;
}

// The projection axes: u and v run 0..1 across the box, w 0..1 along it.
struct Axes {
    EkCoord3d U, V, W;
};

Axes ProjectionAxes(const EkMatrixRot& r, float width, float height, float depth)
{
    Axes a;
    const float l0 = Length(r.row0), l1 = Length(r.row1), l2 = Length(r.row2);
    a.U = r.row0 * (l0 > 0.0f ? 0.5f / width / l0 : 0.0f);
    a.V = r.row1 * (l1 > 0.0f ? 0.5f / height / l1 : 0.0f);
    a.W = r.row2 * (l2 > 0.0f ? 1.0f / depth / l2 : 0.0f);
    return a;
}

// The comparison is strict, so one corner exactly on the limit is enough to make the test fail.
bool AllAbove(const float* x, float limit) { return x[0] > limit && x[1] > limit && x[2] > limit; }
bool AllBelow(const float* x, float limit) { return x[0] < limit && x[1] < limit && x[2] < limit; }

// Layers lying on the polygons of a list of objects whose material is m
// leave their polygons (referenced ones live on, undrawn, until released).
void DropLayers(EkObject* first, const EkMaterial* m)
{
    for (EkObject* o = first; o; o = o->nextInRoom) {
        if (!o->mesh || !o->polygons)
            continue;
        for (int i = 0; i < o->mesh->polygonCount; ++i) {
            for (EkTexLayer* l = o->polygons[i]->layers; l;) {
                // The next pointer is read first, because AttemptDelete may take the layer out of
                // the list or free it.
                EkTexLayer* n = l->next;
                if (l->material == m)
                    l->AttemptDelete();
                l = n;
            }
        }
    }
}

void DropLayersOf(EkWorld* world, const EkMaterial* m)
{
    if (!world || !m)
        return;
    // The world is itself a room and comes first; its list of further rooms follows.
    for (EkRoom* r = world; r; r = r == world ? world->rooms : r->nextRoom) {
        DropLayers(r->objects, m);
        DropLayers(r->backdrops, m);
        DropLayers(r->portals, m);
    }
}
} // namespace

// --- EkProjectorMaterial ----------------------------------------------------

EkProjectorMaterial::EkProjectorMaterial(EK_MAT k, GtTexture* t, EkProjectorMaterial* n)
    : kind(k), texture(t), mode(EkProjector::MODE_LIGHTEN), color(1.0f, 1.0f, 1.0f), material(nullptr), next(n)
{
}

// The world owns the material: decals made with it stay drawable.
EkProjectorMaterial::~EkProjectorMaterial() = default;

void EkProjectorMaterial::Create(EkWorld* world)
{
    // Replaces the pointer only. A material made earlier stays with its world, where layers may
    // still use it.
    material = EkCreateWorldMaterial(world, "ProjectorMaterial", GT_ALPHA(mode), true, texture);
    if (material)
        material->baseColor = color;
}

// --- EkAffectingProjector ---------------------------------------------------

EkAffectingProjector::~EkAffectingProjector()
{
    EkDeleteChain(next);
}

void* EkAffectingProjector::operator new(size_t size)
{
    return AffectingPool().Take(size);
}

void EkAffectingProjector::operator delete(void* node)
{
    AffectingPool().Give(node);
}

int EkAffectingProjector::LiveCount()
{
    return AffectingPool().Live();
}

// --- EkProjector ------------------------------------------------------------

EkProjector::EkProjector()
{
    ResetMembers();
}

EkProjector::~EkProjector()
{
    // Done while the members are intact, since detaching needs room, material and materialPainted
    // to drop the layers.
    if (room)
        DetachFromRoom();
    DeleteFragments();
    while (projectorMaterials) {
        EkProjectorMaterial* pm = projectorMaterials;
        projectorMaterials = pm->next;
        delete pm;
    }
}

// Overwrites owned pointers without freeing them. That is right for a new projector, and for one
// whose fragments and projectorMaterials were just handed over in AddToRoom.
void EkProjector::ResetMembers()
{
    next = prev = nullptr;
    room = nullptr;
    invHeight = invWidth = invDepth = 1.0f;
    // Agrees with the width and height of 1 set below: sqrt(1 * 1 + 1 * 1).
    radius = std::sqrt(2.0f);
    camPos = EkCoord3d();
    camAxes[0] = EkCoord3d(1.0f, 0.0f, 0.0f);
    camAxes[1] = EkCoord3d(0.0f, 1.0f, 0.0f);
    camAxes[2] = EkCoord3d(0.0f, 0.0f, 1.0f);
    fragments = nullptr;
    relationDone = false;
    materialPainted = false;
    mode = MODE_LIGHTEN;
    texture = nullptr;
    color = EkColorFlt(1.0f, 1.0f, 1.0f);
    material = nullptr;
    projectorMaterials = nullptr;
    useAngles = true;
    enabled = true;
    position = EkCoord3d();
    rotation.Reset();
    angles = EkAxisRot();
    width = height = depth = 1.0f;
    intensity = 1.0f;
}

// Changes the projector's own material only; entries made by AddMaterial keep the mode they were
// given.
void EkProjector::SetMode(int32_t m)
{
    mode = m;
    if (material)
        material->alpha = GT_ALPHA(m);
}

void EkProjector::SetLighten() { SetMode(MODE_LIGHTEN); }
void EkProjector::SetDarken() { SetMode(MODE_DARKEN); }
void EkProjector::SetPartial() { SetMode(MODE_PARTIAL); }

void EkProjector::SetTexture(GtTexture* t)
{
    texture = t;
    if (material)
        material->texture = t;
}

void EkProjector::SetColor(float r, float g, float b)
{
    // PaintTriangle copies the colour into each layer, so layers laid earlier keep the value they
    // had.
    color = EkColorFlt(r, g, b);
    if (material)
        material->baseColor = color;
}

// The entry takes the mode and colour of this moment, and later SetMode or SetColor calls do not
// reach it. Outside a room its material stays null until AttachToRoom creates it.
void EkProjector::AddMaterial(EK_MAT kind, GtTexture* t)
{
    EkProjectorMaterial* pm = new EkProjectorMaterial(kind, t, projectorMaterials);
    pm->mode = mode;
    pm->color = color;
    projectorMaterials = pm;
    if (room)
        pm->Create(room->world);
}

void EkProjector::AttachToRoom(EkRoom* r)
{
    if (room)
        DetachFromRoom();
    if (!r)
        return;
    room = r;
    EkListPushFront(r->projectors, this, &EkProjector::next, &EkProjector::prev);
    material = EkCreateWorldMaterial(r->world, "Projector", GT_ALPHA(mode), true, texture);
    if (material)
        material->baseColor = color;
    // These materials survive a detach, so an entry is given a new one only if it has none or its
    // material belongs to another world.
    for (EkProjectorMaterial* pm = projectorMaterials; pm; pm = pm->next)
        if (!pm->material || pm->material->world != r->world)
            pm->Create(r->world);
}

// The layers must go before the material, as they hold a pointer to it. materialPainted spares the
// walk through all polygons of the world when no layer was laid with it.
void EkProjector::DetachFromRoom()
{
    if (!room)
        return;
    EkListRemove(room->projectors, this, &EkProjector::next, &EkProjector::prev);
    if (material) {
        // Decals drawn with the material must not outlive it on screen.
        if (materialPainted)
            DropLayersOf(material->world, material);
        materialPainted = false;
        delete material;
        material = nullptr;
    }
    room = nullptr;
}

EkProjector* EkProjector::AddToRoom(EkRoom* r)
{
    // Deletes the old material and its layers, so neither material nor materialPainted is carried
    // over; AttachToRoom makes a new material. It must also precede ResetMembers, which clears the
    // links without unlinking.
    if (room)
        DetachFromRoom();
    EkProjector* p = new EkProjector;
    p->invHeight = invHeight;
    p->invWidth = invWidth;
    p->invDepth = invDepth;
    p->radius = radius;
    p->camPos = camPos;
    for (int i = 0; i < 3; ++i)
        p->camAxes[i] = camAxes[i];
    p->fragments = fragments;
    p->relationDone = relationDone;
    p->mode = mode;
    p->texture = texture;
    p->color = color;
    p->projectorMaterials = projectorMaterials;
    p->useAngles = useAngles;
    p->enabled = enabled;
    p->position = position;
    p->rotation = rotation;
    p->angles = angles;
    p->width = width;
    p->height = height;
    p->depth = depth;
    p->intensity = intensity;
    // From here on the new projector alone owns the fragments and the material entries. Without
    // this reset both destructors would free them.
    ResetMembers();
    p->AttachToRoom(r);
    return p;
}

// Changes lists but keeps the material and the layers laid with it, unlike AttachToRoom. No
// material is made here, so the projector should already be attached to a room of the same world.
// A null room is ignored.
void EkProjector::SetRoom(EkRoom* r)
{
    if (!r || r == room)
        return;
    if (room)
        EkListRemove(room->projectors, this, &EkProjector::next, &EkProjector::prev);
    room = r;
    EkListPushFront(r->projectors, this, &EkProjector::next, &EkProjector::prev);
}

void EkProjector::UpdateRotation()
{
    // While useAngles is set the angles overwrite rotation at each paint, so code that writes
    // rotation directly must clear the flag.
    if (useAngles)
        rotation.FromAxisRot(angles);
}

void EkProjector::UpdateSizes()
{
    invWidth = 1.0f / width;
    invHeight = 1.0f / height;
    invDepth = 1.0f / depth;
    // The circle around the cross-section of the box, from its half extents: width 3 and height 4
    // give 5. The divisions above need sizes other than zero.
    radius = std::sqrt(width * width + height * height);
}

void EkProjector::PaintTriangle(EkObjPolygon* polygon, const EkCoord3d* c, EkTexLayerReference** chain)
{
    const Axes axes = ProjectionAxes(rotation, width, height, depth);
    float u[3], v[3], w[3];
    for (int i = 0; i < 3; ++i) {
        const EkCoord3d d = c[i] - position;
        u[i] = d.Dot(axes.U) + 0.5f;
        v[i] = d.Dot(axes.V) + 0.5f;
        // No 0.5 is added here, because position lies at the start of the box and not in the
        // middle of its depth.
        w[i] = d.Dot(axes.W);
    }
    // A triangle is rejected only if all three corners lie past the same limit. A large one whose
    // corners lie on different sides of the box still gets its layer.
    if (AllBelow(w, 0.0f) || AllAbove(w, 1.0f) || AllAbove(u, 1.0f) || AllBelow(u, -1.0f) || AllAbove(v, 1.0f) ||
        AllBelow(v, -1.0f) || !polygon)
        return;
    EkMaterial* m = material;
    EkPolygon* meshPoly = polygon->GetMeshPoly();
    // The loop goes on after a match and AddMaterial pushes to the front, so of two entries for
    // one kind the one added first wins.
    for (EkProjectorMaterial* pm = projectorMaterials; pm; pm = pm->next)
        if (pm->material && meshPoly && meshPoly->material && meshPoly->material->kind == pm->kind)
            m = pm->material;
    // A matching entry without a texture has already replaced m, so its kind gets no layer and
    // does not fall back to the projector's own texture.
    if (!m || !m->texture)
        return;
    EkTexLayer* layer = new EkTexLayer(polygon);
    for (int i = 0; i < 3; ++i) {
        layer->corners[i].u = u[i];
        layer->corners[i].v = v[i];
        layer->corners[i].w = w[i];
    }
    layer->material = m;
    // Only the own material counts, since it is the one DetachFromRoom deletes.
    materialPainted = materialPainted || m == material;
    layer->color = m->baseColor;
    layer->intensity = intensity;
    if (chain)
        new EkTexLayerReference(layer, chain);
}

void EkProjector::PaintObject(EkObject* object, EkTexLayerReference** chain)
{
    if (!object || !object->mesh || !object->polygons)
        return;
    // Both updates must come before the distance test, which uses rotation and radius.
    UpdateRotation();
    UpdateSizes();
    object->GetWorldRelation();
    const float r = object->GetCurrentRadius();
    const EkCoord3d d = object->world.pos - position;
    const float across = d.Dot(Unit(rotation.row0)), up = d.Dot(Unit(rotation.row1));
    // Compares the distance from the projector's axis with the sum of the two radii; depth is left
    // to PaintTriangle. With r 2 and radius 5 the limit is 49: across 6 and up 4 give 52 and the
    // object is skipped, while across 6 and up 3 give 45 and it is examined.
    if ((r + radius) * (r + radius) < across * across + up * up)
        return;
    EkMesh* mesh = object->mesh;
    for (int i = 0; i < mesh->polygonCount; ++i) {
        EkPolygon* p = mesh->polygonArray[i];
        EkCoord3d c[3];
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            EkVertex* v = mesh->GetVertex(p->vertices[k]);
            ok = v != nullptr;
            if (!ok)
                break;
            const EkSRT* frame = &object->world;
            // Limb numbers start at 1, so limb 3 is limbs[2]. Zero, a number out of range or an
            // empty slot leaves the vertex in the object's own frame.
            if (v->limb > 0 && v->limb <= object->limbCount && object->limbs[v->limb - 1]) {
                object->limbs[v->limb - 1]->GetWorldRelation();
                frame = &object->limbs[v->limb - 1]->world;
            }
            c[k] = v->GetPos().Transform(*frame);
        }
        // A polygon with a missing vertex is left out. The object's polygons run parallel to the
        // mesh's polygonArray, so the same index fits both.
        if (ok)
            PaintTriangle(object->polygons[i], c, chain);
    }
}
