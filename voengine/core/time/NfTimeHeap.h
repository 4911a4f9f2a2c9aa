#pragma once
#include <cstdint>

class NfTimeDependant;

// A scheduler of time-dependent objects on one 64-bit millisecond clock.
// Advancing it catches every fixed-step object up in whole steps, the most
// overdue first, and then gives every variable-step object the time that
// passed since its last refresh.
class NfTimeHeap {
public:
    NfTimeHeap() = default;
    // Unlinks every object; the objects stay alive.
    ~NfTimeHeap();
    NfTimeHeap(const NfTimeHeap&) = delete;
    NfTimeHeap& operator=(const NfTimeHeap&) = delete;

    // Sets the clock and every object's last refresh time; refreshes none.
    void SetCurrentTime(int64_t time);
    int64_t GetTime() const { return m_time; }
    void RefreshDependants(int64_t now);

    NfTimeDependant* GetFirst() const { return m_first; }
    NfTimeDependant* GetNext(const NfTimeDependant* object) const;

private:
    friend class NfTimeDependant;

    // Deletes an object whose keep-alive flag is clear.
    void Discard(NfTimeDependant* object);

    int64_t m_time = 0;
    NfTimeDependant* m_first = nullptr;
    // The object the variable-step walk handles next; an object that leaves
    // the list moves it on, so a refresh may delete any other object.
    NfTimeDependant* m_cursor = nullptr;
};
