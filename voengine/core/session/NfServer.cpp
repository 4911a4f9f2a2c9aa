/*
 * Keeps the session of one game: the slots and records of its players, the transports that link
 * the peers, and the events that pass between them. Connect starts a game as host or joins one,
 * and Disconnect brings everything back to the resting state, which is why Connect calls it first.
 * PollRemote takes messages off the open transports and HandleMessage sorts them; event data is
 * decoded, put to the gate, saved and then processed. ProcessEvent applies the events that make,
 * admit, activate and remove players and objects, while SendPrivateEvent and SendPublicEvent carry
 * events out. Handling an event can destroy a record, so code that goes on afterwards looks the
 * player up again by id.
 */
#include "voengine/core/session/NfServer.h"

#include "platform/sys/ByteOrder.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Guid.h"
#include "voengine/core/session/NfChatLine.h"
#include "voengine/core/console/NfCommandTable.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/event/NfEventBoolean.h"
#include "voengine/core/event/NfEventGate.h"
#include "voengine/core/event/NfEventTypeInstance.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventPlayerClient.h"
#include "voengine/core/event/NfEventTarget.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/session/NfSessionHost.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/ids/NfUID.h"
#include "voengine/net/IpxClient.h"
#include "voengine/net/IpxServer.h"
#include "voengine/net/NetProtocol.h"
#include "voengine/net/UdpClient.h"
#include "voengine/net/UdpServer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
enum Command : unsigned { kShowEvents = 1 };
// The owner byte under which GetUIDHeapByID answers with the mission's heap instead of a player's.
constexpr int kMissionHeap = int(NfTargetOwner(TARGET_MISSION));
// Refusals that are no rule of the gate: a record that is not an event.
constexpr int kMalformed = 31;
// Chat lines beyond a peer's allowance.
constexpr int kChatFlood = 30;

// A text a transport delivered: at most its length, up to its first NUL.
std::string MessageText(const NetMessage& m)
{
    if (!m.data)
        return std::string();
    const char* text = reinterpret_cast<const char*>(m.data);
    size_t n = 0;
    // The length is tested before the byte is read, so a text without a NUL ends at the message's
    // edge. Five bytes "ab", NUL, "cd" give "ab".
    while (n < m.length && text[n])
        ++n;
    return std::string(text, n);
}

// Fills a text field of the server info. The field is zeroed first and one byte less than its size
// is copied, so the result is terminated even when cut, and no tail of a longer earlier text
// remains. Null gives an empty field.
void CopyText(char* out, const char* text)
{
    std::memset(out, 0, NetServerInfo::kTextSize);
    std::strncpy(out, text ? text : "", NetServerInfo::kTextSize - 1);
}
} // namespace

// The two client transports are made here and last as long as the server object, since they serve
// both joining and listing games. The server transports are made by HostOn and dropped by
// Disconnect. Without a host object there is no root and no console, and the settings and commands
// are left out.
NfServer::NfServer(NfSessionHost* host)
    : m_host(host), m_main(host ? host->GetRoot() : nullptr), m_transfers(this), m_port(kNetPort)
{
    ClearSlots();
    pl::NewGuid(m_info.guid);
    m_ipxClient.reset(new IpxClient);
    m_ipxClient->Open();
    m_udpClient.reset(new UdpClient);
    m_udpClient->Open();
    UpdateInfo();
    if (NfConsole* console = host ? host->GetConsole() : nullptr) {
        // Plain settings: nothing needs to see them change.
        for (const char* name : {"network", "transfer_fast", "transfer_enabled", "transfer_auto"})
            console->AddVariable(name, NFVAR_BOOLEAN, nullptr, 0);
        // These are the starting values. With network false, Connect as host opens no transport
        // and gives a game on this peer alone.
        console->Execute("set network false");
        console->Execute("set transfer_fast false");
        console->Execute("set transfer_enabled true");
        console->Execute("set transfer_auto true");
        Commands().Register(*console, *this);
    }
}

NfServer::~NfServer()
{
    // Has to come first: it destroys the players and leaves a joined host, which still needs the
    // client transports released below.
    Disconnect();
    if (NfConsole* console = m_host ? m_host->GetConsole() : nullptr)
        Commands().Unregister(*console);
    m_ipxClient.reset();
    m_udpClient.reset();
}

// Formats into a fixed buffer, so a text beyond 1023 characters is cut. The finished text is
// handed on as an argument of "%s", so a percent sign that came from a player's name or a remote
// message is not read as a format again.
void NfServer::Print(const char* format, ...) const
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (m_host)
        m_host->Write("%s", text);
    else
        NfPrint("%s", text);
}

void NfServer::PrintError(const char* format, ...) const
{
    // Smaller than the buffer in Print so that the marks fit around a full text: 999 characters,
    // two marks and the newline make 1002, below the 1023 Print can hold.
    char text[1000];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Print("\001%s\007\n", text);
}

// Reads a console setting; the fallback stands in when there is no console or the variable has not
// been added.
bool NfServer::GetBoolean(const char* name, bool fallback) const
{
    NfConsole* console = m_host ? m_host->GetConsole() : nullptr;
    if (!console || !console->GetVariable(name))
        return fallback;
    return console->GetBooleanVariable(name);
}

void NfServer::SetIdleCallback(IdleCallback callback, void* user)
{
    m_idle = callback;
    m_idleUser = user;
}

// One round of a blocking wait: the callback gets its turn, then the short sleep keeps the waiting
// loop from taking a whole processor.
void NfServer::Idle()
{
    if (m_idle)
        m_idle(m_idleUser);
    pl::SleepMs(1);
}

void NfServer::ClearSlots()
{
    for (unsigned char& slot : m_slots)
        slot = 0;
    // Slot 0 counts as taken from the start, so the first id handed out is 1 and an owner byte of
    // 0 stays free to mean no player. It is not counted in the number of players.
    m_slots[0] = 1;
    m_info.players = 0;
}

