#pragma once
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/session/NfTransferList.h"
#include "voengine/core/types/NfTypeSession.h"
#include "voengine/net/NetServerInfo.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class IpxClient;
class IpxServer;
class Net;
class NetMessage;
class NetServer;
class NfActor;
class NfEvent;
class NfMain;
class NfSessionHost;
class NfPlayer;
class NfUID;
class NfUIDHeap;
template <class Owner> class NfCommandTable;
class UdpClient;
class UdpServer;

// The framework's side of a game: the player records (each also the id heap
// of the objects its player owns) and which of them is this peer's, the
// player ids, the transports to the other peers (an IPX and a UDP server
// while hosting with networking on, an IPX and a UDP client always), the
// delivery of events to the host and the other peers, the events addressed
// to TARGET_SERVER, the description server browsers receive, and file
// transfers. It always exists once the framework is open: single play is a
// game this peer hosts for nobody else.
//
// Everything runs on the game thread. Peers are not trusted: what arrives is
// checked by NfEventGate before it is processed, and a refusal is reported
// once per peer and kind.
class NfServer : public NfConsoleCallback, public NfTypeSession {
public:
    // Player ids run from 1 to 239; slot 0 is always taken.
    static constexpr int kPlayerSlots = 240;

    // The transports, also the transport handle that EVENT_PLAYER_CREATE
    // carries for a player reached through a server transport (0: none).
    enum Transport : int { kNone = 0, kIpxServer = 1, kUdpServer = 2, kIpxClient = 3, kUdpClient = 4 };
    // Where a transport message came from, and where its answer goes.
    struct Link {
        int transport = kNone;
        int32_t connection = 0;
        bool operator==(const Link& o) const { return transport == o.transport && connection == o.connection; }
    };

    // How long the blocking waits last, in milliseconds. A wait for an
    // answer spans a round trip that a lossy link may need many resends (one
    // a second) for: at half the datagrams lost a round trip succeeds only a
    // quarter of the time, so the waits allow twenty tries.
    struct Waits {
        int64_t playerId = 20000;       // joining: for the host's PlayerID
        int64_t transferAnswer = 20000; // a transfer's request: for the answer
        int64_t transferStall = 20000;  // a running transfer: between two messages
        int64_t playerRequest = 20000;  // a player request: for the host's answer
        int64_t admission = 30000;     // a player request: for admission, asking again while told to wait
        int64_t askAgain = 250;        // a player request told to wait: before asking again
        int64_t activation = 20000;    // the host: for an admitted player's activation
    };

    // Called on every turn of a blocking wait (joining, transfers, requests
    // to the host), after the network has been polled.
    using IdleCallback = void (*)(void* user);
    // Receives the server descriptions ListServers asks for.
    using ListCallback = void (*)(NetServerInfo* info, void* user);

    // Makes and opens both client transports, a new game identifier and
    // the server description; registers the variables network,
    // transfer_fast, transfer_enabled and transfer_auto and the command
    // show_events.
    // The host is the framework above, kept for the server's life.
    explicit NfServer(NfSessionHost* host);
    ~NfServer() override;
    NfServer(const NfServer&) = delete;
    NfServer& operator=(const NfServer&) = delete;

    // Hosts a game (host true; with the variable network on, an IPX and a
    // UDP server are opened) or joins the game at name (an IPX address text
    // or a host name) and waits for the host's player id.
    bool Connect(const char* name, bool host);
    // Ends the game on this peer: players gone, ids free, server transports
    // closed, the host left, transfers failed; an idle host remains.
    void Disconnect();

    // Takes every waiting transport message and handles it; called once
    // per game tick and while waiting. Safe to call from inside what it
    // handles (a handler that waits for the network).
    void PollRemote() override;
    // Sends what the transports have packed.
    void Flush() override;
    // One turn of a blocking wait: the idle callback, then a short sleep.
    void Idle() override;

