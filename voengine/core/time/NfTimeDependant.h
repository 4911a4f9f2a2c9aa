#pragma once
#include <cstddef>
#include <cstdint>

class NfTimeHeap;

// Anything that changes with time: linked into a scheduler, which refreshes
// it with the elapsed milliseconds, either in whole fixed steps or once with
// the whole time that passed.
class NfTimeDependant {
public:
    // Links into heap (none: unlinked); last refresh = the heap's time.
    explicit NfTimeDependant(NfTimeHeap* heap);
    virtual ~NfTimeDependant();
    NfTimeDependant(const NfTimeDependant&) = delete;
    NfTimeDependant& operator=(const NfTimeDependant&) = delete;

    virtual void Refresh(int64_t elapsed) = 0;

    // Moves the object to the head of heap's list (none: just unlinks).
    void SetTimeHeap(NfTimeHeap* heap);
    NfTimeHeap* GetTimeHeap() const { return m_heap; }
    // Asks the scheduler to delete the object right after its next refresh
    // (so it must have been made with new).
    void Remove() { keepAlive = false; }
    bool IsKeepAlive() const { return keepAlive; }
    int64_t GetLastRefresh() const { return lastRefresh; }
    // For a clock set from outside (a peer's or a record's time): the
    // scheduler looks at the object again even in the middle of a pass.
    void SetLastRefresh(int64_t time);

protected:
    // Subclasses choose their stepping: a fixed step (milliseconds, > 0) or
    // a variable one.
    bool fixedStep = false;
    int64_t step = 1000;
    int64_t lastRefresh = 0;
    bool keepAlive = true;

private:
    friend class NfTimeHeap;

    void Unlink(bool all);

    NfTimeDependant* m_next = nullptr;
    NfTimeDependant* m_prev = nullptr;
    NfTimeHeap* m_heap = nullptr;
    // The scheduler's bookkeeping: when the object was linked, and while
    // it is due in a fixed-step pass, how overdue and where in that heap.
    uint64_t m_linkStamp = 0;
    int64_t m_overdue = 0;
    std::size_t m_dueSlot = kNotDue;
    static constexpr std::size_t kNotDue = ~std::size_t(0);
};
