#pragma once

class NfUIDHeap;

// What the id heaps need of the game session that holds them: whether this
// peer hosts, the heap of an owner byte (an object moves there when its id
// changes owner), and the announcement that an object is gone. The game
// server implements it and hands itself to the heaps it makes.
class NfUIDSpace {
public:
    NfUIDSpace(const NfUIDSpace&) = delete;
    NfUIDSpace& operator=(const NfUIDSpace&) = delete;

    // This peer hosts the game.
    virtual bool IsLocal() const = 0;
    // The heap of that owner byte; null when there is none.
    virtual NfUIDHeap* GetUIDHeapByID(int owner) const = 0;
    // Tells the other peers, and the host, that the object with that id is
    // gone; fromOwner when this peer owns the object, so that the host does
    // not send the news back where it came from.
    virtual void AnnounceGone(unsigned id, bool fromOwner) = 0;

protected:
    NfUIDSpace() = default;
    virtual ~NfUIDSpace() = default;
};