    // Handler of events addressed to TARGET_SERVER.
    void ProcessEvent(NfEvent* event);
    // Delivery to one peer (null or the local player: processed here on the
    // host; on a client: to the host) and to every other active peer.
    void SendPrivateEvent(NfEvent* event, NfPlayer* player, bool reliable);
    void SendPublicEvent(NfEvent* event, bool reliable);

    // Refreshes the server description and gives it to the server
    // transports.
    void UpdateInfo();
    const NetServerInfo& GetInfo() const { return m_info; }
    // Asks for server descriptions: a broadcast without host, else that
    // host; replies arrive through PollRemote, to the callback or (null) as
    // console lines.
    void ListServers(ListCallback callback, void* user, const char* host);
    // The player table on the console.
    void ListPlayers();

    NfPlayer* GetPlayerByID(int id) const override;
    NfPlayer* GetNextPlayer(NfPlayer* previous) const;
    NfPlayer* GetLocalPlayer() const { return m_localPlayer; }
    // 254: the current mission's heap (null without a mission); otherwise
    // the heap of the player with that id.
    NfUIDHeap* GetUIDHeapByID(int owner) const override;
    // The object with that id, null when its heap or the object is missing.
    NfUID* GetUID(unsigned id) const override;
    bool IsLocal() const override { return m_hosting; }
    bool IsConnected() const override { return m_connected; }
    // Why the last Connect failed, for the player (empty after a success),
    // or why the game it opened was given up afterwards (SetFailure).
    const std::string& GetFailure() const { return m_failure; }
    void SetFailure(const std::string& why) { m_failure = why; }
    bool IsShowingEvents() const { return m_showEvents; }
    // The root, as events are processed and saved through it.
    NfMain* GetMain() const { return m_main; }
    NfSessionHost* GetHost() const { return m_host; }

    NfServer* AsServer() override { return this; }
    NfUIDHeap* GetLocalHeap() const override;
    bool IsLocalPlayerID(unsigned id) const override;
    // The death goes to every other peer and to the host.
    void AnnounceGone(unsigned id, bool fromOwner) override;
    void ForgetActor(NfActor* actor) override;
    void TakeActorTeam(NfActor* actor) override;

    // Removes one player (its objects go with it).
    void DestroyPlayer(int id);
    void DestroyPlayers();
    // Deletes every object owned by players.
    void FreePlayerUIDs();
    // Number of taken player ids besides slot 0.
    int GetPlayerCount() const { return m_info.players; }

    // File transfer with the host. GetRemoteFile fetches path into the
    // cache and returns its size, 0 on failure; UploadFile sends path to
    // the host. Both wait, polling the network, until the transfer ends.
    int GetRemoteFile(const char* path, bool toCache) override;
    bool UploadFile(const char* path);
    void FailAllTransfers();
    NfTransferList& GetTransfers() { return m_transfers; }

    // The port (UDP) and socket number (IPX) hosting opens and joining and
    // listing address; 19400 unless set (0 hosts on any free one).
    void SetPort(int port) { m_port = port; }
    int GetPort() const { return m_port; }
    // The port a server transport took; 0 when it is not open.
    int GetServerPort(Transport transport) const;
    // The transport (null when it is not open).
    Net* GetNet(int transport) const;
    // The client transport connected to a host (kIpxClient or kUdpClient),
    // kNone when neither is.
    int GetJoinedTransport() const;
    IpxClient* GetIpxClient() const { return m_ipxClient.get(); }
    UdpClient* GetUdpClient() const { return m_udpClient.get(); }
    IpxServer* GetIpxServer() const { return m_ipxServer.get(); }
    UdpServer* GetUdpServer() const { return m_udpServer.get(); }

    void SetIdleCallback(IdleCallback callback, void* user);
    void SetWaits(const Waits& waits) { m_waits = waits; }
    const Waits& GetWaits() const { return m_waits; }

