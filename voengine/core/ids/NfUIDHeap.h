#pragma once

#include <unordered_map>

class NfFreeUID;
class NfUID;
class NfUIDSpace;

// The object-id heap of one owner (a player, or the mission with owner
// 254): its live objects, newest first, and the queue of freed ids. Ids are
// (owner << 24) + serial; a freed id is handed out again only once more
// than 256 freed ids wait, so that peers that may still name it have long
// forgotten it.
class NfUIDHeap {
public:
    // Freed ids that must wait before the oldest of them is reused.
    static constexpr int kReuseAfter = 256;

    // The space is the game session that holds the heap (null: none; the
    // heap's objects then never move or announce their deaths).
    NfUIDHeap(NfUIDSpace* space, unsigned owner, bool local);
    // Deletes every object (each announces its death), then
    // the free queue.
    virtual ~NfUIDHeap();
    NfUIDHeap(const NfUIDHeap&) = delete;
    NfUIDHeap& operator=(const NfUIDHeap&) = delete;

    // Deletes every object of the heap; the free queue stays.
    void FreeUIDs();
    // The first object for null, else the one after previous (newest first).
    NfUID* GetNextUID(NfUID* previous);
    // The object with that id, null when none.
    NfUID* GetUID(unsigned id);
    // The heap belongs to this peer: deaths of its objects are announced.
    bool IsLocalHeap() const { return m_local; }
    NfUIDSpace* GetSpace() const { return m_space; }
    unsigned GetOwner() const { return m_owner; }
    // Number of freed ids waiting for reuse.
    int GetFreeCount() const { return m_freeCount; }
    // The id the next object takes when no freed id is due.
    unsigned GetNextID() const { return m_nextId; }

private:
    friend class NfUID;
    friend class NfFreeUID;

    // Every event to an object looks it up by id, so the live objects with
    // an id are also indexed; the list keeps the order (newest first).
    void Index(NfUID* object);
    void Unindex(NfUID* object);

    bool m_local;
    NfUIDSpace* m_space;
    unsigned m_owner;
    NfUID* m_firstObject = nullptr;
    std::unordered_multimap<unsigned, NfUID*> m_byId;
    NfFreeUID* m_firstFree = nullptr; // newest
    NfFreeUID* m_lastFree = nullptr;  // oldest
    unsigned m_nextId;
    int m_freeCount = 0;
};
