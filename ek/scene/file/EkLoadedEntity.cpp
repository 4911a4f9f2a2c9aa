/*
 * Ties a loaded thing to its record in a scene list, with pointers both ways. Bind sets up the
 * pair and links it, Rebind moves the record to another thing without touching the list, and the
 * destructor unlinks both sides.
 */
#include "ek/scene/file/EkLoadedEntity.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/file/EkLoadableEntity.h"

EkLoadedEntity::EkLoadedEntity()
    : prev(nullptr), list(nullptr), entity(nullptr), name(nullptr), reference(0), next(nullptr), node(nullptr)
{
}

EkLoadedEntity::~EkLoadedEntity()
{
    if (list) {
        EkListRemove(*list, this, &EkLoadedEntity::next, &EkLoadedEntity::prev);
        list = nullptr;
    }
    if (entity)
        entity->record = nullptr;
}

void EkLoadedEntity::Link(EkLoadedEntity** head)
{
    list = head;
    EkListPushFront(*head, this, &EkLoadedEntity::next, &EkLoadedEntity::prev);
}

void EkLoadedEntity::Bind(EkLoadedEntity** head, EkLoadableEntity* thing, EkName* thingName,
                          EkNamedSrtNode* thingNode, int ref)
{
    reference = ref;
    entity = thing;
    // Must come before the assignment below: the old record's destructor nulls thing->record and
    // would erase the new link.
    delete thing->record;
    thing->record = this;
    name = thingName;
    node = thingNode;
    Link(head);
}

void EkLoadedEntity::Rebind(EkLoadableEntity* thing, EkName* thingName, EkNamedSrtNode* thingNode)
{
    if (entity && entity != thing)
        entity->record = nullptr;
    if (thing->record && thing->record != this)
        delete thing->record;
    entity = thing;
    thing->record = this;
    name = thingName;
    node = thingNode;
}
