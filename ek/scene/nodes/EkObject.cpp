/*
 * Turns a built mesh into a placeable instance and keeps it in step with the lists that refer to
 * it. SetMesh makes the per-instance records, AttachToRoom enters the object in a room list and
 * the mesh's instance list, and AddToRoom first moves everything to a heap object. roomList,
 * dynamicSlot and the instance links record where the object is listed, so it must leave those
 * lists before the members are overwritten. DetachFromMesh undoes SetMesh. Duplicate takes the
 * same steps with a cloned or shared mesh, then rebuilds the limb table.
 */
#include "ek/scene/nodes/EkObject.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkCoord2d.h"
#include "ek/scene/anim/EkLimbTable.h"
#include "ek/scene/util/EkList.h"
#include "ek/scene/file/EkLoadedObject.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkObjVertex.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/mesh/EkTransformVertex.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cassert>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {
constexpr float kRangeMin = 1.17549435e-38f;
constexpr float kRangeMax = 3.40282347e+38f;
} // namespace

EkObject::EkObject() : nextInRoom(nullptr), prevInRoom(nullptr), roomList(nullptr)
{
    ResetMembers();
    CountAsBspSwitch(true);
}

EkObject::~EkObject()
{
    DestroyMembers();
    CountAsBspSwitch(false);
}

// Overwrites the raw pointers without freeing or unlinking what they refer to. That suits a new
// object, or one that has left its lists and handed its members on, as in AddToRoom.
void EkObject::ResetMembers()
{
    room = nullptr;
    nextInRoom = prevInRoom = nullptr;
    roomList = nullptr;
    dynamicSlot = -1;
    nextInstance = prevInstance = nullptr;
    mesh = nullptr;
    nextToDraw = nullptr;
    affectingLights = affectingLightMaps = nullptr;
    vertexLights = nullptr;
    affectingProjectors = nullptr;
    transformVertices = transformVerticesTail = nullptr;
    portalRoom = nullptr;
    portalType = EK_PORTAL_NONE;
    vampireMode = EK_VAMPIRE_ALWAYS;
    currentRadius = 0.0f;
    vertices = nullptr;
    polygons = nullptr;
    shadeLights.reset();
    shadeEnvs.reset();
    shadeLightCount = shadeEnvCount = 0;
    limbs = nullptr;
    limbCount = 0;
    dynamicBsp = nullptr;
    drawnThisFrame = false;
    rangeEnabled = false;
    rangeMin = kRangeMin;
    rangeMax = kRangeMax;
    brightness = 1.0f;
    tintSet = false;
    tint = EkColorFltA();
    xRayOn = false;
    xRayColor = EkColorFltA();
    dynamicBspEnabled = true;
    visible = true;
    isStatic = false;
    solid = true;
    objectId = 0;
}

void EkObject::DestroyMembers()
{
    Unlink();
    DetachFromMesh();
    DelTransformVertices();
    name.Free();
    delete[] limbs;
    limbs = nullptr;
    limbCount = 0;
}