// Turns a transport handle into the transport. Null means it is not open or the handle names none,
// kNone included; callers test for that and hold on to the handle, not the pointer, because a
// transport can go away while a message is handled.
Net* NfServer::GetNet(int transport) const
{
    switch (transport) {
    case kIpxServer:
        return m_ipxServer.get();
    case kUdpServer:
        return m_udpServer.get();
    case kIpxClient:
        return m_ipxClient.get();
    case kUdpClient:
        return m_udpClient.get();
    default:
        return nullptr;
    }
}

// The client transport that is connected to a host, or kNone. IPX is asked first, in the order
// Connect tries them.
int NfServer::GetJoinedTransport() const
{
    if (m_ipxClient && m_ipxClient->IsConnected())
        return kIpxClient;
    if (m_udpClient && m_udpClient->IsConnected())
        return kUdpClient;
    return kNone;
}

int NfServer::GetServerPort(Transport transport) const
{
    if (transport == kIpxServer && m_ipxServer)
        return m_ipxServer->GetPort();
    if (transport == kUdpServer && m_udpServer)
        return m_udpServer->GetPort();
    return 0;
}

// Opens one server transport on the current port. After a failure its pointer is empty again, so
// GetNet, Flush and UpdateInfo pass over it.
bool NfServer::HostOn(int transport)
{
    const char* name = transport == kIpxServer ? "IPX" : "TCP/IP";
    bool opened;
    if (transport == kIpxServer) {
        m_ipxServer.reset(new IpxServer);
        opened = m_ipxServer->Open(m_port);
        if (!opened)
            m_ipxServer.reset();
    } else {
        m_udpServer.reset(new UdpServer);
        opened = m_udpServer->Open(m_port);
        if (!opened)
            m_udpServer.reset();
    }
    if (!opened) {
        PrintError("%s Server: port %d cannot be opened (another program may hold it); no game there", name, m_port);
        return false;
    }
    // The cast holds because HostOn is called with the two server handles only. The transport gets
    // the shared m_info, which UpdateInfo hands over again after each change.
    static_cast<NetServer*>(GetNet(transport))->SetServerInfo(&m_info);
    Print("\002%s\007 Server started.\n", name);
    return true;
}

// Starts a game as host or joins the one at the address in name. On failure it returns false with
// the reason in m_failure, which Disconnect leaves alone, so the text may be set before or after
// that call.
bool NfServer::Connect(const char* name, bool host)
{
    Disconnect();
    m_failure.clear();
    if (host) {
        // A game nobody can reach on its UDP port is no network game: no
        // match starts.
        if (GetBoolean("network", false)) {
            // The result is not looked at: without IPX the game still goes ahead, while a UDP port
            // that cannot be opened ends the attempt.
            HostOn(kIpxServer);
            if (!HostOn(kUdpServer)) {
                char text[128];
                std::snprintf(text, sizeof text, "UDP port %d cannot be opened (another program may hold it)", m_port);
                m_failure = text;
                Disconnect();
                return false;
            }
        }
        m_connected = true;
        UpdateInfo();
        // Disconnect has just emptied the slots, so the host's own player gets id 1. It is made
        // active at once, as there is no one to admit it.
        m_localPlayer = new NfPlayer(this, m_host, AllocPlayer(), true);
        m_localPlayer->m_active = true;
        m_hosting = true;
        return true;
    }

    const char* address = name ? name : "";
    Print("Attemping connect to '%s'\n", address);
    Net* client = nullptr;
    // IPX is tried first and UDP only if that fails; the first transport to connect is the one the
    // game runs on.
    if (m_ipxClient && m_ipxClient->Connect(address, m_port))
        client = m_ipxClient.get();
    else if (m_udpClient && m_udpClient->Connect(address, m_port))
        client = m_udpClient.get();
    if (!client) {
        // A game that answered but refused says why (full, another version).
        const char* refusal = m_udpClient && !m_udpClient->GetRefusal().empty()   ? m_udpClient->GetRefusal().c_str()
                              : m_ipxClient && !m_ipxClient->GetRefusal().empty() ? m_ipxClient->GetRefusal().c_str()
                                                                                   : nullptr;
        char text[320];
        if (refusal)
            std::snprintf(text, sizeof text, "the game at '%s' port %d refused the join: %s", address, m_port, refusal);
        else if (m_udpClient && m_udpClient->HostUnknown())
            std::snprintf(text, sizeof text, "no address is known for the host name '%s'", address);
        else
            std::snprintf(text, sizeof text, "no game answered at '%s' port %d", address, m_port);
        if (refusal)
            PrintError("Failed - %s.", text);
        else
            Print("Failed - %s.\n", text);
        m_failure = text;
        Disconnect();
        return false;
    }
    Print("Connected...\n");
    Print("Waiting for 'Player ID', ");
    int32_t id = -1;
    NoPlayerId why;
    // While this is set PollRemote returns at once. The wait below runs the idle callback, and a
    // poll from there would otherwise take the message that carries the id.
    m_joining = true;
    const bool answered = WaitForPlayerId(client, &id, &why);
    m_joining = false;
    if (!answered) {
        Print("Failed - Timeout!\n");
        m_failure = "the game answered but gave no player id in time";
        Disconnect();
        return false;
    }
    // Ids run from 1 to kPlayerSlots - 1, which is 239: 0 stands for no player and 240 is the
    // first owner byte of the framework.
    if (id < 1 || id >= kPlayerSlots) {
        // The host is full (-1) or gave an id no player can have.
        SayNoPlayerId(id, why);
        Disconnect();
        return false;
    }
    Print("got playerID %d\n", int(id));
    m_connected = true;
    m_localPlayer = new NfPlayer(this, m_host, id, true);
    m_localPlayer->m_active = true;
    m_hosting = false;
    return true;
}

// Puts the host's reason for giving no id into words, prints it and keeps it in m_failure. A
// reason it does not know is told with the id that came.
void NfServer::SayNoPlayerId(int32_t id, const NoPlayerId& why)
{
    char text[160];
    switch (why.reason) {
    case NoPlayerId::kFull:
        std::snprintf(text, sizeof text, "The game is full (%d of %d players)", int(why.players), int(why.most));
        break;
    case NoPlayerId::kClosed:
        std::snprintf(text, sizeof text, "The match takes no players now (it is loading or between rounds)");
        break;
    default:
        std::snprintf(text, sizeof text, "the host gave no player id (%d)", int(id));
        break;
    }
    PrintError("Failed - %s.", text);
    m_failure = text;
}

