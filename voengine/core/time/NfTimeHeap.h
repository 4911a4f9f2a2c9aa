#pragma once
#include <cstdint>
#include <vector>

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

    // The fixed-step pass keeps the objects that are due in a binary heap,
    // ordered as a walk of the whole list would choose them: the most
    // overdue first, and among equals the one nearest the head (the one
    // linked last). Only objects whose stepping changed are looked at again
    // after a refresh, so a step costs O(log n) instead of a walk.
    void CollectDue(int64_t now);
    // Looks again at every object linked since the last look.
    void CollectLinked();
    // Puts object into, moves it within or takes it out of the due heap
    // after its stepping or last refresh time changed.
    void Rekey(NfTimeDependant* object);
    void DropDue(NfTimeDependant* object);
    void ClearDue();
    bool Before(const NfTimeDependant* a, const NfTimeDependant* b) const;
    void SiftUp(std::size_t slot);
    void SiftDown(std::size_t slot);
    void Place(NfTimeDependant* object, std::size_t slot);

    int64_t m_time = 0;
    NfTimeDependant* m_first = nullptr;
    // The object the variable-step walk handles next; an object that leaves
    // the list moves it on, so a refresh may delete any other object.
    NfTimeDependant* m_cursor = nullptr;

    // Every link stamps the object with the next number, so the list is in
    // descending stamp order and a stamp compares positions in it.
    uint64_t m_linkStamp = 0;
    // Objects stamped after this have not been looked at by the pass yet.
    uint64_t m_collectedStamp = 0;
    // Nested fixed-step passes (a refresh that advances the same clock)
    // and a count of passes begun, by which an outer pass notices one.
    int m_passDepth = 0;
    uint64_t m_passCount = 0;
    int64_t m_passNow = 0;
    std::vector<NfTimeDependant*> m_due;
};
