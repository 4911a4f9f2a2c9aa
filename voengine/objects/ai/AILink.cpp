/*
 * Puts a link at the head of its list and takes it out again on destruction.
 */
#include "voengine/objects/ai/AILink.h"

AILink::AILink(AILink** head, const EkCoord3d& position, const EkCoord3d& direction, const char* name)
    : m_objectName(name ? name : ""), m_position(position), m_direction(direction), m_head(head)
{
    m_next = *head;
    if (m_next)
        m_next->m_prev = this;
    *head = this;
}

AILink::~AILink()
{
    if (m_next)
        m_next->m_prev = m_prev;
    // Without a predecessor this link is the head, so the head moves on.
    if (m_prev)
        m_prev->m_next = m_next;
    else if (*m_head == this)
        *m_head = m_next;
}
