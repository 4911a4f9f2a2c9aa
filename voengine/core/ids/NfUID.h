#pragma once

class EkCamera;
class NfEvent;
class NfUIDHeap;

// Base of every object peers must agree on: it lives on the id heap of its
// owner and carries a 32-bit id (owner byte on top, serial below; 0 = none)
// by which events name it.
class NfUID {
public:
    // Puts the object at the head of heap's list with that id (0: none yet;
    // the object then takes one with ObtainUID or ForceUID). Without a heap
    // (null) the object starts detached, as SetOwner leaves it: no heap and
    // no id, whatever id says.
    NfUID(NfUIDHeap* heap, unsigned id);
    // Announces the death to the other peers when this peer hosts or owns
    // the heap, queues the id for reuse and leaves the heap.
    virtual ~NfUID();
    NfUID(const NfUID&) = delete;
    NfUID& operator=(const NfUID&) = delete;

    virtual void ProcessEvent(NfEvent* event) = 0;
    // Camera hooks of the game objects; nothing here.
    virtual void SetFirstPerson(EkCamera* camera);
    virtual void SetThirdPerson(EkCamera* camera);
    virtual void SetThirdPerson();
    virtual void SetCamera(EkCamera* camera);
    virtual void SetHidden();

    unsigned GetUID() const { return m_id; }
    // The object's heap belongs to this peer.
    bool IsLocal() const;
    NfUIDHeap* GetHeap() const { return m_heap; }

    // Moves the object to the heap of id's owner byte with a new id there;
    // without such a heap the object ends detached (no heap, no id).
    void SetOwner(unsigned id);
    // Sets the id, moving the object to the heap of the new owner byte when
    // that differs.
    void SetUID(unsigned id);

protected:
    // A new id from the heap: the oldest freed one once more than 256 wait,
    // else the next never-used one. Nothing when the object has no heap or
    // already has an id.
    void ObtainUID();
    // Exactly that id (0: ObtainUID); never replaces an id the object has.
    void ForceUID(unsigned id);
    // Queues the id on the heap for reuse; the object has no id afterwards.
    void ReleaseUID();
    // Takes the object out of its heap's list; with next set, the following
    // object first.
    void Unlink(bool next);
    // The id changed (taken, forced, released or set) after construction:
    // whatever indexed the object by its id must look again.
    virtual void IdChanged() {}

private:
    friend class NfUIDHeap;

    void LinkInto(NfUIDHeap* heap);

    NfUIDHeap* m_heap = nullptr;
    NfUID* m_prev = nullptr;
    NfUID* m_next = nullptr;
    unsigned m_id = 0;
};
