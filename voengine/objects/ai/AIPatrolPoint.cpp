/*
 * Inserts a route point at its sorted place and unlinks it when destroyed, so the head pointer
 * must outlive the points.
 */
#include "voengine/objects/ai/AIPatrolPoint.h"

AIPatrolPoint::AIPatrolPoint(AIPatrolPoint** head, const EkCoord3d& position, int index)
    : m_head(head), m_position(position), m_index(index)
{
    AIPatrolPoint* before = nullptr;
    AIPatrolPoint* after = *head;
    // Equal indices are passed over: adding 2 to 1, 2, 3 puts it between 2 and 3.
    while (after && after->m_index <= index) {
        before = after;
        after = after->m_next;
    }
    m_prev = before;
    m_next = after;
    if (after)
        after->m_prev = this;
    if (before)
        before->m_next = this;
    else
        *head = this;
}

AIPatrolPoint::~AIPatrolPoint()
{
    if (m_next)
        m_next->m_prev = m_prev;
    if (m_prev)
        m_prev->m_next = m_next;
    else if (*m_head == this)
        *m_head = m_next;
}