// Waits until the host's answer arrives or the time is up. True means only that an answer came:
// the id may still be -1, so the caller has to check its range. Messages of other kinds that
// arrive meanwhile are taken and dropped.
bool NfServer::WaitForPlayerId(Net* client, int32_t* id, NoPlayerId* why)
{
    const int64_t start = pl::PerfCounter() / 1000;
    for (;;) {
        NetMessage m;
        while (client->GetMessage(&m)) {
            if (m.type != NETMSG_PLAYERID)
                continue;
            *id = m.length == 4 || m.length == kNoPlayerIdSize ? int32_t(pl::LoadLe32(m.data)) : -1;
            // A refusal may be followed by its reason and the two player counts, laid out as
            // HandleConnect writes them. They are read only when the message has that full length,
            // since a four-byte answer ends after the id.
            if (*id == -1 && m.length == kNoPlayerIdSize) {
                why->reason = int32_t(pl::LoadLe32(m.data + 4));
                why->players = int32_t(pl::LoadLe32(m.data + 8));
                why->most = int32_t(pl::LoadLe32(m.data + 12));
            }
            return true;
        }
        // Tested once the queue is empty, so an answer that has already arrived still counts even
        // if the time has just run out.
        if (pl::PerfCounter() / 1000 - start > m_waits.playerId)
            return false;
        Idle();
    }
}

void NfServer::LeaveHost()
{
    // The client transports leave the host they joined, and what they still
    // hold of that game is dropped: a late notice of it must not end the
    // next game.
    for (NetDatagramClient* client :
         {static_cast<NetDatagramClient*>(m_ipxClient.get()), static_cast<NetDatagramClient*>(m_udpClient.get())}) {
        if (!client)
            continue;
        if (client->IsConnected())
            client->Disconnect();
        NetMessage m;
        while (client->GetMessage(&m)) {
        }
    }
}

// Ends whatever game is on; calling it with none is harmless. The players go while the transports
// are still open and m_connected still holds, so that the local player's leaving can be sent to
// the host. Hosting is the resting state, the one Connect builds on.
void NfServer::Disconnect()
{
    // Emptied before the players are destroyed: FreePlayer then finds each slot already free and
    // does not count the players below zero.
    ClearSlots();
    DestroyPlayers();
    m_transfers.Clear();
    m_ipxServer.reset();
    m_udpServer.reset();
    LeaveHost();
    m_connected = false;
    m_hosting = true;
    for (uint32_t& reported : m_refusalsReported)
        reported = 0;
}

// Tells whether the player limit is reached. No console, no variable or a limit of 0 or less means
// no limit. With maxplayers at 8, the eighth player still gets in and the ninth does not; the
// host's own player counts as one.
bool NfServer::IsFull() const
{
    NfConsole* console = m_host ? m_host->GetConsole() : nullptr;
    if (!console || !console->GetVariable("maxplayers"))
        return false;
    const int most = console->GetValueVariable("maxplayers");
    if (most <= 0 || m_info.players < most)
        return false;
    Print("The game is full (%d of %d players): a joiner gets no player id\n", int(m_info.players), most);
    return true;
}

// Asks the mission whether it takes joiners now. Without a mission host nothing is closed.
bool NfServer::IsClosedByMission() const
{
    NfMissionHost* mission = m_host ? m_host->GetMissionHost() : nullptr;
    if (!mission || mission->AllowConnections())
        return false;
    Print("The running mission takes no players now: a joiner gets no player id\n");
    return true;
}

// Takes the lowest free id, so ids of players who left are given out again: with 0, 1, 2 and 4
// taken the answer is 3. Returns -1 when no slot is left. The slot is marked at once, before a
// record exists, so two joiners in one poll cannot get the same id.
int NfServer::AllocPlayer()
{
    for (int id = 0; id < kPlayerSlots; ++id)
        if (!m_slots[id]) {
            m_slots[id] = 1;
            ++m_info.players;
            UpdateInfo();
            return id;
        }
    return -1;
}

// Marks an id that was chosen elsewhere. On the host HandleConnect has already taken the slot
// through AllocPlayer, so the call changes nothing and the player is not counted twice.
void NfServer::ReservePlayer(int id)
{
    if (id < 0 || id >= kPlayerSlots || m_slots[id])
        return;
    m_slots[id] = 1;
    ++m_info.players;
}

// Gives an id back. One that is out of range or already free is ignored, which keeps the player
// count right when a slot is released twice.
void NfServer::FreePlayer(int id)
{
    if (id < 0 || id >= kPlayerSlots || !m_slots[id])
        return;
    m_slots[id] = 0;
    --m_info.players;
    UpdateInfo();
}

// Null when no record has the id. This is how code finds out, after processing an event, whether a
// player it was working with still exists.
NfPlayer* NfServer::GetPlayerByID(int id) const
{
    for (NfPlayer* p = m_players; p; p = p->m_next)
        if (p->m_id == id)
            return p;
    return nullptr;
}

// Finds the player behind a connection. Transport and connection must both match: connection 3 on
// IPX and connection 3 on UDP are two different players. The local player has no connection and is
// left out.
NfPlayer* NfServer::GetPlayerByLink(const Link& link) const
{
    // Connection ids are numbered by each server transport on its own.
    for (NfPlayer* p = m_players; p; p = p->m_next)
        if (p != m_localPlayer && p->m_transport == link.transport && p->m_netId == link.connection)
            return p;
    return nullptr;
}

NfPlayer* NfServer::GetNextPlayer(NfPlayer* previous) const { return previous ? previous->m_next : m_players; }

// Maps an owner byte to the heap that holds its objects. The mission has its own byte; other
// values are looked up as player ids, and a byte no player has gives null.
NfUIDHeap* NfServer::GetUIDHeapByID(int owner) const
{
    if (owner == kMissionHeap) {
        NfMissionHost* mission = m_host ? m_host->GetMissionHost() : nullptr;
        return mission ? mission->GetHeap() : nullptr;
    }
    return GetPlayerByID(owner);
}

