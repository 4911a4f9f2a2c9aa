#pragma once

class NfUIDHeap;

// One freed id in its heap's queue, newest at the front. Made and deleted
// by the id code only.
class NfFreeUID {
public:
    // Queues id as the newest entry of heap's queue.
    NfFreeUID(NfUIDHeap* heap, unsigned id);
    // Takes the entry out of the queue.
    virtual ~NfFreeUID();
    NfFreeUID(const NfFreeUID&) = delete;
    NfFreeUID& operator=(const NfFreeUID&) = delete;

    unsigned GetID() const { return m_id; }

private:
    friend class NfUIDHeap;
    friend class NfUID;

    NfUIDHeap* m_heap;
    NfFreeUID* m_prev = nullptr; // newer
    NfFreeUID* m_next = nullptr; // older
    unsigned m_id;
};