// Afterwards the object is not yet an instance of the mesh: AttachToRoom enters it in the mesh's
// list. A second mesh is refused, as the records are sized by the first one's counts.
int EkObject::SetMesh(EkMesh* m)
{
    if (!m || m->buildState || mesh)
        return 0;
    mesh = m;
    // Brings the mesh's world up to date before it is read. It becomes the object's local
    // placement, so a caller that wants another must set it after SetMesh, as Duplicate does.
    m->GetWorldRelation();
    localPos = m->world.pos;
    localRot = m->world;
    NotifyChange();
    anim = m->anim;
    ownsAnim = false;
    name = m->name;
    vampireMode = m->vampireMode;

    const int nv = m->vertexCount, np = m->polygonCount;
    // The records sit side by side in one block each (the first entry
    // points at its start): every shot and piece of debris is an object
    // made and dropped within a second, and a call to the allocator per
    // vertex and polygon was most of its cost.
    if (nv > 0) {
        vertices = new EkObjVertex*[size_t(nv)];
        // Raw memory plus placement new, so DetachFromMesh has to run each destructor by hand and
        // release the block through entry 0.
        auto* block = static_cast<EkObjVertex*>(::operator new(sizeof(EkObjVertex) * size_t(nv)));
        for (int i = 0; i < nv; ++i)
            vertices[i] = new (block + i) EkObjVertex(i);
    }
    if (np > 0) {
        polygons = new EkObjPolygon*[size_t(np)];
        auto* block = static_cast<EkObjPolygon*>(::operator new(sizeof(EkObjPolygon) * size_t(np)));
        for (int i = 0; i < np; ++i)
            polygons[i] = new (block + i) EkObjPolygon(m->polygonArray[i]);
    }
    // The lit colours and environment coordinates come from one block each,
    // sized for every corner that may need one (shared corners take one).
    int lightsMax = 0, envsMax = 0;
    // These are upper bounds. Two lit gouraud polygons sharing an edge count 3 + 3 = 6 lights, yet
    // the pass below takes only 4, one per distinct vertex; a flat lit polygon counts 1 and takes
    // 1.
    for (int i = 0; i < np; ++i) {
        const EkMaterial* mat = m->polygonArray[i]->material;
        if (!mat)
            continue;
        if (mat->envMap)
            envsMax += 3;
        if (mat->lightingMode != 0)
            lightsMax += mat->gouraud ? 3 : 1;
    }
    if (lightsMax > 0)
        shadeLights.reset(new EkColorFlt[size_t(lightsMax)]);
    if (envsMax > 0)
        shadeEnvs.reset(new EkCoord2d[size_t(envsMax)]);
    shadeLightCount = 0;
    shadeEnvCount = 0;
    // The running counts end at the entries handed out, not at the block's size, and OwnsShade
    // tests against them.
    auto takeLight = [this, lightsMax]() {
        assert(shadeLightCount < lightsMax);
        (void)lightsMax;
        return &shadeLights[size_t(shadeLightCount++)];
    };
    auto takeEnv = [this, envsMax]() {
        assert(shadeEnvCount < envsMax);
        (void)envsMax;
        return &shadeEnvs[size_t(shadeEnvCount++)];
    };
    for (int i = 0; i < np; ++i) {
        EkPolygon* p = m->polygonArray[i];
        EkMaterial* mat = p->material;
        if (!mat)
            continue;
        // A corner index outside 0 to nv - 1 would read past the vertex table, so such a polygon
        // gets no vertex shading. A flat one still gets its light, which hangs on the polygon
        // record.
        bool cornersOk = true;
        for (int k = 0; k < 3; ++k)
            cornersOk = cornersOk && p->vertices[k] >= 0 && p->vertices[k] < nv;
        if (mat->envMap && cornersOk)
            for (int k = 0; k < 3; ++k)
                if (!vertices[p->vertices[k]]->env)
                    vertices[p->vertices[k]]->env = takeEnv();
        if (mat->lightingMode != 0) {
            if (!mat->gouraud) {
                if (!polygons[i]->light)
                    polygons[i]->light = takeLight();
            } else if (cornersOk) {
                for (int k = 0; k < 3; ++k)
                    if (!vertices[p->vertices[k]]->light)
                        vertices[p->vertices[k]]->light = takeLight();
            }
        }
    }
    rangeEnabled = m->rangeEnabled;
    rangeMin = m->rangeMin;
    rangeMax = m->rangeMax;
    visible = m->visible;
    return 1;
}

// The object must be unlinked already, since room, roomList and the list links are overwritten. A
// null r only clears room.
void EkObject::Link(EkRoom* r)
{
    room = r;
    if (!r)
        return;
    // The choice is kept in roomList, so Unlink finds the right list even after DetachFromMesh has
    // dropped the mesh.
    switch (mesh ? mesh->GetType() : EK_MESH_NORMAL) {
    case EK_MESH_PORTAL:
        roomList = &r->portals;
        break;
    case EK_MESH_BACKDROP:
        roomList = &r->backdrops;
        break;
    default:
        roomList = &r->objects;
        break;
    }
    EkListPushFront(*roomList, this, &EkObject::nextInRoom, &EkObject::prevInRoom);
    if (dynamicBsp)
        LinkDynamic();
}

// Does nothing outside a room; Link calls it again on arrival, so a dynamic BSP bound earlier is
// still entered.
void EkObject::LinkDynamic()
{
    if (!room || dynamicSlot >= 0) {
        // Listed already: a slot is only ever held in the present room.
        assert(!room || room->dynamicSpheres.Holds(*this));
        return;
    }
    room->dynamicSpheres.Add(*this);
}

