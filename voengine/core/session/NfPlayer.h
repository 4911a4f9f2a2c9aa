#pragma once
#include "voengine/core/session/NfChatLine.h"
#include "ek/scene/math/EkOrientation.h"
#include "voengine/core/ids/NfUIDHeap.h"

#include <bitset>
#include <functional>

class EkCamera;
class NetServer;
class NfActor;
class NfEvent;
class NfMain;
class NfServer;
class NfSessionHost;
class NfType;

// The record of one participant of a game, on every peer (this peer's own
// player and a copy of every other), and the id heap of the objects it
// owns: its id is their owner byte. It knows the participant's name, team
// and vehicle type, the actors it controls (the primary actor it spawned as
// and a secondary one it boarded) and the statistics of the running game.
// Made and destroyed by NfServer.
//
// Handlers that send or process further events may run the network loop
// underneath (a vehicle fetching a skin does), which can end the game and
// this record with it: they check by id that the record still exists
// before they go on.
class NfPlayer : public NfUIDHeap {
public:
    static constexpr int kMaxName = 63;
    // The deaths of each kind a player joining during a match is told of:
    // a score window shows no more than four digits of them.
    static constexpr int kMostDeathsTold = 9999;

    // The statistics of the running game, cleared together.
    struct Stats {
        int frags = 0;
        int playerKills = 0;
        int aircraftKills = 0;
        int groundKills = 0;
        int waterKills = 0;
        int otherKills = 0;
        int friendKills = 0;
        int playerDeaths = 0;
        int deaths = 0;
        float crossTally = 0.0f;
        float starTally = 0.0f;
        int glue = 0;
        int paint = 0;
        int plans = 0;
        int kits = 0;
    };

    // Deletes every object the player owns, then leaves the server's list.
    ~NfPlayer() override;

    void ProcessEvent(NfEvent* event);
    // Asks the host to spawn the player: where is a start number ("%d") or
    // the name of a place of the mission (start 0 when it has none).
    void Spawn(const char* where);
    // The camera to the primary actor, when there is one.
    void SetFirstPerson(EkCamera* camera);
    // Nothing to do; true.
    bool ChangeType(const char* name);
    void ResetStats() { stats = Stats(); }
    // The records that bring a peer joining during a match up to date with
    // the player's score: its frags, then one record per death (at most
    // kMostDeathsTold of each kind), each handed to tell in order.
    void TellScore(const std::function<void(NfEvent&)>& tell) const;
    // Adds the single-play statistics to the pilot file's totals (local
    // player only).
    void RegisterStats();

    unsigned GetID() const { return unsigned(m_id); }
    int GetFrags() const { return stats.frags; }
    const char* GetName() const { return m_name; }
    int GetTeam() const { return m_team; }
    bool IsActive() const { return m_active; }
    // On the host, for a peer that is still joining: it has been sent the
    // state of what the owner byte names (a player's id, or any other byte
    // for the mission and the framework), so every later change to it must
    // reach the peer, or the peer falls behind for good; a change made before
    // is in the state and must not reach it twice. Forgotten once the player
    // is activated or deactivated.
    void NoteStateSent(unsigned owner) { m_stateSent.set(StateSlot(owner)); }
    bool WasSentStateOf(unsigned owner) const { return m_stateSent.test(StateSlot(owner)); }
    void ForgetStateSent() { m_stateSent.reset(); }
    int GetNetId() const { return m_netId; }
    // On the host: the server transport that reaches the player's peer;
    // null for the host's own player and on clients.
    NetServer* GetTransport() const;
    // Which of the host's server transports that is (NfServer::Transport).
    int GetTransportHandle() const { return m_transport; }
    NfPlayer* GetNext() const { return m_next; }
    // The game server that made the record and holds its heap.
    NfServer* GetServer() const { return m_server; }
    // The actor the player spawned as, and the vehicle it has boarded; null
    // when none. The actors belong to their heaps, not to the record.
    NfActor* GetPrimaryActor() const { return m_primaryActor; }
    NfActor* GetSecondaryActor() const { return m_secondaryActor; }
    // The vehicle type it spawns as, and the one it will at its next spawn.
    NfType* GetType() const { return m_type; }
    NfType* GetPendingType() const { return m_pendingType; }
    // Where the primary actor sat in the boarded vehicle, in its frame.
    const EkOrientation& GetBoardOffset() const { return m_boardOffset; }
    // The actor is no longer the player's, primary or secondary.
    void ForgetActor(const NfActor* actor);

    Stats stats;

protected:
    friend class NfServer;

    NfPlayer(NfServer* server, NfSessionHost* host, int id, bool local);

private:
    void SetName(const char* name);
    // EVENT_PLAYER_SETPRIMARYACTOR: the actor with that id becomes the
    // player's, and this peer's view follows its own player's actor.
    void SetPrimaryActor(NfEvent* event, unsigned uid);
    void SetSecondaryActor(NfEvent* event, unsigned uid);
    void InitRequest(NfEvent* event);
    void SpawnRequest(NfEvent* event);
    void Spawned(NfEvent* event);
    void Enter();
    void Exit();
    // The local player's looks sent with its new actor.
    void SendAppearance();
    // Raises a pilot-file total chunk by one (or by count).
    void AddToTotal(const char* chunk, int count);
    NfType* TypeByID(int id) const;
    // The record is still the server object's (what was processed may
    // have ended the game).
    static bool Exists(NfServer* server, int id, const NfPlayer* record);
    // Players have ids 1 to 239; the framework's owner bytes share slot 0,
    // since the mission's answer tells all of their state at once.
    static constexpr unsigned kOwnerBytes = 256;
    static constexpr unsigned kFirstFrameworkOwner = 240;
    static unsigned StateSlot(unsigned owner)
    {
        owner &= kOwnerBytes - 1;
        return owner >= kFirstFrameworkOwner ? 0 : owner;
    }

    char m_name[kMaxName + 1] = "Player";
    int m_netId = 0;
    bool m_active = false;
    std::bitset<kOwnerBytes> m_stateSent;
    int m_id;
    int m_team = 0;
    EkOrientation m_boardOffset;
    NfType* m_pendingType = nullptr;
    NfType* m_type = nullptr;
    NfActor* m_primaryActor = nullptr;
    NfActor* m_secondaryActor = nullptr;
    NfPlayer* m_prev = nullptr;
    NfPlayer* m_next = nullptr;
    NfServer* m_server;
    NfSessionHost* m_host;
    // The host's root, as events are processed and saved through it.
    NfMain* m_main;
    // The host's server transport that reaches this player's peer, by its
    // handle (a record never holds a transport itself).
    int m_transport = 0;
    // The host granted this peer's player request once: only then may it
    // activate its player.
    bool m_admitted = false;
    // The chat lines the host takes from this peer now.
    NfChatLine::Allowance m_chat;
};
