/*
 * Links templates into a world's blueprint list and clones them into rooms. Each constructor
 * stores the template twice, in the member for its kind, which decides how MakeInstance clones it,
 * and in node, through which name, animation and children are reached whatever the kind.
 * MakeInstance works from the top down: it clones the template, then instances the child
 * blueprints and parents them to the clone.
 */
#include "ek/scene/nodes/EkBlueprint.h"

#include "ek/scene/lights/EkFog.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cstdio>

EkBlueprint::EkBlueprint(EkNull* n, EkWorld* w)
    : next(nullptr), prev(nullptr), world(nullptr), mesh(nullptr), null(n), light(nullptr), fog(nullptr), node(n)
{
    Link(w);
}

EkBlueprint::EkBlueprint(EkMesh* m, EkWorld* w)
    : next(nullptr), prev(nullptr), world(nullptr), mesh(m), null(nullptr), light(nullptr), fog(nullptr), node(m)
{
    Link(w);
}

EkBlueprint::EkBlueprint(EkLight* l, EkWorld* w)
    : next(nullptr), prev(nullptr), world(nullptr), mesh(nullptr), null(nullptr), light(l), fog(nullptr), node(l)
{
    Link(w);
}

EkBlueprint::EkBlueprint(EkFog* f, EkWorld* w)
    : next(nullptr), prev(nullptr), world(nullptr), mesh(nullptr), null(nullptr), light(nullptr), fog(f), node(f)
{
    Link(w);
}

void EkBlueprint::Link(EkWorld* w)
{
    world = w;
    if (w)
        EkListPushFront(w->blueprints, this, &EkBlueprint::next, &EkBlueprint::prev);
}

EkBlueprint::~EkBlueprint()
{
    if (world) {
        EkListRemove(world->blueprints, this, &EkBlueprint::next, &EkBlueprint::prev);
        world = nullptr;
    }
}

void EkBlueprint::Delete()
{
    // The template's destructor deletes this blueprint.
    delete node;
}

EkBlueprint* EkBlueprint::GetFirst()
{
    return world ? world->blueprints : nullptr;
}

EkName* EkBlueprint::GetName()
{
    return node ? &node->name : nullptr;
}

EkAnim* EkBlueprint::GetAnim()
{
    return node ? node->anim : nullptr;
}

void EkBlueprint::SetAnim(EkAnim* a)
{
    if (!node)
        return;
    node->anim = a;
    node->ownsAnim = true;
}

EkNamedSrtNode* EkBlueprint::MakeInstance(EkRoom* room, bool recursive)
{
    EkNamedSrtNode* instance = nullptr;
    EkObject* object = nullptr;
    if (mesh) {
        // A mesh becomes an instance by way of an object: the temporary one only carries it into
        // AddToRoom, whose result is kept, and dies with this block.
        EkObject temp;
        if (temp.SetMesh(mesh))
            instance = object = temp.AddToRoom(room);
    } else if (null) {
        instance = null->Clone(room);
    } else if (fog) {
        instance = fog->Clone(room);
    } else if (light) {
        instance = light->Clone(room);
    }
    if (!instance)
        return nullptr;
    if (recursive) {
        for (EkSrtNode* c = node->firstChild; c; c = c->nextSibling) {
            instance->noDescend = false;
            EkNamedSrtNode* named = dynamic_cast<EkNamedSrtNode*>(c);
            EkBlueprint* child = named ? named->GetBlueprint() : nullptr;
            // A child that is not a named node or has no blueprint is passed over, together with
            // everything below it.
            if (!child)
                continue;
            if (EkNamedSrtNode* part = child->MakeInstance(room, true))
                part->SetParent(instance);
        }
    }
    if (object) {
        // Limbs count from 1, as in EkVertex::limb, so each must get its old number back for the
        // vertices to meet the right limb. A mismatch is only reported; the instance is returned
        // all the same.
        for (int i = 1; i <= mesh->limbCount; ++i)
            if (object->AddLimb(object->GetLimb(i)) != i)
                printf("Error: inconsistent limb index\n");
    }
    return instance;
}