NfUIDHeap* NfServer::GetLocalHeap() const { return m_localPlayer; }

bool NfServer::IsLocalPlayerID(unsigned id) const { return m_localPlayer && m_localPlayer->GetID() == id; }

// Tells the other peers that an object is deleted. With fromOwner the whole object id is used as
// sender, of which the top byte counts: 0x05000012 makes player 5 the sender, and SendPublicEvent
// leaves that player out.
void NfServer::AnnounceGone(unsigned id, bool fromOwner)
{
    NfEventUID gone(TARGET_SERVER, EVENT_DELUID);
    gone.SetUID(id);
    // The owner byte of the sender names the owning player, so the host
    // does not send the death back to where it came from.
    if (fromOwner)
        gone.SetSender(id);
    gone.Broadcast(this, true);
    gone.SendToServerOnly(this, true);
}

// Goes through every record, since any of them may hold the actor as its primary or secondary one,
// and then tells the player the actor itself names.
void NfServer::ForgetActor(NfActor* actor)
{
    for (NfPlayer* p = GetNextPlayer(nullptr); p; p = GetNextPlayer(p))
        p->ForgetActor(actor);
    if (NfPlayer* controller = actor->GetPlayer())
        controller->ForgetActor(actor);
}

// The player follows the team of the actor it controls; an actor without a player changes nothing.
void NfServer::TakeActorTeam(NfActor* actor)
{
    if (NfPlayer* controller = actor->GetPlayer())
        controller->m_team = actor->GetTeamId();
}

// The top byte of an id names the heap: 0x05000012 is looked up in the heap of player 5. Null when
// that owner or the object is gone.
NfUID* NfServer::GetUID(unsigned id) const
{
    NfUIDHeap* heap = GetUIDHeapByID(int(id >> 24));
    return heap ? heap->GetUID(id) : nullptr;
}

// Removes a player and what hangs on it. The slot is freed before the record is looked up, so that
// an id whose record was never made, or is already gone, becomes free as well.
void NfServer::DestroyPlayer(int id)
{
    if (m_hosting)
        FreePlayer(id);
    NfPlayer* player = GetPlayerByID(id);
    if (!player)
        return;
    // The actor is killed while its player still exists, as processing the kill may need the
    // record.
    if (NfActor* actor = player->GetPrimaryActor()) {
        NfEventBoolean kill(actor->GetUID(), EVENT_ACTOR_KILL);
        kill.SetValue(false);
        kill.Process(m_main);
        // Whatever the actor did may have taken the player with it.
        player = GetPlayerByID(id);
        if (!player)
            return;
    }
    // The host has to hear that this peer's player leaves. EVENT_PLAYER_DESTROY takes the leaving
    // player from the sender's top byte, so id 3 is sent as 0x03000000.
    if (player == m_localPlayer) {
        NfEventInteger gone(TARGET_SERVER, EVENT_PLAYER_DESTROY);
        gone.SetValue(id);
        gone.SetSender(unsigned(id) << 24);
        gone.SendToServerOnly(this, true);
    }
    // Otherwise the pointer would outlive the record, and the next player to ask would be told to
    // wait for one who is gone.
    if (player == m_servedPlayer)
        m_servedPlayer = nullptr;
    // The id will be given to someone else, whose first refusals should be reported again. Slot 0
    // belongs to the host and keeps its marks.
    if (id > 0 && id < kPlayerSlots)
        m_refusalsReported[id] = 0;
    delete player;
}

// Ends an admission that was granted but not used in time, so one stuck joiner cannot hold up the
// rest. It runs when a player request comes in, not on a timer. The late player keeps m_admitted
// and can still activate; the local player's admission does not expire.
void NfServer::ExpireAdmission()
{
    if (!m_servedPlayer || m_servedPlayer == m_localPlayer)
        return;
    if (pl::PerfCounter() / 1000 - m_servedSince <= m_waits.activation)
        return;
    Print("Player %d was admitted but never activated; the next player may join\n", int(m_servedPlayer->GetID()));
    m_servedPlayer = nullptr;
}

void NfServer::DestroyPlayers()
{
    // The head is read anew each time, not the next pointer, because destroying one player may
    // take others with it. The loop ends because a record leaves the list when it is deleted.
    while (m_players)
        DestroyPlayer(m_players->m_id);
    m_servedPlayer = nullptr;
}

void NfServer::FreePlayerUIDs()
{
    for (NfPlayer* p = m_players; p; p = p->m_next)
        p->FreeUIDs();
}

// Wraps the bytes in a message for one connection. Returns false when the link's transport is not
// open, which includes kNone.
bool NfServer::PutMessage(const Link& link, uint32_t type, const void* data, uint32_t length, bool reliable)
{
    Net* net = GetNet(link.transport);
    if (!net)
        return false;
    NetMessage m;
    m.type = type;
    m.length = length;
    m.connection = link.connection;
    // The transport copies the bytes; the message never frees them.
    m.data = const_cast<uint8_t*>(static_cast<const uint8_t*>(data));
    const bool sent = net->PutMessage(&m, reliable);
    m.data = nullptr;
    m.length = 0;
    return sent;
}

void NfServer::Flush()
{
    for (int transport : {kIpxServer, kIpxClient, kUdpServer, kUdpClient})
        if (Net* net = GetNet(transport))
            net->Flush();
}

// Writes the event to the log, if asked for, and makes its target fit to leave this peer. Owner
// byte 0xF0 is replaced by the local player's id: for player 3, 0xF0000012 becomes 0x03000012. The
// log line shows the target as it was before.
void NfServer::PrepareOutgoing(NfEvent* event, bool reliable, const char* how) const
{
    if (m_showEvents && reliable)
        Print("%s: To: %08x, Type: %s\n", how, event->GetTarget(), event->GetTypeName());
    const unsigned target = event->GetTarget();
    if ((target >> 24) == 0xF0 && m_localPlayer)
        event->SetTarget((m_localPlayer->GetID() << 24) | (target & 0xFFFFFF));
}

