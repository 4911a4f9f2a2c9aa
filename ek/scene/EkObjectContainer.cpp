/*
 * Holds the heads of a room's node lists. The destructor deletes no nodes, so the owner has to
 * call DeleteNodes, whose loops end only because each deleted node leaves its list.
 */
#include "ek/scene/EkObjectContainer.h"

#include "ek/scene/EkList.h"
#include "ek/scene/EkCustomObject.h"
#include "ek/scene/EkNull.h"
#include "ek/scene/EkObject.h"
#include "ek/scene/EkSprite.h"

#include <initializer_list>

EkObjectContainer::EkObjectContainer()
    : dynamicObjects(nullptr), objects(nullptr), backdrops(nullptr), portals(nullptr), sprites(nullptr),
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
    // Only the head is cleared; nothing is deleted through this list.
    dynamicObjects = nullptr;
    while (customObjects)
        delete customObjects;
    // Sprites and sprite lines unlink themselves as well.
    while (sprites)
        delete sprites;
    while (spriteLines)
        delete spriteLines;
    while (nulls) {
        EkNull* n = nulls;
        // Nulls are unlinked by hand, and their room cleared, before the delete.
        EkListRemove(nulls, n, &EkNull::nextInRoom, &EkNull::prevInRoom);
        n->room = nullptr;
        delete n;
    }
}
