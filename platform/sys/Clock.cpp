/*
 * Reads the steady clock relative to g_start, so setting the wall clock does not disturb it, and
 * builds the sleeping functions on PerfCounter and SleepMs.
 */
#include "platform/sys/Clock.h"

#include <chrono>
#include <thread>

namespace pl {
namespace {
using Steady = std::chrono::steady_clock;
// Set when the library loads, i.e. before the program's main.
const Steady::time_point g_start = Steady::now();
} // namespace

int64_t PerfCounter()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - g_start).count();
}

int64_t PerfFrequency() { return 1000000; }

uint32_t TimeMs()
{
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - g_start).count());
}

void SleepMs(int milliseconds)
{
    if (milliseconds <= 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SleepRestOfPass(int64_t began, int passMs)
{
    const int64_t spentMs = (PerfCounter() - began) * 1000 / PerfFrequency();
    if (spentMs < passMs)
        SleepMs(int(passMs - spentMs));
}

void SleepToVerticalBlank()
{
    // Between 1 and 16667: exactly on a blank it waits a whole period. At 20000 the remainder is
    // 3333 and the wait 13334, rounded up to 14 ms so as not to wake early.
    const int64_t wait = kRefreshMicros - PerfCounter() % kRefreshMicros;
    SleepMs(int((wait + 999) / 1000));
}

} // namespace pl