// Sends an event to one peer. On a client that is the host, whatever player is given. On the host
// a null or local player means the event is processed right here before the call returns, so the
// caller must expect records to have changed or gone. Without a game the event is dropped.
void NfServer::SendPrivateEvent(NfEvent* event, NfPlayer* player, bool reliable)
{
    if (!event || !m_connected)
        return;
    PrepareOutgoing(event, reliable, "SendPrivate");
    if (!m_hosting) {
        // To the host, through the client transport that reaches it.
        PutMessage(Link{GetJoinedTransport(), 0}, NETMSG_CLIENTDATA, event->GetData(), uint32_t(event->GetSize()),
                   reliable);
        return;
    }
    if (!player || player == m_localPlayer) {
        // The local id as sender makes the event count as this peer's own, so ProcessEvent does
        // not hold it to the limits for remote players.
        event->SetSender(m_localPlayer ? m_localPlayer->GetID() << 24 : 0);
        event->Process(m_main);
        return;
    }
    if (!GetNet(player->m_transport))
        return;
    PutMessage(Link{player->m_transport, player->m_netId}, NETMSG_SERVERDATA, event->GetData(),
               uint32_t(event->GetSize()), reliable);
}

// Sends an event from the host to the other peers; on a client it does nothing. The local player
// is left out, and so is the sender, which already knows: an event with sender 0x03000000 goes to
// every remote player but 3. A sender of 0 leaves out nobody.
void NfServer::SendPublicEvent(NfEvent* event, bool reliable)
{
    if (!event || !m_connected || !m_hosting)
        return;
    PrepareOutgoing(event, reliable, "SendPublic");
    const unsigned sender = event->GetSender() >> 24;
    static_assert(NfPlayer::kFirstFrameworkOwner == unsigned(kPlayerSlots),
                  "player ids end where the framework's owner bytes begin");
    // Read after PrepareOutgoing, so that a target written with 0xF0 is checked under the real
    // player id in the notes of what each joiner has been told.
    const unsigned owner = NfTargetOwner(event->GetTarget());
    for (NfPlayer* p = m_players; p; p = p->m_next) {
        if (p == m_localPlayer || p->GetID() == sender || !GetNet(p->m_transport))
            continue;
        // A joining peer hears the changes to what it has been told of, from
        // its answer on, in the order the host made them.
        if (!p->m_active && !p->WasSentStateOf(owner))
            continue;
        PutMessage(Link{p->m_transport, p->m_netId}, NETMSG_SERVERDATA, event->GetData(), uint32_t(event->GetSize()),
                   reliable);
    }
}

// Empties the queues of all open transports, one after the other. Meant to be called again and
// again, as nothing here waits for a message.
void NfServer::PollRemote()
{
    // While joining, the wait for the player id takes the messages itself.
    if (m_joining)
        return;
    for (int transport : {kIpxServer, kIpxClient, kUdpServer, kUdpClient}) {
        // A message handled may end the game and with it a transport, so
        // the transport is looked up again for every message.
        for (;;) {
            Net* net = GetNet(transport);
            NetMessage m;
            if (!net || !net->GetMessage(&m))
                break;
            // False means the joined game is over. The transports and transfers belong to a game
            // that has ended, so nothing more is read and the stalled transfers are not looked at.
            if (!HandleMessage(transport, m))
                return;
        }
    }
    m_transfers.CloseStalled();
}

// Sorts a message by its type and by the side it came in on. Data from clients counts only on a
// server transport of a hosting peer, data from the host only on a client transport of a joined
// one; what comes in on the wrong side is ignored. False is returned only when the host has been
// lost.
bool NfServer::HandleMessage(int transport, NetMessage& m)
{
    const bool server = transport == kIpxServer || transport == kUdpServer;
    // A client transport has a single partner, so its connection is taken as 0, as
    // SendPrivateEvent does when it writes to the host.
    const Link link{transport, server ? m.connection : 0};
    switch (m.type) {
    case NETMSG_CONNECT:
        if (server)
            HandleConnect(link, m);
        return true;
    case NETMSG_DISCONNECT:
        if (server)
            HandleDisconnect(link, m);
        return true;
    case NETMSG_DISCONNECTED:
        // Only the loss of the host this peer has joined ends anything.
        if (server || m_hosting || !m_connected)
            return true;
        HandleDisconnected(m);
        return false;
    case NETMSG_CLIENTDATA:
        if (server && m_hosting)
            HandleClientData(link, m);
        return true;
    case NETMSG_SERVERDATA:
        if (!server && !m_hosting)
            HandleServerData(m);
        return true;
    case NETMSG_QUERYREPLY:
        if (!server)
            HandleServerInfo(m);
        return true;
    default:
        // A host serves files to its players only.
        if (server && !GetPlayerByLink(link))
            return true;
        m_transfers.Handle(link.transport, link.connection, m);
        return true;
    }
}

// Answers a new connection with a player id or a refusal, and on success makes the player on all
// peers.
void NfServer::HandleConnect(const Link& link, const NetMessage& m)
{
    Print("Client %d connected from %s..\n", int(m.connection), MessageText(m).c_str());
    int32_t id;
    NoPlayerId why;
    NfPlayer* known = GetPlayerByLink(link);
    // A connection that asks again gets the id it already has, and no second record is made.
    if (known) {
        id = int32_t(known->GetID());
    } else if (IsFull()) {
        id = -1;
        why.reason = NoPlayerId::kFull;
        why.players = m_info.players;
        why.most = m_host && m_host->GetConsole() ? m_host->GetConsole()->GetValueVariable("maxplayers") : 0;
    } else if (IsClosedByMission()) {
        id = -1;
        why.reason = NoPlayerId::kClosed;
    } else {
        id = m_hosting && m_connected ? AllocPlayer() : -1;
    }
    // All four numbers are filled in, but with a valid id only the first four bytes are sent; the
    // rest explains a refusal. A full game of 8 is answered with -1, the reason, 8 and 8.
    uint8_t reply[kNoPlayerIdSize];
    pl::StoreLe32(reply, uint32_t(id));
    pl::StoreLe32(reply + 4, uint32_t(why.reason));
    pl::StoreLe32(reply + 8, uint32_t(why.players));
    pl::StoreLe32(reply + 12, uint32_t(why.most));
    PutMessage(link, NETMSG_PLAYERID, reply, id == -1 ? kNoPlayerIdSize : 4, true);
    if (known || id == -1)
        return;
    NfEventPlayerClient create(TARGET_SERVER, EVENT_PLAYER_CREATE);
    create.SetTransport(uint32_t(link.transport));
    create.SetPlayerID(id);
    create.SetConnection(link.connection);
    // The newcomer has no record yet and so is not told of itself; it makes its own player from
    // the id it was sent.
    for (NfPlayer* p = m_players; p; p = p->m_next)
        if (p != m_localPlayer)
            create.SendToClient(this, p, true);
    // Makes the record that ties the link to the id. Until it exists GetPlayerByLink finds nothing
    // and event data from the newcomer would be dropped.
    create.Process(m_main);
    // The saved event carries no transport handle, as the handle names a transport that is open on
    // this host now.
    create.SetTransport(0);
    create.Save(m_main);
}

