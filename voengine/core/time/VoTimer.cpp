/*
 * Keeps a linked list of named counters and draws their last-frame milliseconds as text. Create
 * hands out a counter that callers then start and stop themselves; Reset latches the frame length
 * and every counter together, and Render reads only those latched values.
 */
#include "voengine/core/time/VoTimer.h"

#include "ek/render/image/GtFont.h"
#include "platform/sys/Clock.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfCoreHost.h"
#include "voengine/core/time/VoTimerThread.h"

#include <cstdlib>
#include <cstring>

VoTimer::VoTimer() : m_secondsPerTick(1.0 / double(pl::PerfFrequency())), m_lastReset(pl::PerfCounter()) {}

VoTimer::~VoTimer()
{
    while (m_counters) {
        VoTimerThread* next = m_counters->GetNext();
        delete m_counters;
        m_counters = next;
    }
}

VoTimerThread* VoTimer::Create(const char* name)
{
    if (!name)
        name = "";
    for (VoTimerThread* t = m_counters; t; t = t->GetNext())
        if (std::strcmp(t->GetName(), name) == 0)
            return t;
    m_counters = new VoTimerThread(name, m_counters);
    m_counters->LoadCounter();
    return m_counters;
}

void VoTimer::Reset()
{
    const int64_t now = pl::PerfCounter();
    m_frameTicks = now - m_lastReset;
    m_lastReset = now;
    for (VoTimerThread* t = m_counters; t; t = t->GetNext())
        t->ResetCounter();
}

void VoTimer::Render(GtScreen* screen)
{
    NfCoreHost* host = NfCoreHost::Current();
    GtFont* font = host ? host->GetDebugFont() : nullptr;
    if (!font || !screen)
        return;
    font->SetScreen(screen);
    font->Printf(0, 0, "Tot %.2f", ToMilliseconds(m_frameTicks));
    // -1 lies below zero, so counters that measured nothing are drawn too when the variable is
    // unset; a value of 0 hides them.
    double threshold = -1.0;
    NfConsole* console = host->GetConsole();
    if (const char* value = console ? console->GetStringVariable("timer_threshold") : nullptr)
        threshold = std::atof(value);
    int y = 0;
    for (VoTimerThread* t = m_counters; t; t = t->GetNext()) {
        const double ms = ToMilliseconds(t->GetCounter());
        if (ms > threshold) {
            // Moves only for counters that are drawn, so hidden ones leave no gap: the first shown
            // sits at 10, the next at 20.
            y += 10;
            font->Printf(0, y, "%s %.2f", t->GetName(), ms);
        }
    }
}
