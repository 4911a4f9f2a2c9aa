#include "voengine/core/time/NfTimeHeap.h"

#include "voengine/core/time/NfTimeDependant.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/time/NfTimeMath.h"

#include <cassert>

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
        o->lastRefresh = time;
}

void NfTimeHeap::Discard(NfTimeDependant* object)
{
    if (!object->keepAlive)
        delete object;
}

void NfTimeHeap::RefreshDependants(int64_t now)
{
    m_time = now;

    // Fixed steps: always the most overdue object (the one nearest the head
    // among equals), one step at a time, walking afresh after each refresh
    // because a refresh may link or remove objects.
    for (long refreshes = 0;; ++refreshes) {
        NfTimeDependant* due = nullptr;
        int64_t most = 0;
        for (NfTimeDependant* o = m_first; o; o = o->m_next) {
            if (!o->fixedStep)
                continue;
            // A step that is not positive would be refreshed for ever.
            assert(o->step > 0 && "fixed steps are positive");
            if (o->step <= 0)
                continue;
            const int64_t overdue = nftime::Sub(nftime::Sub(now, o->lastRefresh), o->step);
            if (!due || overdue > most) {
                due = o;
                most = overdue;
            }
        }
        if (!due || most < 0)
            break;
        if (refreshes == kMaxCatchUp) {
            NfPrintError("Time jumped by %lld ms: missed steps are dropped", (long long)most);
            for (NfTimeDependant* o = m_first; o; o = o->m_next)
                if (o->fixedStep && o->step > 0 && nftime::Sub(now, o->lastRefresh) >= o->step)
                    o->lastRefresh = now - nftime::Sub(now, o->lastRefresh) % o->step;
            break;
        }
        due->Refresh(due->step);
        due->lastRefresh = nftime::Add(due->lastRefresh, due->step);
        Discard(due);
    }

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