// Must run while room is still the one holding the slot, so callers change room only afterwards.
void EkObject::UnlinkDynamic()
{
    if (dynamicSlot < 0)
        return;
    assert(room && room->dynamicSpheres.Holds(*this));
    room->dynamicSpheres.Remove(*this);
}

void EkObject::WorldChanged()
{
    if (dynamicSlot >= 0 && room)
        room->dynamicSpheres.MarkStale(dynamicSlot);
}

// Leaves room as it was but clears roomList, so a second call does not remove the object from the
// list twice.
void EkObject::Unlink()
{
    UnlinkDynamic();
    if (roomList)
        EkListRemove(*roomList, this, &EkObject::nextInRoom, &EkObject::prevInRoom);
    roomList = nullptr;
}

void EkObject::AttachToRoom(EkRoom* r)
{
    if (!mesh)
        return;
    Unlink();
    Link(r);
    // The head of the list has no prevInstance, so it is recognised by the mesh's own pointer;
    // testing prevInstance alone would insert the head twice.
    bool listed = mesh->instances == this || prevInstance;
    if (!listed)
        EkListPushFront(mesh->instances, this, &EkObject::nextInstance, &EkObject::prevInstance);
    // After AddToRoom the records may still name the object they came from, so the owner is set on
    // every attach.
    for (int i = 0; i < mesh->polygonCount; ++i)
        polygons[i]->owner = this;
}

void EkObject::AttachToWorld(EkWorld* w)
{
    AttachToRoom(w);
}

EkObject* EkObject::AddToWorld(EkWorld* w)
{
    return AddToRoom(w);
}

EkObject* EkObject::AddToRoom(EkRoom* r)
{
    EkObject* o = new EkObject;
    MoveNodeTo(*o);

    // Out of the room and the mesh's instance list before the members move.
    Unlink();
    if (mesh && (mesh->instances == this || prevInstance))
        EkListRemove(mesh->instances, this, &EkObject::nextInstance, &EkObject::prevInstance);

    o->mesh = mesh;
    o->affectingLights = affectingLights;
    o->vertexLights = vertexLights;
    o->affectingLightMaps = affectingLightMaps;
    o->affectingProjectors = affectingProjectors;
    o->transformVertices = transformVertices;
    o->transformVerticesTail = transformVerticesTail;
    o->portalRoom = portalRoom;
    o->portalType = portalType;
    o->vampireMode = vampireMode;
    o->currentRadius = currentRadius;
    o->vertices = vertices;
    o->polygons = polygons;
    // Moving the blocks keeps their addresses, so the light and env pointers inside the records
    // stay valid.
    o->shadeLights = std::move(shadeLights);
    o->shadeEnvs = std::move(shadeEnvs);
    o->shadeLightCount = shadeLightCount;
    o->shadeEnvCount = shadeEnvCount;
    o->limbs = limbs;
    o->limbCount = limbCount;
    // The slot is not copied: Unlink gave it up, and Link takes a new one because dynamicBsp is
    // set.
    o->dynamicBsp = dynamicBsp;
    o->drawnThisFrame = drawnThisFrame;
    o->rangeEnabled = rangeEnabled;
    o->rangeMin = rangeMin;
    o->rangeMax = rangeMax;
    o->brightness = brightness;
    o->tintSet = tintSet;
    o->tint = tint;
    o->xRayOn = xRayOn;
    o->xRayColor = xRayColor;
    o->dynamicBspEnabled = dynamicBspEnabled;
    o->visible = visible;
    o->isStatic = isStatic;
    o->solid = solid;
    o->objectId = objectId;

    // The new object takes this one's place in the hierarchy and the index.
    HandOverPlace(*o);
    PassRecordTo(*o, o->name, o);

    // The new object now holds the same raw pointers, so they are dropped here before this one's
    // destructor can free them. Without a mesh the attach below does nothing and the result is
    // linked into no room.
    ResetMembers();
    o->AttachToRoom(r);
    return o;
}

namespace {
// The range is half open: with a count of 4, entries 0 to 3 are inside and block + 4 is not. A
// null pointer or an absent block gives false.
template <typename T> bool InBlock(const T* p, const T* block, int count)
{
    // Pointers into different blocks do not compare with <; std::less does.
    return p && block && !std::less<const T*>()(p, block) && std::less<const T*>()(p, block + count);
}
} // namespace

bool EkObject::OwnsShade(const EkColorFlt* p) const { return InBlock(p, shadeLights.get(), shadeLightCount); }

