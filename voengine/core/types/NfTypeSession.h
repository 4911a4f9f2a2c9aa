#pragma once
#include "voengine/core/ids/NfUIDSpace.h"

class NfActor;
class NfPlayer;
class NfServer;
class NfUID;

// What the type database, its types and their instances need of the game
// session: the ids and heaps of the objects, the players events are
// answered to, the host's answers waited for, files fetched from the host,
// and the players told when an actor they control changes or goes. The
// game server implements it; the types reach it through their host.
class NfTypeSession : public NfUIDSpace {
public:
    // The session itself, as events are delivered through it.
    virtual NfServer* AsServer() = 0;

    virtual bool IsConnected() const = 0;
    // One turn of waiting for the host: what is packed leaves, what arrived
    // is handled, then a short rest.
    virtual void Flush() = 0;
    virtual void PollRemote() = 0;
    virtual void Idle() = 0;

    // Null when no player has that id.
    virtual NfPlayer* GetPlayerByID(int id) const = 0;
    // The heap of this peer's own player; null without one.
    virtual NfUIDHeap* GetLocalHeap() const = 0;
    // This peer's own player exists and has that id.
    virtual bool IsLocalPlayerID(unsigned id) const = 0;
    // The object with that id, null when its heap or the object is missing.
    virtual NfUID* GetUID(unsigned id) const = 0;
    // Fetches path from the host; its size, 0 on failure.
    virtual int GetRemoteFile(const char* path, bool toCache) = 0;

    // Every player that names the actor, and the one that controls it,
    // forgets it.
    virtual void ForgetActor(NfActor* actor) = 0;
    // The player that controls the actor takes the actor's team.
    virtual void TakeActorTeam(NfActor* actor) = 0;

protected:
    NfTypeSession() = default;
    ~NfTypeSession() override = default;
};
