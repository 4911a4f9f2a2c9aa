#include "voengine/objects/ai/VoAItask.h"

#include <cassert>

VoAItask::VoAItask(VoAItask** head, std::unique_ptr<VoAItaskEvent> event, float delaySeconds)
    : m_head(head), m_startDelay(int64_t(delaySeconds * 1000.0f)), m_event(std::move(event))
{
    assert(head && m_event);
    m_next = *head;
    if (m_next)
        m_next->m_prev = this;
    *head = this;
}

VoAItask::~VoAItask()
{
    if (m_linked)
        Unlink();
}

void VoAItask::Unlink()
{
    if (!m_linked)
        return;
    // The list's links agree both ways, and the task without a previous one
    // is the head.
    assert(!m_next || m_next->m_prev == this);
    assert(m_prev ? m_prev->m_next == this : *m_head == this);
    if (m_next)
        m_next->m_prev = m_prev;
    if (m_prev)
        m_prev->m_next = m_next;
    else if (*m_head == this)
        *m_head = m_next;
    m_next = m_prev = nullptr;
    m_linked = false;
}

bool VoAItask::Refresh(int64_t elapsedMs, bool isCurrent, NfMain*)
{
    if (m_startDelay > 0) {
        m_startDelay -= elapsedMs;
        return false;
    }
    const int64_t life = isCurrent ? m_event->GetActiveTime() : m_event->GetInactiveTime();
    if (life > VoAItaskEvent::kNeverMs)
        return false;
    // Times come from peers and scripts: one at or below zero is over
    // already and is not aged any further (no overflow at the far end).
    const int64_t left = life <= 0 ? 0 : life - elapsedMs;
    if (isCurrent)
        m_event->SetActiveTime(left);
    else
        m_event->SetInactiveTime(left);
    return left <= 0;
}
