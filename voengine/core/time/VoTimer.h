#pragma once
#include <cstdint>

class GtScreen;
class VoTimerThread;

// Named profiling counters of processor time per frame, drawn as an
// overlay. Counters are made on first use and live as long as the timer.
class VoTimer {
public:
    VoTimer();
    ~VoTimer();
    VoTimer(const VoTimer&) = delete;
    VoTimer& operator=(const VoTimer&) = delete;

    // The counter of exactly that name (case-sensitive), or a new one at
    // the head of the list, started.
    VoTimerThread* Create(const char* name);
    // Once per frame: latches every counter.
    void Reset();
    // "Tot" and every counter above the console variable timer_threshold
    // (milliseconds), with NfMain's debug font.
    void Render(GtScreen* screen);

    VoTimerThread* GetFirst() const { return m_counters; }
    int64_t GetFrameTicks() const { return m_frameTicks; }
    // Ticks to milliseconds.
    double ToMilliseconds(int64_t ticks) const { return double(ticks) * m_secondsPerTick * 1000.0; }

private:
    double m_secondsPerTick;
    int64_t m_lastReset;
    int64_t m_frameTicks = 0;
    VoTimerThread* m_counters = nullptr;
};