bool EkObject::OwnsShade(const EkCoord2d* p) const { return InBlock(p, shadeEnvs.get(), shadeEnvCount); }

// Works from the mesh's vertex and polygon counts, which must therefore still be those SetMesh
// saw.
void EkObject::DetachFromMesh()
{
    if (!mesh)
        return;
    if (vertices && mesh->vertexCount > 0) {
        for (int i = 0; i < mesh->vertexCount; ++i) {
            EkObjVertex* v = vertices[i];
            // A pointer into the shared block is cleared before the record's destructor runs,
            // since the block can only be freed whole. Any other pointer is the record's own and
            // is left to it.
            if (OwnsShade(v->light))
                v->light = nullptr;
            if (OwnsShade(v->env))
                v->env = nullptr;
            v->~EkObjVertex();
        }
        ::operator delete(vertices[0]);
    }
    if (polygons && mesh->polygonCount > 0) {
        for (int i = 0; i < mesh->polygonCount; ++i) {
            EkObjPolygon* p = polygons[i];
            if (OwnsShade(p->light))
                p->light = nullptr;
            p->~EkObjPolygon();
        }
        ::operator delete(polygons[0]);
    }
    delete[] vertices;
    delete[] polygons;
    vertices = nullptr;
    polygons = nullptr;
    shadeLights.reset();
    shadeEnvs.reset();
    shadeLightCount = shadeEnvCount = 0;
    if (mesh->instances == this || prevInstance)
        EkListRemove(mesh->instances, this, &EkObject::nextInstance, &EkObject::prevInstance);
    // The dynamic BSP belongs to the mesh and goes with it.
    UnlinkDynamic();
    dynamicBsp = nullptr;
    mesh = nullptr;
}

// Null or the present room leaves the links alone. The children receive room, not r, so after a
// null they are given the room this object is still in.
void EkObject::SetRoom(EkRoom* r, bool recurse)
{
    if (r && r != room) {
        Unlink();
        Link(r);
    }
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->SetRoom(room, true);
}

int EkObject::AddLimb(EkNull* null)
{
    return EkAppendLimb(this, null, limbs, limbCount);
}

void EkObject::Hide(bool recurse)
{
    visible = false;
    EkSrtNode::Hide(recurse);
}

void EkObject::Unhide(bool recurse)
{
    visible = true;
    EkSrtNode::Unhide(recurse);
}

void EkObject::SetVampireMode(EK_VAMPIREMODE mode, bool recurse)
{
    vampireMode = mode;
    EkSrtNode::SetVampireMode(mode, recurse);
}

void EkObject::SetObjectID(unsigned int id, bool recurse)
{
    objectId = id;
    EkSrtNode::SetObjectID(id, recurse);
}

void EkObject::SetXRay(EkColorFltA& colour, bool recurse)
{
    // Alpha 0 switches the x-ray off, though the colour is still stored.
    xRayOn = colour.a != 0.0f;
    xRayColor = colour;
    EkSrtNode::SetXRay(colour, recurse);
}

void EkObject::SetColor(EkColorFltA& colour, bool recurse)
{
    tintSet = true;
    tint = colour;
    EkSrtNode::SetColor(colour, recurse);
}

EK_PORTALTYPE EkObject::GetPortalType()
{
    return mesh && mesh->portal ? portalType : EK_PORTAL_NONE;
}

EkObjPolygon* EkObject::GetPolygon(int i)
{
    if (!mesh || !polygons || i < 0 || i >= mesh->polygonCount)
        return nullptr;
    return polygons[i];
}

EkObjVertex* EkObject::GetVertex(int i)
{
    if (!mesh || !vertices || i < 0 || i >= mesh->vertexCount)
        return nullptr;
    return vertices[i];
}

void EkObject::AddTransformVertex(EkTransformVertex& v)
{
    EkTransformVertex* c = new EkTransformVertex(v.x, v.y, v.z, v.index);
    if (transformVerticesTail)
        transformVerticesTail->next = c;
    else
        transformVertices = c;
    transformVerticesTail = c;
}

void EkObject::DelTransformVertices()
{
    delete transformVertices;
    transformVertices = transformVerticesTail = nullptr;
}

void EkObject::CreateLoadedEntity(EkLoadedScene* scene, int reference)
{
    new EkLoadedObject(scene, this, reference);
}

