#pragma once
#include <cstdint>

// One named profiling counter of a VoTimer: processor time of the code
// bracketed by LoadCounter and ReleaseCounter, summed per frame. The member
// forms need a counter; the static forms of the same names accept null (a
// counter that was never made) and then do nothing:
//     VoTimerThread::LoadCounter(counter); ...; VoTimerThread::ReleaseCounter(counter);
class VoTimerThread {
public:
    static constexpr int kMaxName = 255;

    VoTimerThread(const char* name, VoTimerThread* next);
    VoTimerThread(const VoTimerThread&) = delete;
    VoTimerThread& operator=(const VoTimerThread&) = delete;

    void LoadCounter();
    void ReleaseCounter();
    // The frame's totals become the last frame's; the frame starts empty.
    void ResetCounter();
    // Ticks of the last finished frame.
    int64_t GetCounter() const { return m_lastTicks; }
    int GetCalls() const { return m_lastCalls; }
    const char* GetName() const { return m_name; }
    VoTimerThread* GetNext() const { return m_next; }

    static void LoadCounter(VoTimerThread* counter);
    static void ReleaseCounter(VoTimerThread* counter);
    static void ResetCounter(VoTimerThread* counter);
    static int64_t GetCounter(const VoTimerThread* counter);
    static const char* GetName(const VoTimerThread* counter);
    static VoTimerThread* GetNext(const VoTimerThread* counter);

private:
    char m_name[kMaxName + 1];
    VoTimerThread* m_next;
    int64_t m_start = 0;
    int64_t m_ticks = 0;
    int64_t m_lastTicks = 0;
    int m_calls = 0;
    int m_lastCalls = 0;
};
