/*
 * Ties an event to its declaration and its object's list: the declaration sets the first cells,
 * and the destructor takes the event out of the list.
 */
#include "voengine/mission/VoObjectEvent.h"

#include "ek/scene/EkList.h"
#include "voengine/mission/VoEventType.h"
#include "voengine/mission/VoObject.h"

VoObjectEvent::VoObjectEvent(VoEventType* declaration)
    : m_stackSize(1), m_autoexec(false), m_object(nullptr), m_next(nullptr), m_prev(nullptr),
      m_declaration(declaration)
{
    SetCellCount(declaration ? declaration->GetArgumentCells() : 0);
}

VoObjectEvent::~VoObjectEvent()
{
    // An event that belongs to no object is in no list.
    if (m_object)
        EkListRemove(m_object->m_events, this, &VoObjectEvent::m_next, &VoObjectEvent::m_prev);
}

int VoObjectEvent::GetCellIndex(const char* name) const
{
    if (m_declaration && m_declaration->GetArgumentTypeByName(name) != VOTYPE_NONE)
        return m_declaration->GetArgumentIndex(name);
    return GetVariableIndex(name);
}