// Transfers of the connection are dropped even when no player belongs to it. For a player, the
// same event is saved and processed as when it leaves by itself, with its id in the sender's top
// byte.
void NfServer::HandleDisconnect(const Link& link, const NetMessage& m)
{
    Print("Client %d disconnected (%s)..\n", int(m.connection), MessageText(m).c_str());
    m_transfers.DropConnection(link.transport, link.connection);
    if (NfPlayer* player = GetPlayerByLink(link)) {
        NfEvent gone(TARGET_SERVER, EVENT_PLAYER_DESTROY);
        gone.SetSender(player->GetID() << 24);
        gone.Save(m_main);
        gone.Process(m_main);
    }
}

void NfServer::HandleDisconnected(const NetMessage& m)
{
    m_transfers.FailAll();
    const std::string why = MessageText(m);
    Print("Disconnected from server (%s)..\n", why.c_str());
    // The game this peer joined is over, its mission and types with it; the
    // player, thrown out of the match, is told why.
    if (why == "Timeout")
        m_failure = "The host stopped answering, so the game is lost (Timeout)";
    else if (why.empty())
        m_failure = "The host has ended the game";
    else
        m_failure = "The host has ended the game (" + why + ")";
    // The host object ends the whole joined game, not just the session; the steps below serve a
    // server without one. m_failure is set before, so the reason is there to be shown.
    if (m_host) {
        m_host->LoseJoinedGame();
        return;
    }
    DestroyPlayers();
    Disconnect();
    if (NfConsole* console = m_host ? m_host->GetConsole() : nullptr)
        console->Execute("set network false");
}

// True the first time a rule is broken by a player, and then who holds the name to print; on false
// it is left unset. Each player has one bit per rule: rule 3 broken by player 5 sets bit value 8
// in slot 5. Rules must stay below 32, with 30 and 31 taken by the two constants at the top. A
// player outside the range counts as the host in slot 0.
bool NfServer::FirstRefusal(int player, int rule, char* who, size_t size)
{
    const int slot = player > 0 && player < kPlayerSlots ? player : 0;
    const uint32_t bit = 1u << rule;
    if (m_refusalsReported[slot] & bit)
        return false;
    m_refusalsReported[slot] |= bit;
    if (slot)
        std::snprintf(who, size, "player %d", slot);
    else
        std::snprintf(who, size, "the host");
    return true;
}

void NfServer::ReportRefusal(int player, int rule, const NfEvent& event)
{
    char who[32];
    if (FirstRefusal(player, rule, who, sizeof who))
        PrintError("Dropped from %s: %s (%s to %08x); more of the kind are dropped silently", who,
                   NfEventGate::Describe(NfEventGate::Rule(rule)), event.GetTypeName(), event.GetTarget());
}

void NfServer::ReportMalformed(int player, const char* reason)
{
    char who[32];
    if (FirstRefusal(player, kMalformed, who, sizeof who))
        PrintError("Dropped from %s: a malformed event (%s); more of the kind are dropped silently", who,
                   reason ? reason : "unreadable");
}

// Turns received bytes into an event. The check runs before decoding and gives the reason for a
// refusal; on false the event must not be used.
bool NfServer::ReadEvent(const NetMessage& m, NfEvent* event, const char** reason) const
{
    if (!NfEvent::Check(m.data, m.length, reason) || !NfEvent::Decode(m.data, m.length, event))
        return false;
    if (m_showEvents && m.reliable)
        Print("Recv: To: %08x, Type: %s\n", event->GetTarget(), event->GetTypeName());
    return true;
}

// The road of an event from a client: decode, stamp the sender, ask the gate, count chat lines,
// then save and process. Whatever fails a step is dropped there, so nothing refused is saved.
void NfServer::HandleClientData(const Link& link, const NetMessage& m)
{
    NfPlayer* player = GetPlayerByLink(link);
    const int id = player ? int(player->GetID()) : 0;
    NfEvent event(0, EVENT_DELUID);
    const char* reason = nullptr;
    if (!ReadEvent(m, &event, &reason)) {
        // Reports are kept by player id, so bytes from a connection without a player are dropped
        // without a word.
        if (player)
            ReportMalformed(id, reason);
        return;
    }
    if (!player)
        return; // a connection that is no player's
    // Overwrites whatever sender the message claimed. It has to happen before the gate, because
    // the gate and ProcessEvent judge by this id what the player may change.
    event.SetSender(unsigned(id) << 24);
    const NfEventGate::Rule rule = NfEventGate::FromClient(&event, id);
    if (rule != NfEventGate::kAccept) {
        ReportRefusal(id, rule, event);
        return;
    }
    if (NfChatLine::Is(event)) {
        if (!player->m_chat.Take(pl::PerfCounter() / 1000)) {
            char who[32];
            if (FirstRefusal(id, kChatFlood, who, sizeof who))
                PrintError("Dropped from %s: more than %d chat lines in %d s; more of the kind are dropped silently",
                           who, NfChatLine::kBurst, int(NfChatLine::kWindowMs / 1000));
            return;
        }
        // The line speaks for its sender, whatever name it wrote.
        NfChatLine::Rename(&event, player->GetName());
    }
    event.Save(m_main);
    // Comes last, since processing may destroy the player; the pointer is not used after it.
    event.Process(m_main);
}

