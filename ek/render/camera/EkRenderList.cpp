/*
 * Ends a room pass by walking its chain of rooms, dropping the light and projector records of
 * their objects and the fragments of their projectors, then frees the layer polygons and the
 * temporary sprites.
 */
#include "ek/render/camera/EkRenderList.h"

#include "ek/render/draw/EkLayerPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/lights/EkSprite.h"

#include <initializer_list>

EkRenderList::~EkRenderList()
{
    for (EkRoom* r = rooms; r; r = r->passNext) {
        for (EkObject* first : {r->objects, r->backdrops, r->portals})
            for (EkObject* o = first; o; o = o->nextInRoom)
                o->FreeAffectingRecords();
        for (EkProjector* p = r->projectors; p; p = p->next)
            p->DeleteFragments();
    }
    if (layers)
        layers->DeleteList();
    layers = nullptr;
    delete tempSprites;
    tempSprites = nullptr;
}
