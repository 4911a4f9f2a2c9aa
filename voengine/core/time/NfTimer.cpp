/*
 * Adds up performance-counter ticks per named interval and turns them into seconds or percent of a
 * frame. Load and Release find the interval by name and work on its current total; Reset moves
 * that total to the last-frame value, which is what the getters read. Figures therefore stay fixed
 * between two resets.
 */
#include "voengine/core/time/NfTimer.h"

#include "platform/sys/Clock.h"
#include "voengine/core/time/NfTimerThread.h"

#include <cstring>

NfTimer::NfTimer(NfMain* main)
    : m_secondsPerTick(1.0 / double(pl::PerfFrequency())), m_lastReset(pl::PerfCounter()), m_main(main)
{
}

NfTimer::~NfTimer()
{
    while (m_threads) {
        NfTimerThread* next = m_threads->m_next;
        delete m_threads;
        m_threads = next;
    }
}

// An interval still running keeps its start, so its Release puts the whole span into the later
// frame.
void NfTimer::Reset()
{
    for (NfTimerThread* t = m_threads; t; t = t->m_next) {
        t->m_last = t->m_current;
        t->m_current = 0;
    }
    const int64_t now = pl::PerfCounter();
    m_frameTicks = now - m_lastReset;
    m_lastReset = now;
}

void NfTimer::Reset(const char* name)
{
    if (NfTimerThread* t = GetThread(name)) {
        t->m_last = t->m_current;
        t->m_current = 0;
    }
}

void NfTimer::Load(const char* name)
{
    if (!name)
        return;
    NfTimerThread* t = GetThread(name);
    if (!t)
        t = m_threads = new NfTimerThread(name, m_threads);
    // Loading a running interval again moves its start, and the time measured so far is not added.
    t->m_start = pl::PerfCounter();
    t->m_running = true;
}

void NfTimer::Release(const char* name)
{
    NfTimerThread* t = GetThread(name);
    if (!t || !t->m_running)
        return;
    t->m_current += pl::PerfCounter() - t->m_start;
    t->m_running = false;
}

float NfTimer::GetTime(const char* name)
{
    NfTimerThread* t = GetThread(name);
    return t ? float(double(t->m_last) * m_secondsPerTick) : 0.0f;
}

float NfTimer::GetPercent(const char* name)
{
    NfTimerThread* t = GetThread(name);
    if (!t || m_frameTicks <= 0)
        return 0.0f;
    // 250 ticks of a 1000-tick frame give 25.
    return float(double(t->m_last) * 100.0 / double(m_frameTicks));
}

float NfTimer::GetTotalTime() const { return float(double(m_frameTicks) * m_secondsPerTick); }

const char* NfTimer::GetNextTimer()
{
    // A null cursor means the head, so the call after the null answer starts over.
    m_cursor = m_cursor ? m_cursor->m_next : m_threads;
    return m_cursor ? m_cursor->m_name : nullptr;
}

NfTimerThread* NfTimer::GetThread(const char* name)
{
    if (!name)
        return nullptr;
    for (NfTimerThread* t = m_threads; t; t = t->m_next)
        if (std::strcmp(t->m_name, name) == 0)
            return t;
    return nullptr;
}