    // Console lines of the server, into its own framework root's console.
    void Print(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // The same in red, with the line feed added.
    void PrintError(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // A console variable of the framework root; fallback without one.
    bool GetBoolean(const char* name, bool fallback) const;

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;

protected:
    friend class NfPlayer;
    friend class NfTransferList;

    // The game has as many players as maxplayers allows (says so); a
    // maxplayers of 0 or less, or none, sets no limit.
    bool IsFull() const;
    // The running mission refuses new players (single play, a level still
    // loading, a match between its end and its restart); says so.
    bool IsClosedByMission() const;
    // First free id (taken), or -1 when all are taken.
    int AllocPlayer();
    void ReservePlayer(int id);
    void FreePlayer(int id);
    // The player reached through that transport and connection.
    NfPlayer* GetPlayerByLink(const Link& link) const;
    // Sends one transport message through the transport of link.
    bool PutMessage(const Link& link, uint32_t type, const void* data, uint32_t length, bool reliable);
    NfTransfer* GetTransferByHandle(unsigned handle) const { return m_transfers.GetByHandle(handle); }

private:
    static const NfCommandTable<NfServer>& Commands();
    void RunShowEvents(int argc, char** argv, bool restricted);
    // What every event sent goes through: shown when show_events is on, and
    // a target of the local player's heap (owner 0xF0) given its real id.
    void PrepareOutgoing(NfEvent* event, bool reliable, const char* how) const;
    // False when polling must stop at once (the game has ended).
    bool HandleMessage(int transport, NetMessage& message);
    void HandleConnect(const Link& link, const NetMessage& message);
    void HandleDisconnect(const Link& link, const NetMessage& message);
    void HandleDisconnected(const NetMessage& message);
    void HandleClientData(const Link& link, const NetMessage& message);
    void HandleServerData(const NetMessage& message);
    void HandleServerInfo(const NetMessage& message);
    // The event a peer's data message carries (shown when show_events is
    // on); false and why when it is no whole event.
    bool ReadEvent(const NetMessage& message, NfEvent* event, const char** reason) const;
    // A peer's event was refused: one line per peer and kind of refusal.
    void ReportRefusal(int player, int rule, const NfEvent& event);
    void ReportMalformed(int player, const char* reason);
    // True (and who names the peer) the first time that peer is refused
    // for that rule.
    bool FirstRefusal(int player, int rule, char* who, size_t size);
    // Why a host gave no player id: its Player ID message then carries the
    // reason and the game's players and limit after the id of -1 (an older
    // host sends the id alone: no reason).
    struct NoPlayerId {
        enum Reason : int32_t { kUnsaid = 0, kFull = 1, kClosed = 2 };
        int32_t reason = kUnsaid;
        int32_t players = 0;
        int32_t most = 0;
    };
    static constexpr uint32_t kNoPlayerIdSize = 16;
    bool WaitForPlayerId(Net* client, int32_t* id, NoPlayerId* why);
    // The player's line for a join the host gave no id.
    void SayNoPlayerId(int32_t id, const NoPlayerId& why);
    // The served player that never activated within its time loses its
    // turn, so that it cannot keep every later joiner out.
    void ExpireAdmission();
    bool HostOn(int transport);
    void LeaveHost();
    void ClearSlots();

    NfSessionHost* m_host;
    NfMain* m_main;
    bool m_showEvents = false;
    bool m_hosting = false;
    bool m_connected = false;
    bool m_joining = false;
    NfPlayer* m_players = nullptr;
    NfPlayer* m_localPlayer = nullptr;
    NfPlayer* m_servedPlayer = nullptr;
    int64_t m_servedSince = 0; // when the served player was granted (ms)
    NetServerInfo m_info;
    std::unique_ptr<IpxServer> m_ipxServer;
    std::unique_ptr<IpxClient> m_ipxClient;
    std::unique_ptr<UdpServer> m_udpServer;
    std::unique_ptr<UdpClient> m_udpClient;
    std::string m_failure;
    ListCallback m_listCallback = nullptr;
    void* m_listUser = nullptr;
    unsigned char m_slots[kPlayerSlots] = {};
    // Kinds of refusal already reported, per player id (0: the host).
    uint32_t m_refusalsReported[kPlayerSlots] = {};
    NfTransferList m_transfers;
    int m_port;
    Waits m_waits;
    IdleCallback m_idle = nullptr;
    void* m_idleUser = nullptr;
};
