#pragma once
#include <cstdint>

class NfMain;
class NfTimerThread;

// A named-interval profiler on the performance counter: code between
// Load(name) and Release(name) adds to that interval's total of the frame;
// Reset, once per frame, makes the totals the last frame's.
class NfTimer {
public:
    explicit NfTimer(NfMain* main);
    ~NfTimer();
    NfTimer(const NfTimer&) = delete;
    NfTimer& operator=(const NfTimer&) = delete;

    // Frame boundary.
    void Reset();
    // Resets one interval only (none of that name: nothing).
    void Reset(const char* name);
    // Starts measuring the named interval (made on first use).
    void Load(const char* name);
    // Ends the running measurement of the interval and adds it to the frame.
    void Release(const char* name);

    // The interval's last-frame time in seconds, 0 for an unknown name.
    float GetTime(const char* name);
    // The interval's share of the last frame in percent, 0 for an unknown
    // name or an empty frame.
    float GetPercent(const char* name);
    // The last frame's time in seconds.
    float GetTotalTime() const;
    // Names in list order, then null (and the walk starts again).
    const char* GetNextTimer();
    NfMain* GetMain() const { return m_main; }

protected:
    // The interval of exactly that name (case-sensitive), or null.
    NfTimerThread* GetThread(const char* name);

private:
    double m_secondsPerTick;
    int64_t m_lastReset;
    int64_t m_frameTicks = 0;
    NfMain* m_main;
    NfTimerThread* m_threads = nullptr;
    NfTimerThread* m_cursor = nullptr;
};
