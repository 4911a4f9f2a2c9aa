/*
 * Links a node in front of its list's head slot and, on destruction, joins its neighbours or moves
 * the head on.
 */
#include "voengine/mission/NfMissionList.h"

NfMissionList::NfMissionList(NfMissionList** head) : m_head(head)
{
    if (!head)
        return;
    m_next = *head;
    if (m_next)
        m_next->m_prev = this;
    *head = this;
}

NfMissionList::~NfMissionList()
{
    if (!m_head)
        return;
    if (m_next)
        m_next->m_prev = m_prev;
    if (m_prev)
        m_prev->m_next = m_next;
    else if (*m_head == this)
        *m_head = m_next;
}
