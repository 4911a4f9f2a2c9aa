/*
 * Decides whether a key event still belongs to the intro that just ended. Await opens the grace
 * with no clock running, Drawn starts the clock on the first frame, and once Takes has closed it,
 * only Await or Begin opens it again.
 */
#include "app/input/IntroSkipGrace.h"

#include "platform/input/KeyCodes.h"

void IntroSkipGrace::Await()
{
    m_open = true;
    m_awaiting = true;
    m_begun = 0;
}

void IntroSkipGrace::Drawn(int64_t now)
{
    if (m_open && m_awaiting)
        Begin(now);
}

void IntroSkipGrace::Begin(int64_t now)
{
    m_open = true;
    m_awaiting = false;
    m_begun = now;
}

bool IntroSkipGrace::Takes(const InputEvent& event, int64_t now, int64_t frequency)
{
    if (!m_open)
        return false;
    const bool key = event.kind == INPUT_KEY_DOWN || event.kind == INPUT_KEY_UP;
    const bool skipKey = key && (event.code == pl::key::Escape || event.code == pl::key::Space);
    const bool movedOn = (event.kind == INPUT_KEY_DOWN && !skipKey) || event.kind == INPUT_MOUSE_DOWN ||
                         event.kind == INPUT_JOY_DOWN;
    // In whole ticks: the last tick before kGraceMs is still within it.
    const bool soon = m_awaiting || frequency <= 0 || (now - m_begun) * 1000 < kGraceMs * frequency;
    // With 1000 ticks a second and a start at 500, Escape is taken at 3499 but closes the grace at
    // 3500.
    if (movedOn || (key && !soon)) {
        m_open = m_awaiting = false;
        return false;
    }
    return skipKey;
}
