/*
 * Finds the event a declaration's name reaches in a script object, own events before inherited
 * ones, and remembers the answer per declaration handle. Adding an event, inheriting or destroying
 * the object advances the database's generation, and ResolveEvent drops its answers once that
 * number differs from theirs.
 */
#include "voengine/mission/script/VoObject.h"

#include "ek/scene/util/EkList.h"
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoObjectEvent.h"

#include <cstring>

VoObject::VoObject(const char* name)
    : m_name(name ? name : ""), m_events(nullptr), m_list(nullptr), m_next(nullptr), m_prev(nullptr),
      m_database(nullptr), m_resolvedGeneration(0)
{
}

VoObject::~VoObject()
{
    while (m_events)
        delete m_events; // unlinks itself
    if (m_list)
        EkListRemove(*m_list, this, &VoObject::m_next, &VoObject::m_prev);
    LayoutChanged();
}

void VoObject::LayoutChanged()
{
    // One counter serves the whole database, because an inheriting object may have remembered an
    // event of this one.
    if (m_database)
        ++m_database->m_layoutGeneration;
}

void VoObject::OnInherited()
{
    LayoutChanged();
}

void VoObject::AddEvent(VoObjectEvent* event)
{
    // An event that already has an object stays with it.
    if (!event || event->m_object)
        return;
    event->m_object = this;
    // At the front, a later event hides an earlier one of the same name.
    EkListPushFront(m_events, event, &VoObjectEvent::m_next, &VoObjectEvent::m_prev);
    LayoutChanged();
}

VoObjectEvent* VoObject::FindEvent(const char* name, int* offset) const
{
    if (!name)
        return nullptr;
    for (VoObjectEvent* e = m_events; e; e = e->m_next)
        if (e->GetDeclaration() && strcmp(e->GetDeclaration()->GetName(), name) == 0)
            return e;
    for (VoInheritance* i = GetInherited(); i; i = i->next) {
        int inner = 0;
        if (VoObjectEvent* e = i->object->FindEvent(name, &inner)) {
            // Offsets add up through nested blocks: a block at 6 holding one at 4 gives 10.
            if (offset)
                *offset = i->offset + inner;
            return e;
        }
    }
    return nullptr;
}

VoObjectEvent* VoObject::ResolveEvent(const VoEventType* declaration, int* offset)
{
    if (!declaration)
        return nullptr;
    const uint32_t generation = m_database ? m_database->GetLayoutGeneration() : 0;
    if (generation != m_resolvedGeneration) {
        m_resolved.clear();
        m_resolvedGeneration = generation;
    }
    for (const Resolved& r : m_resolved) {
        if (r.declaration == declaration->GetHandle()) {
            *offset = r.offset;
            return r.event;
        }
    }
    int found = 0;
    VoObjectEvent* event = FindEvent(declaration->GetName(), &found);
    // A miss is remembered too, as null with offset 0, so repeating it costs no name search.
    m_resolved.push_back(Resolved{declaration->GetHandle(), event, found});
    *offset = found;
    return event;
}
