/*
 * Accumulates the ticks of one counter. LoadCounter stores a start, ReleaseCounter adds the span
 * since it and counts the call, and ResetCounter moves both totals to the last-frame fields that
 * GetCounter and GetCalls return.
 */
#include "voengine/core/time/VoTimerThread.h"

#include "platform/sys/Clock.h"

#include <cstdio>

VoTimerThread::VoTimerThread(const char* name, VoTimerThread* next) : m_next(next)
{
    snprintf(m_name, sizeof m_name, "%s", name ? name : "");
}

void VoTimerThread::LoadCounter() { m_start = pl::PerfCounter(); }

void VoTimerThread::ReleaseCounter()
{
    m_ticks += pl::PerfCounter() - m_start;
    ++m_calls;
}

void VoTimerThread::ResetCounter()
{
    m_lastTicks = m_ticks;
    m_lastCalls = m_calls;
    // Clearing the start means a measurement has to be loaded again after a reset before it is
    // released.
    m_start = 0;
    m_ticks = 0;
    m_calls = 0;
}

void VoTimerThread::LoadCounter(VoTimerThread* counter)
{
    if (counter)
        counter->LoadCounter();
}

void VoTimerThread::ReleaseCounter(VoTimerThread* counter)
{
    if (counter)
        counter->ReleaseCounter();
}

void VoTimerThread::ResetCounter(VoTimerThread* counter)
{
    if (counter)
        counter->ResetCounter();
}

int64_t VoTimerThread::GetCounter(const VoTimerThread* counter) { return counter ? counter->m_lastTicks : 0; }
const char* VoTimerThread::GetName(const VoTimerThread* counter) { return counter ? counter->m_name : ""; }
VoTimerThread* VoTimerThread::GetNext(const VoTimerThread* counter) { return counter ? counter->m_next : nullptr; }