// Reads world.scale as it stands, so call GetWorldRelation first if the node may have moved. A
// mesh radius of 2 at scale 3 gives 6; no mesh gives 0.
float EkObject::GetCurrentRadius()
{
    currentRadius = mesh ? mesh->radius * world.scale : 0.0f;
    return currentRadius;
}

// Only widens the box passed in, so the caller must seed max and min; starting both at zero would
// always take in the origin. Each child widens the same box in turn.
void EkObject::CalcBox(EkCoord3d& max, EkCoord3d& min, bool recurse, bool)
{
    GetWorldRelation();
    if (mesh) {
        for (EkVertex* v = mesh->vertexList; v; v = v->next) {
            EkCoord3d p = v->GetPos().Transform(world);
            if (p.x > max.x)
                max.x = p.x;
            if (p.x < min.x)
                min.x = p.x;
            if (p.y > max.y)
                max.y = p.y;
            if (p.y < min.y)
                min.y = p.y;
            if (p.z > max.z)
                max.z = p.z;
            if (p.z < min.z)
                min.z = p.z;
        }
    }
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->CalcBox(max, min, recurse, false);
}

void EkObject::EnableDynamicBsp(bool recurse)
{
    dynamicBspEnabled = true;
    EkSrtNode::EnableDynamicBsp(recurse);
}

void EkObject::DisableDynamicBsp(bool recurse)
{
    dynamicBspEnabled = false;
    EkSrtNode::DisableDynamicBsp(recurse);
}

EkSrtNode* EkObject::Duplicate(EkSrtNode* newParent, bool recurse, const char* suffix)
{
    EkObject* d = new EkObject;
    CopyTransformTo(*d);
    // Set before CreateDynamicBsp below, since only solid objects get a collision BSP.
    d->solid = solid;
    d->isStatic = isStatic;
    d->portalType = portalType;
    d->portalRoom = portalRoom;
    d->objectId = objectId;
    d->currentRadius = currentRadius;

    if (mesh) {
        // The copy's mesh must belong to a world, which deletes it; with no
        // world to hand the copy shares the source's mesh.
        EkWorld* w = room ? room->GetWorld() : (mesh->blueprint ? mesh->blueprint->world : nullptr);
        EkMesh* m = mesh;
        if (w) {
            m = mesh->Clone();
            m->AttachToWorld(w);
        }
        d->SetMesh(m);
        // SetMesh placed it at the mesh; it keeps the source's placement.
        d->localPos = localPos;
        d->localRot = localRot;
        d->rotationMode = rotationMode;
        d->NotifyChange();
        d->AttachToRoom(room);
        if (dynamicBsp)
            d->CreateDynamicBsp(false);
        // A shared mesh keeps its name: it is still the source's.
        if (suffix && name.name && m != mesh)
            m->name.SetName(EkName::WithSuffix(mesh->name.name, suffix).c_str());
    }
    // SetMesh took these from the mesh; the copy keeps the source's.
    d->visible = visible;
    d->rangeEnabled = rangeEnabled;
    d->rangeMin = rangeMin;
    d->rangeMax = rangeMax;
    d->vampireMode = vampireMode;
    CopyNameTo(*d, suffix);

    PlaceDuplicate(d, newParent, recurse, suffix);
    if (recurse) {
        // The copied limbs, found by name below the copy; a table that
        // cannot be rebuilt whole is left empty.
        std::vector<EkNull*> found;
        // Stops at the first limb that is unnamed, not found or not a null. With 3 limbs and the
        // second unnamed, found holds 1 entry, the sizes differ and the copy keeps no table.
        for (int i = 0; i < limbCount; ++i) {
            EkNull* l = limbs[i];
            // The copies carry the suffix their Duplicate gave them.
            std::string want = l && l->name.name ? EkName::WithSuffix(l->name.name, suffix) : std::string();
            EkNamedSrtNode* n = want.empty() ? nullptr : d->GetByName(want.c_str(), true);
            EkNull* copy = n && n->IsNull() ? static_cast<EkNull*>(n) : nullptr;
            if (!copy)
                break;
            found.push_back(copy);
        }
        if (!found.empty() && int(found.size()) == limbCount) {
            // The order is the source's, so limb k stays at entry k - 1 in the copy.
            d->limbs = new EkNull*[found.size()];
            for (size_t i = 0; i < found.size(); ++i)
                d->limbs[i] = found[i];
            d->limbCount = limbCount;
        }
    }
    return d;
}
