/*
 * Keeps a pilot's queue of task requests and chooses which one runs. EnqueueTask checks a request,
 * then either merges it into a matching task or queues a private copy at the head. Refresh ages
 * every task, deletes the expired ones and selects the highest priority. Clear and TaskCompleted
 * only mark tasks as expired, so pointers held by the pilot stay valid until the next Refresh,
 * whose result the pilot must then take over.
 */
#include "voengine/objects/ai/VoAItaskScheduler.h"

#include "platform/sys/Random.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/objects/ai/VoAI.h"

#include <algorithm>
#include <cassert>

namespace {

// The private copy carries only the payload of the request, no target.
std::unique_ptr<VoAItaskEvent> CopyPayload(const NfEvent& e)
{
    switch (uint32_t(e.GetType())) {
    case AIEVENT_ATTACK_ACTOR: {
        auto copy = std::make_unique<VoAItaskEventInteger>(0u, AIEVENT_ATTACK_ACTOR);
        copy->SetUID(static_cast<const VoAItaskEventInteger&>(e).GetUID());
        return copy;
    }
    case AIEVENT_GOTO_POSITION: {
        auto copy = std::make_unique<VoAItaskEventCoord3d>(0u, AIEVENT_GOTO_POSITION);
        const auto& r = static_cast<const VoAItaskEventCoord3d&>(e);
        copy->SetPosition(r.GetPosition());
        copy->SetRoomId(r.GetRoomId());
        return copy;
    }
    case AIEVENT_FOLLOW_ROUTE: {
        auto copy = std::make_unique<VoAItaskEventBoolean>(0u, AIEVENT_FOLLOW_ROUTE);
        copy->SetFlag(static_cast<const VoAItaskEventBoolean&>(e).GetFlag());
        return copy;
    }
    default:
        return nullptr;
    }
}

// Whether two records of one code ask for the same thing: the same actor
// (uid 0 is nobody and matches nothing), the very same place in the same
// room, or the route (there is one).
bool SameTask(const VoAItaskEvent& a, const VoAItaskEvent& b)
{
    switch (uint32_t(a.GetType())) {
    case AIEVENT_ATTACK_ACTOR: {
        const uint32_t uid = static_cast<const VoAItaskEventInteger&>(a).GetUID();
        return uid != 0 && uid == static_cast<const VoAItaskEventInteger&>(b).GetUID();
    }
    case AIEVENT_GOTO_POSITION: {
        const auto& pa = static_cast<const VoAItaskEventCoord3d&>(a);
        const auto& pb = static_cast<const VoAItaskEventCoord3d&>(b);
        // Exact comparison is intended to match repeated requests only; a position off by the
        // smallest step is a different task. NaN, which equals nothing, has been refused by the
        // check.
        const EkCoord3d x = pa.GetPosition(), y = pb.GetPosition();
        return x.x == y.x && x.y == y.y && x.z == y.z && pa.GetRoomId() == pb.GetRoomId();
    }
    default:
        return true;
    }
}

} // namespace

VoAItaskScheduler::VoAItaskScheduler(VoAI* owner) : m_owner(owner) {}

VoAItaskScheduler::~VoAItaskScheduler()
{
    m_current = nullptr;
    // Each task unlinks itself when deleted and moves m_first on, which is what ends the loop.
    while (m_first)
        delete m_first;
}

int VoAItaskScheduler::GetCount() const
{
    int n = 0;
    for (VoAItask* t = m_first; t; t = t->GetNext())
        ++n;
    return n;
}

bool VoAItaskScheduler::Holds(const VoAItask* task) const
{
    // Compares addresses only, so it may be asked about a task that has been deleted.
    for (VoAItask* t = m_first; t; t = t->GetNext())
        if (t == task)
            return true;
    return false;
}

VoAItask* VoAItaskScheduler::FindMatch(const VoAItaskEvent& copy) const
{
    // The codes are compared first because SameTask casts both records to the type that belongs to
    // the first one's code.
    for (VoAItask* t = m_first; t; t = t->GetNext())
        if (t->GetCode() == copy.GetType() && SameTask(*t->GetEvent(), copy))
            return t;
    return nullptr;
}