// The client's side of the same road. The sender is kept as the host wrote it, since the event may
// speak for any player, and refusals are reported under 0, the host.
void NfServer::HandleServerData(const NetMessage& m)
{
    NfEvent event(0, EVENT_DELUID);
    const char* reason = nullptr;
    if (!ReadEvent(m, &event, &reason)) {
        ReportMalformed(0, reason);
        return;
    }
    const NfEventGate::Rule rule = NfEventGate::FromHost(event, m_host ? m_host->GetConsole() : nullptr);
    if (rule != NfEventGate::kAccept) {
        ReportRefusal(0, rule, event);
        return;
    }
    event.Save(m_main);
    event.Process(m_main);
}

// One answer to ListServers. Bytes that cannot be read are ignored. The callback gets a pointer to
// a local record, so it must copy what it wants to keep.
void NfServer::HandleServerInfo(const NetMessage& m)
{
    NetServerInfo info;
    if (!info.Read(m.data, m.length))
        return;
    if (m_listCallback) {
        m_listCallback(&info, m_listUser);
        return;
    }
    Print("%-22s| %-15s| %-18s (%3d/%-3d)\n", info.address, info.gameName, info.levelName, int(info.players),
          int(info.maxPlayers));
}

// Rebuilds what the host tells about its game and hands it to the open server transports.
// AllocPlayer and FreePlayer call it after they change the number of players.
void NfServer::UpdateInfo()
{
    NfConsole* console = m_host ? m_host->GetConsole() : nullptr;
    auto text = [console](const char* name) -> const char* {
        const char* value = console ? console->GetStringVariable(name) : nullptr;
        // A variable that is set but empty counts as not set, which lets the fallbacks below take
        // over.
        return value && *value ? value : nullptr;
    };
    m_info.version = NetServerInfo::kVersion;
    std::memset(m_info.address, 0, sizeof m_info.address);
    const char* game = text("gamename");
    CopyText(m_info.gameName, game ? game : "");
    NfMissionHost* mission = m_host ? m_host->GetMissionHost() : nullptr;
    CopyText(m_info.missionName, mission ? mission->GetName() : "(Unknown)");
    // The name in userlevel goes before the one in level; with neither the level is shown as
    // unknown.
    const char* level = text("userlevel");
    if (!level)
        level = text("level");
    CopyText(m_info.levelName, level ? level : "(Unknown)");
    m_info.maxPlayers = console ? console->GetValueVariable("maxplayers") : 0;
    m_info.allowConnections = mission && mission->AllowConnections() ? 1 : 0;
    for (int transport : {kIpxServer, kUdpServer})
        if (Net* net = GetNet(transport))
            static_cast<NetServer*>(net)->SetServerInfo(&m_info);
}

// Sends out the questions and returns without waiting. The answers arrive through PollRemote and
// HandleServerInfo, which use the callback kept here until the next call replaces it. Without a
// callback they are printed as rows under the heading.
void NfServer::ListServers(ListCallback callback, void* user, const char* host)
{
    m_listCallback = callback;
    m_listUser = user;
    if (!callback) {
        Print("Server                | Name           | Mission            (num/max)\n");
        Print("---------------------------------------------------------------------\n");
    }
    // A named host is asked over UDP alone; IPX is searched only when no host is given.
    if (!host && m_ipxClient)
        m_ipxClient->EnumServers(m_port, nullptr);
    if (m_udpClient)
        m_udpClient->EnumServers(m_port, host);
}

void NfServer::ListPlayers()
{
    Print("No | Name                 | Frags | Protocol\n");
    Print("--------------------------------------------\n");
    for (NfPlayer* p = m_players; p; p = p->m_next) {
        // A client knows no transport of the other players, so every row there reads Remote, its
        // own player included.
        const char* protocol = "Remote";
        if (m_hosting) {
            if (p == m_localPlayer)
                protocol = "Local";
            else if (p->m_transport == kIpxServer)
                protocol = "IPX";
            else if (p->m_transport == kUdpServer)
                protocol = "UDP";
            else if (p->m_transport != kNone)
                protocol = "?";
        }
        Print("%2d | %-20s | %5d | %s\n", int(p->GetID()), p->GetName(), p->GetFrags(), protocol);
    }
}

int NfServer::GetRemoteFile(const char* path, bool toCache) { return m_transfers.GetRemoteFile(path, toCache); }

bool NfServer::UploadFile(const char* path) { return m_transfers.UploadFile(path); }

void NfServer::FailAllTransfers() { m_transfers.FailAll(); }

