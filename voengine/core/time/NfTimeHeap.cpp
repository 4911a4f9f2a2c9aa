#include "voengine/core/time/NfTimeHeap.h"

#include "voengine/core/time/NfTimeDependant.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/time/NfTimeMath.h"

#include <cassert>
#include <utility>

namespace {
// Fixed steps one advance may catch up in all. A clock moved by years (an
// event from outside can carry any time) would otherwise refresh for ever;
// past this the objects drop their missed steps instead.
constexpr long kMaxCatchUp = 1000000;
} // namespace

NfTimeHeap::~NfTimeHeap()
{
    if (m_first)
        m_first->Unlink(true);
}

NfTimeDependant* NfTimeHeap::GetNext(const NfTimeDependant* object) const
{
    return object ? object->m_next : nullptr;
}

void NfTimeHeap::SetCurrentTime(int64_t time)
{
    m_time = time;
    for (NfTimeDependant* o = m_first; o; o = o->m_next)
        o->SetLastRefresh(time);
}

void NfTimeHeap::Discard(NfTimeDependant* object)
{
    if (!object->keepAlive)
        delete object;
}

bool NfTimeHeap::Before(const NfTimeDependant* a, const NfTimeDependant* b) const
{
    if (a->m_overdue != b->m_overdue)
        return a->m_overdue > b->m_overdue;
    return a->m_linkStamp > b->m_linkStamp;
}

void NfTimeHeap::Place(NfTimeDependant* object, std::size_t slot)
{
    m_due[slot] = object;
    object->m_dueSlot = slot;
}

void NfTimeHeap::SiftUp(std::size_t slot)
{
    NfTimeDependant* object = m_due[slot];
    while (slot > 0) {
        const std::size_t parent = (slot - 1) / 2;
        if (!Before(object, m_due[parent]))
            break;
        Place(m_due[parent], slot);
        slot = parent;
    }
    Place(object, slot);
}

void NfTimeHeap::SiftDown(std::size_t slot)
{
    NfTimeDependant* object = m_due[slot];
    const std::size_t count = m_due.size();
    for (;;) {
        std::size_t child = 2 * slot + 1;
        if (child >= count)
            break;
        if (child + 1 < count && Before(m_due[child + 1], m_due[child]))
            ++child;
        if (!Before(m_due[child], object))
            break;
        Place(m_due[child], slot);
        slot = child;
    }
    Place(object, slot);
}

void NfTimeHeap::DropDue(NfTimeDependant* object)
{
    const std::size_t slot = object->m_dueSlot;
    assert(slot < m_due.size() && m_due[slot] == object);
    object->m_dueSlot = NfTimeDependant::kNotDue;
    NfTimeDependant* last = m_due.back();
    m_due.pop_back();
    if (last == object)
        return;
    Place(last, slot);
    SiftUp(slot);
    SiftDown(last->m_dueSlot);
}

void NfTimeHeap::ClearDue()
{
    for (NfTimeDependant* o : m_due)
        o->m_dueSlot = NfTimeDependant::kNotDue;
    m_due.clear();
}

void NfTimeHeap::Rekey(NfTimeDependant* object)
{
    assert(object->m_heap == this);
    bool due = false;
    int64_t overdue = 0;
    if (object->fixedStep) {
        // A step that is not positive would be refreshed for ever.
        assert(object->step > 0 && "fixed steps are positive");
        if (object->step > 0) {
            overdue = nftime::Sub(nftime::Sub(m_passNow, object->lastRefresh), object->step);
            due = overdue >= 0;
        }
    }
    if (!due) {
        if (object->m_dueSlot != NfTimeDependant::kNotDue)
            DropDue(object);
        return;
    }
    object->m_overdue = overdue;
    if (object->m_dueSlot == NfTimeDependant::kNotDue) {
        m_due.push_back(object);
        SiftUp(m_due.size() - 1);
    } else {
        SiftUp(object->m_dueSlot);
        SiftDown(object->m_dueSlot);
    }
}

void NfTimeHeap::CollectDue(int64_t now)
{
    ClearDue();
    m_passNow = now;
    for (NfTimeDependant* o = m_first; o; o = o->m_next)
        Rekey(o);
    m_collectedStamp = m_linkStamp;
}

void NfTimeHeap::CollectLinked()
{
    // Linking puts an object at the head, so the new ones lead the list.
    for (NfTimeDependant* o = m_first; o && o->m_linkStamp > m_collectedStamp; o = o->m_next)
        Rekey(o);
    m_collectedStamp = m_linkStamp;
}

void NfTimeHeap::RefreshDependants(int64_t now)
{
    m_time = now;

    // Fixed steps: always the most overdue object (the one nearest the head
    // among equals), one step at a time. A refresh may link, remove or
    // delete objects: linked ones are collected before the next choice and
    // unlinked ones leave the due heap as they go.
    ++m_passDepth;
    uint64_t pass = ++m_passCount;
    CollectDue(now);
    for (long refreshes = 0;; ++refreshes) {
        if (m_passCount != pass) {
            // A refresh ran a pass of its own on this clock and left the
            // due heap keyed on its time.
            pass = ++m_passCount;
            CollectDue(now);
        } else {
            CollectLinked();
        }
        if (m_due.empty())
            break;
        NfTimeDependant* due = m_due.front();
        const int64_t most = due->m_overdue;
        if (refreshes == kMaxCatchUp) {
            NfPrintError("Time jumped by %lld ms: missed steps are dropped", (long long)most);
            for (NfTimeDependant* o = m_first; o; o = o->m_next)
                if (o->fixedStep && o->step > 0 && nftime::Sub(now, o->lastRefresh) >= o->step)
                    o->lastRefresh = now - nftime::Sub(now, o->lastRefresh) % o->step;
            break;
        }
        due->Refresh(due->step);
        due->lastRefresh = nftime::Add(due->lastRefresh, due->step);
        if (due->m_heap == this)
            Rekey(due);
        Discard(due);
    }
    ClearDue();
    --m_passDepth;

    // Variable steps: everything that passed since the last refresh, once.
    for (NfTimeDependant* o = m_first; o; o = m_cursor) {
        m_cursor = o->m_next;
        if (o->fixedStep)
            continue;
        // After the clock went back an object would be handed negative
        // time; it gets a step of 0 from the new time instead.
        o->Refresh(now > o->lastRefresh ? nftime::Sub(now, o->lastRefresh) : 0);
        o->lastRefresh = now;
        Discard(o);
    }
    m_cursor = nullptr;
}
