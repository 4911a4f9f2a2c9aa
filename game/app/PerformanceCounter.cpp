/*
 * Supplies ticks from the platform's clock or from a counter that moves in fixed steps.
 */
#include "app/PerformanceCounter.h"

#include "platform/sys/Clock.h"

int64_t PlatformCounter::Now() { return pl::PerfCounter(); }

int64_t PlatformCounter::Frequency() { return pl::PerfFrequency(); }

// m_step relies on m_frequency being declared first. At 10 MHz, 20 ms give 200000 ticks; a
// fraction is cut off.
SteppedCounter::SteppedCounter(int stepMs)
    : m_frequency(pl::PerfFrequency()), m_step(m_frequency * stepMs / 1000), m_now(m_frequency)
{
}
