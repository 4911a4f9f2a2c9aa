/*
 * Moves the game clock by time events and passes accepted steps on to the objects in its time
 * heap. Reset and force set the clock outright and clear the two gathered times, while advance and
 * set add their step to both.
 */
#include "voengine/core/NfEngine.h"

#include "voengine/core/NfEventInt64.h"
#include "voengine/core/NfTimeMath.h"

NfEngine::NfEngine(NfMain* main) : m_main(main) {}

NfEngine::~NfEngine() = default;

void NfEngine::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    // Null when the event carries no 64-bit value; the cases that need one then do nothing.
    const NfEventInt64* time = event->As<NfEventInt64>();
    switch (event->GetType()) {
    case EVENT_TIME_RESET:
        m_gameTime = 0;
        m_time.SetCurrentTime(0);
        m_skyTime = m_publicState = 0;
        break;
    case EVENT_TIME_FORCE:
        if (!time)
            break;
        m_gameTime = time->GetValue();
        m_time.SetCurrentTime(m_gameTime);
        m_skyTime = m_publicState = 0;
        break;
    case EVENT_TIME_ADVANCE:
        if (!time)
            break;
        m_gameTime = nftime::Add(m_gameTime, time->GetValue());
        m_time.RefreshDependants(m_gameTime);
        m_skyTime = nftime::Add(m_skyTime, time->GetValue());
        m_publicState = nftime::Add(m_publicState, time->GetValue());
        break;
    case EVENT_TIME_SET: {
        if (!time)
            break;
        const int64_t now = time->GetValue();
        // Time going back counts as a step of 0 from the new time.
        const int64_t previous = now < m_gameTime ? now : m_gameTime;
        // With the clock at 1000, a set to 1500 gives a step of 500 and a set to 400 gives 0.
        const int64_t step = nftime::Sub(now, previous);
        m_skyTime = nftime::Add(m_skyTime, step);
        m_publicState = nftime::Add(m_publicState, step);
        m_gameTime = now;
        // After a step of 699 or more the clock has still moved, but the dependants hear of it
        // only at the next accepted event.
        if (step < kMaxGameTimeStep)
            m_time.RefreshDependants(now);
        break;
    }
    default:
        break;
    }
}
