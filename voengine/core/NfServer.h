#pragma once
#include "voengine/core/NfConsoleCallback.h"

class NfEvent;
class NfMain;
class NfPlayer;
class NfUID;
class NfUIDHeap;

// The framework's side of a game: the player records (each also the id heap
// of the objects its player owns) and which of them is this peer's, the
// player ids, the delivery of events to the host and the other peers, and
// the events addressed to 0xFD000000. It always exists once the framework
// is open: single play is a game this peer hosts for nobody else.
class NfServer : public NfConsoleCallback {
public:
    // Player ids run from 1 to 239; slot 0 is always taken.
    static constexpr int kPlayerSlots = 240;

    explicit NfServer(NfMain* main);
    ~NfServer() override;
    NfServer(const NfServer&) = delete;
    NfServer& operator=(const NfServer&) = delete;

    // Hosts a game (host true): the local player is made with the first
    // free id. Joining another peer's game comes with the network transport.
    bool Connect(const char* name, bool host);
    // Ends the game on this peer: players gone, ids free, idle host.
    void Disconnect();

    // Takes in and processes what the network side has received; a peer
    // waiting for an answer calls it in a loop. Nothing arrives while no
    // transport is open.
    void PollRemote();
    // Fetches a file from the host (into "cache\" with toCache); non-zero
    // on success. Without a transport to a host nothing can be fetched.
    int GetRemoteFile(const char* path, bool toCache);

    // Handler of events addressed to 0xFD000000.
    void ProcessEvent(NfEvent* event);
    // Delivery to one peer (null or the local player: processed here on the
    // host) and to every other active peer.
    void SendPrivateEvent(NfEvent* event, NfPlayer* player, bool reliable);
    void SendPublicEvent(NfEvent* event, bool reliable);

    NfPlayer* GetPlayerByID(int id) const;
    NfPlayer* GetNextPlayer(NfPlayer* previous) const;
    NfPlayer* GetLocalPlayer() const { return m_localPlayer; }
    // 254: the current mission's heap (null without a mission); otherwise
    // the heap of the player with that id.
    NfUIDHeap* GetUIDHeapByID(int owner) const;
    // The object with that id, null when its heap or the object is missing.
    NfUID* GetUID(unsigned id) const;
    bool IsLocal() const { return m_hosting; }
    bool IsConnected() const { return m_connected; }
    bool IsShowingEvents() const { return m_showEvents; }
    NfMain* GetMain() const { return m_main; }

    // Removes one player (its objects go with it).
    void DestroyPlayer(int id);
    void DestroyPlayers();
    // Deletes every object owned by players.
    void FreePlayerUIDs();
    // Number of taken player ids besides slot 0.
    int GetPlayerCount() const { return m_playerCount; }

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;

protected:
    // First free id (taken), or -1 when all are taken.
    int AllocPlayer();
    void ReservePlayer(int id);
    void FreePlayer(int id);
    NfPlayer* GetPlayerByNetId(int netId) const;

private:
    friend class NfPlayer;

    void ClearSlots();

    NfMain* m_main;
    bool m_showEvents = false;
    bool m_hosting = false;
    bool m_connected = false;
    NfPlayer* m_players = nullptr;
    NfPlayer* m_localPlayer = nullptr;
    NfPlayer* m_servedPlayer = nullptr;
    unsigned char m_slots[kPlayerSlots] = {};
    int m_playerCount = 0;
};
