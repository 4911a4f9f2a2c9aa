#pragma once
#include <cstdint>

// One named interval of an NfTimer: performance-counter ticks measured in
// the current frame and in the last one.
class NfTimerThread {
public:
    static constexpr int kMaxName = 255;

    NfTimerThread(const char* name, NfTimerThread* next);
    NfTimerThread(const NfTimerThread&) = delete;
    NfTimerThread& operator=(const NfTimerThread&) = delete;

    const char* GetName() const { return m_name; }
    NfTimerThread* GetNext() const { return m_next; }
    int64_t GetCurrent() const { return m_current; }
    int64_t GetLast() const { return m_last; }

private:
    friend class NfTimer;

    char m_name[kMaxName + 1];
    NfTimerThread* m_next;
    int64_t m_start = 0;
    int64_t m_current = 0;
    int64_t m_last = 0;
    bool m_running = false;
};