void VoAItaskScheduler::EnqueueTask(const NfEvent* request)
{
    const char* reason = nullptr;
    if (!VoAItaskEvent::Check(request, &reason)) {
        // Null and events that are no task at all are ignored silently; only a malformed task is
        // worth a message.
        if (request && VoAItaskEvent::IsTaskCode(request->GetType()))
            NfPrintError("AI task dropped (code %#x, %d bytes): %s", unsigned(request->GetType()),
                         request->GetSize(), reason);
        return;
    }
    const auto& e = static_cast<const VoAItaskEvent&>(*request);
    std::unique_ptr<VoAItaskEvent> copy = CopyPayload(e);
    assert(copy && "every code the check admits has a payload to copy");
    if (VoAItask* old = FindMatch(*copy)) {
        VoAItaskEvent* kept = old->GetEvent();
        if (uint32_t(kept->GetType()) == AIEVENT_FOLLOW_ROUTE)
            static_cast<VoAItaskEventBoolean*>(kept)->SetFlag(static_cast<const VoAItaskEventBoolean&>(e).GetFlag());
        // Values come from the request, since the copy still holds the constructor's defaults.
        // Merging only extends: with 4000 ms left and 10000 ms requested the task gets 10000, and
        // a lower priority or a cleared discard flag changes nothing.
        kept->SetActiveTime(std::max(kept->GetActiveTime(), e.GetActiveTime()));
        kept->SetInactiveTime(std::max(kept->GetInactiveTime(), e.GetInactiveTime()));
        kept->SetPriority(std::max(kept->GetPriority(), e.GetPriority()));
        if (e.GetDiscardInterrupted())
            kept->SetDiscardInterrupted(true);
        if (e.GetDiscardCompleted())
            kept->SetDiscardCompleted(true);
        return;
    }
    if (GetCount() >= kMaxTasks) {
        if (!m_fullReported)
            NfPrintError("AI task queue full (%d tasks): further tasks are dropped", kMaxTasks);
        m_fullReported = true;
        return;
    }
    copy->SetActiveTime(e.GetActiveTime());
    copy->SetInactiveTime(e.GetInactiveTime());
    copy->SetPriority(e.GetPriority());
    copy->SetDiscardInterrupted(e.GetDiscardInterrupted());
    copy->SetDiscardCompleted(e.GetDiscardCompleted());
    const float factor = m_owner ? m_owner->GetTaskStartDelay() : 0.0f;
    // A random share of the pilot's delay setting, in seconds: a setting of 2 and a draw at half
    // the range give 1 s. A setting of 0 means no delay.
    const float delay = factor > 0.0f ? float(pl::Rand()) / float(pl::kRandMax) * factor : 0.0f;
    new VoAItask(&m_first, std::move(copy), delay); // the queue owns its tasks
    assert(GetCount() <= kMaxTasks);
}

VoAItaskScheduler::Selection VoAItaskScheduler::Refresh(int64_t elapsedMs)
{
    VoAItask* best = nullptr;
    bool currentRemoved = false;
    for (VoAItask* t = m_first; t;) {
        // The successor is fetched first because the task may be deleted below.
        VoAItask* next = t->GetNext();
        if (t->Refresh(elapsedMs, t == m_current, nullptr)) {
            if (t == m_current) {
                currentRemoved = true;
                // Cleared before the delete so that m_current does not point at freed memory;
                // currentRemoved remembers the loss, so a change is reported even when no task is
                // left to follow.
                m_current = nullptr;
            }
            delete t;
        } else if (!best || best->GetEvent()->GetPriority() <= t->GetEvent()->GetPriority()) {
            best = t; // later (older) tasks win ties
        }
        t = next;
    }
    if (best && best == m_current && !currentRemoved)
        return {false, best};
    if (!best && !m_current && !currentRemoved)
        return {false, nullptr};
    // A task that loses its place is deleted if its flag says so. Otherwise it stays queued, ages
    // on its inactive time from now on and may be selected again.
    if (m_current && m_current != best && m_current->GetEvent()->GetDiscardInterrupted())
        delete m_current;
    m_current = best;
    assert(!m_current || Holds(m_current));
    return {true, best};
}

void VoAItaskScheduler::TaskCompleted()
{
    if (!m_current)
        return;
    // With both times at zero and no delay, the next Refresh finds the task expired whether or not
    // it is still the current one.
    m_current->GetEvent()->SetActiveTime(0);
    m_current->GetEvent()->SetInactiveTime(0);
    m_current->ClearStartDelay();
}

void VoAItaskScheduler::Clear()
{
    // Deleting here would leave the pilot's current task pointer dangling; the next Refresh
    // removes the tasks and reports the change along with it.
    for (VoAItask* t = m_first; t; t = t->GetNext()) {
        t->GetEvent()->SetActiveTime(0);
        t->GetEvent()->SetInactiveTime(0);
        t->ClearStartDelay();
    }
}
