#include "ek/scene/EkObjectContainer.h"

#include "ek/scene/EkList.h"
#include "ek/scene/EkNull.h"

EkObjectContainer::EkObjectContainer()
    : dynamicObjects(nullptr), objects(nullptr), backdrops(nullptr), portals(nullptr), sprites(nullptr),
      customObjects(nullptr), nulls(nullptr), spriteLines(nullptr)
{
}

EkObjectContainer::~EkObjectContainer() = default;

void EkObjectContainer::DeleteNodes()
{
    while (nulls) {
        EkNull* n = nulls;
        EkListRemove(nulls, n, &EkNull::nextInRoom, &EkNull::prevInRoom);
        n->room = nullptr;
        delete n;
    }
}
