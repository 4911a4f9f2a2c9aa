/*
 * Manages a material's defaults, its membership in a world's list and its comparison with others.
 * A material can be filled in as a detached prototype, and AddToWorld then moves its settings into
 * a new heap object linked to the world. DeleteMembers unlinks and ResetMembers restores defaults,
 * in that order when both are used.
 */
#include "ek/scene/mesh/EkMaterial.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/file/EkLoadedMaterial.h"
#include "ek/scene/nodes/EkWorld.h"

EkMaterial::EkMaterial() : nextInPass(nullptr), passPolygons(nullptr)
{
    ResetMembers();
}

EkMaterial::~EkMaterial()
{
    DeleteMembers();
}

void EkMaterial::ResetMembers()
{
    gouraud = 0;
    fog = 0;
    alpha = GT_ALPHA_NONE;
    texture = nullptr;
    texture2 = nullptr;
    envMap = nullptr;
    // The links are dropped without touching the neighbours, so an attached material must go
    // through DeleteMembers first.
    next = prev = nullptr;
    world = nullptr;
    unattached = true;
    passStamp = 0;
    name.Clear();
    lightingMode = 0;
    alphaValue = 1.0f;
    baseColor = EkColorFlt(1.0f, 1.0f, 1.0f);
    diffuseColor = EkColorFlt(1.0f, 1.0f, 1.0f);
    kind = 0;
    kindParams[0] = kindParams[1] = 0.5f;
}

void EkMaterial::DeleteMembers()
{
    // Once detached, a second call skips the removal, as when a prototype is destroyed after
    // AddToWorld. Textures are left alone, not deleted.
    if (!unattached && world)
        EkListRemove(world->materials, this, &EkMaterial::next, &EkMaterial::prev);
    world = nullptr;
    unattached = true;
    name.Free();
}

void EkMaterial::AttachToWorld(EkWorld* w)
{
    // A material already attached stays in its first world.
    if (!unattached || !w)
        return;
    unattached = false;
    world = w;
    EkListPushFront(w->materials, this, &EkMaterial::next, &EkMaterial::prev);
}

EkMaterial* EkMaterial::AddToWorld(EkWorld* w)
{
    EkMaterial* m = new EkMaterial;
    m->gouraud = gouraud;
    m->fog = fog;
    m->alpha = alpha;
    m->texture = texture;
    m->texture2 = texture2;
    m->envMap = envMap;
    m->passStamp = passStamp;
    m->name = name;
    m->lightingMode = lightingMode;
    m->alphaValue = alphaValue;
    m->baseColor = baseColor;
    m->diffuseColor = diffuseColor;
    m->kind = kind;
    m->kindParams[0] = kindParams[0];
    m->kindParams[1] = kindParams[1];
    PassRecordTo(*m, m->name, nullptr);
    // A prototype that was itself attached leaves its world: the copy
    // takes its place.
    DeleteMembers();
    // The prototype is back at its defaults and can be filled in again. With a null w the returned
    // copy simply stays unattached.
    ResetMembers();
    m->AttachToWorld(w);
    return m;
}

void EkMaterial::CreateLoadedEntity(EkLoadedScene* scene, int reference)
{
    new EkLoadedMaterial(scene, this, reference);
}

int EkMaterial::operator==(const EkMaterial& o) const
{
    // Name, world and passStamp do not count, so differently named materials can be equal.
    // Textures compare by pointer, and floats must match exactly.
    return lightingMode == o.lightingMode && gouraud == o.gouraud && texture == o.texture &&
           texture2 == o.texture2 && envMap == o.envMap && alpha == o.alpha && alphaValue == o.alphaValue &&
           baseColor.r == o.baseColor.r && baseColor.g == o.baseColor.g && baseColor.b == o.baseColor.b &&
           diffuseColor.r == o.diffuseColor.r && diffuseColor.g == o.diffuseColor.g &&
           diffuseColor.b == o.diffuseColor.b && fog == o.fog && kind == o.kind &&
           kindParams[0] == o.kindParams[0] && kindParams[1] == o.kindParams[1];
}