// Applies the events addressed to the server. The usual order is to check the event and the
// sender's rights, pass it on to the other peers, then make the change here, so a refused event
// goes no further.
void NfServer::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    // A player of another peer (the host stamps its id into the sender) may
    // only change what it owns; the gate has checked what came in, and
    // these checks keep the same rules for events made on this peer.
    const int from = int(event->GetSender() >> 24);
    // Only a host has remote senders. With the host's player at id 1, a sender of 4 is remote,
    // while 1 and 0 (no player) are this peer's own.
    const bool remote = m_hosting && from != 0 && m_localPlayer && from != int(m_localPlayer->GetID());
    switch (event->GetType()) {
    case EVENT_DELUID: {
        const NfEventUID* e = event->As<NfEventUID>();
        if (!e)
            return;
        // The owner in the object's id must be the sender: player 4 may delete 0x04000012 but not
        // 0x05000012.
        if (remote && int(e->GetUID() >> 24) != from) {
            PrintError("Player %d may not delete object %08x", from, e->GetUID());
            return;
        }
        NfUID* object = GetUID(e->GetUID());
        event->Broadcast(this, true);
        // The object may be unknown here; deleting null does nothing, and the event has still been
        // passed on.
        delete object;
        return;
    }
    case EVENT_PLAYER_REQ: {
        if (!m_hosting)
            return;
        NfPlayer* requester = GetPlayerByID(from);
        if (!requester)
            return;
        // Has to run before the test below, or an admission that has timed out would keep this
        // player waiting.
        ExpireAdmission();
        // Players are admitted one at a time. The one being served may ask again: it is granted
        // again and its time starts anew.
        if (m_servedPlayer && m_servedPlayer != requester) {
            Print("Player Request from player %d (WAIT)\n", from);
            NfEvent wait(TARGET_ROOT, EVENT_PLAYER_REQ_WAIT);
            wait.SendToClient(this, requester, true);
            return;
        }
        NfEvent granted(TARGET_ROOT, EVENT_PLAYER_REQ_GRANTED);
        granted.SendToClient(this, requester, true);
        // Sending to the local player processes at once; the record may
        // have gone meanwhile.
        requester = GetPlayerByID(from);
        if (!requester)
            return;
        m_servedPlayer = requester;
        m_servedSince = pl::PerfCounter() / 1000;
        requester->m_admitted = true;
        Print("Player Request from player %d\n", from);
        // The newcomer knows only its own player so far. It is told of every other one, the host's
        // included, in the order of the list.
        for (NfPlayer* p = m_players; p; p = p->m_next) {
            if (p == requester)
                continue;
            NfEventPlayerClient create(TARGET_SERVER, EVENT_PLAYER_CREATE);
            create.SetPlayerID(int32_t(p->GetID()));
            create.SetConnection(p->m_netId);
            create.SendToClient(this, requester, true);
        }
        return;
    }
    case EVENT_PLAYER_CREATE: {
        const NfEventPlayerClient* e = event->As<NfEventPlayerClient>();
        if (!e)
            return;
        if (remote) {
            PrintError("Player %d may not create players", from);
            return;
        }
        const int id = e->GetPlayerID();
        if (id <= 0 || id >= kPlayerSlots) {
            PrintError("Player id %d out of range", id);
            return;
        }
        // A repeated creation changes nothing, so a peer that hears of the same player twice keeps
        // one record.
        if (GetPlayerByID(id))
            return;
        // Sent before the new record exists, so the newcomer is not among the receivers.
        event->Broadcast(this);
        NfPlayer* player = new NfPlayer(this, m_host, id, false);
        // The handle names one of this host's server transports; on a
        // client it names nothing here.
        const uint32_t transport = e->GetTransport();
        player->m_transport = m_hosting && (transport == kIpxServer || transport == kUdpServer) ? int(transport) : kNone;
        player->m_netId = e->GetConnection();
        ReservePlayer(id);
        // A peer that heard of the newcomer knows all of its state: none.
        for (NfPlayer* p = m_players; p; p = p->m_next)
            if (p != player && !p->m_active && p->WasSentStateOf(NfTargetOwner(TARGET_SERVER)))
                p->NoteStateSent(unsigned(id));
        Print("New Player %d\n", id);
        return;
    }
    case EVENT_PLAYER_ACTIVATE:
    case EVENT_PLAYER_DEACTIVATE: {
        const NfEventInteger* e = event->As<NfEventInteger>();
        if (!e)
            return;
        const bool on = event->GetType() == EVENT_PLAYER_ACTIVATE;
        // A remote player may switch only itself on or off.
        if (remote && e->GetValue() != from) {
            PrintError("Player %d may not %s player %d", from, on ? "activate" : "deactivate", e->GetValue());
            return;
        }
        if (remote && on) {
            // Only a player the host let in may take part.
            NfPlayer* self = GetPlayerByID(from);
            if (!self || !self->m_admitted) {
                PrintError("Player %d may not activate before it is admitted", from);
                return;
            }
        }
        // Goes out before the flag and the notes change, because SendPublicEvent reads both to
        // decide who hears it.
        event->Broadcast(this, true);
        NfPlayer* player = GetPlayerByID(e->GetValue());
        Print(on ? "INFO: Player %d activate %s\n" : "INFO: Player %d deactivate %s\n", e->GetValue(),
              player ? "(Success)" : "(Failure)");
        if (player) {
            player->m_active = on;
            // Once active the player gets every public event, so the notes are not needed. After a
            // deactivation it starts again as one that has been told nothing.
            player->ForgetStateSent();
            // The served player has finished joining or has stepped back, and the next one may be
            // admitted. Another player's activation leaves a running admission alone.
            if (player == m_servedPlayer || !m_servedPlayer)
                m_servedPlayer = nullptr;
        }
        return;
    }
    case EVENT_CREATETYPEINSTANCE: {
        const NfEventTypeInstance* e = event->As<NfEventTypeInstance>();
        if (!e)
            return;
        // New objects must carry the sender's own id in the top byte, so that no player can place
        // one in another's heap.
        if (remote && int(e->GetUID() >> 24) != from) {
            PrintError("Player %d may not create object %08x", from, e->GetUID());
            return;
        }
        event->Broadcast(this);
        NfDatabase* database = m_host ? m_host->GetDatabase() : nullptr;
        // A type this peer does not know creates nothing here, though the event has been passed
        // on.
        if (NfType* type = database ? database->GetType(e->GetTypeID()) : nullptr)
            type->CreateSlaveInstance(e->GetUID());
        return;
    }
    case EVENT_PLAYER_DESTROY: {
        // The player to remove is the sender; a value carried by the event is not read, so no one
        // can remove somebody else this way.
        NfPlayer* player = GetPlayerByID(from);
        if (!player)
            return;
        if (player == m_servedPlayer)
            m_servedPlayer = nullptr;
        Print("Player removed %d\n", from);
        DestroyPlayer(from);
        return;
    }
    default:
        return;
    }
}

const NfCommandTable<NfServer>& NfServer::Commands()
{
    // Rows and table are built once, on first use, and shared by all servers, so the destructor
    // unregisters the very table that was registered.
    static const NfCommandTable<NfServer>::Row rows[] = {
        {"show_events", kShowEvents, NFCMD_PLAIN, &NfServer::RunShowEvents},
    };
    static const NfCommandTable<NfServer> table(rows);
    return table;
}

bool NfServer::ConsoleCommand(unsigned id, int argc, char** argv, bool restricted)
{
    Commands().Run(*this, id, argc, argv, restricted);
    return true;
}

void NfServer::RunShowEvents(int argc, char** argv, bool)
{
    // Needs exactly one argument that reads as a boolean; with anything else the setting stays as
    // it is.
    if (argc == 1 && IsBoolean(argv[0]))
        m_showEvents = Str2Bool(argv[0]);
}
