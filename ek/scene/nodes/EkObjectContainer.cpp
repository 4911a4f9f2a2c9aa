/*
 * Starts a room's node lists empty and deletes the nodes when the room asks for it. The destructor
 * itself deletes nothing, so DeleteNodes has to run first.
 */
#include "ek/scene/nodes/EkObjectContainer.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/nodes/EkCustomObject.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/lights/EkSprite.h"

#include <initializer_list>

EkObjectContainer::EkObjectContainer()
    : objects(nullptr), backdrops(nullptr), portals(nullptr), sprites(nullptr),
      customObjects(nullptr), nulls(nullptr), spriteLines(nullptr)
{
}

EkObjectContainer::~EkObjectContainer() = default;

void EkObjectContainer::DeleteNodes()
{
    // Objects and custom objects leave their lists in their destructors.
    for (EkObject** list : {&objects, &backdrops, &portals})
        while (*list)
            delete *list;
    // Cleared only after the objects are gone, because their destructors still look up their slots
    // here.
    dynamicSpheres.Clear();
    while (customObjects)
        delete customObjects;
    // Sprites and sprite lines unlink themselves as well.
    while (sprites)
        delete sprites;
    while (spriteLines)
        delete spriteLines;
    while (nulls) {
        EkNull* n = nulls;
        EkListRemove(nulls, n, &EkNull::nextInRoom, &EkNull::prevInRoom);
        // Already unlinked by hand, so the null must not still point at the room when its
        // destructor runs.
        n->room = nullptr;
        delete n;
    }
}
