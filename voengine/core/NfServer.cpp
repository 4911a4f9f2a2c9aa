/*
 * Runs the player side of a game: it hands out player ids, keeps the list of player records, finds
 * objects by id and carries out the events that create, activate and remove players or delete
 * objects. Connect always begins by ending the previous game, then makes the local player when
 * hosting. The id slots and the player list are separate state, so code that adds or removes a
 * player has to keep both in step. Events sent to the local player are stamped with its id and
 * processed on the spot, and ProcessEvent uses that stamp to tell local senders from remote ones.
 */
#include "voengine/core/NfServer.h"

#include "voengine/core/NfConsole.h"
#include "voengine/core/NfEventInteger.h"
#include "voengine/core/NfEventPlayerClient.h"
#include "voengine/core/NfEventUID.h"
#include "voengine/core/NfMain.h"
#include "voengine/core/NfMission.h"
#include "voengine/core/NfOutput.h"
#include "voengine/core/NfPlayer.h"
#include "voengine/core/NfUID.h"

namespace {
enum Command : unsigned { kShowEvents = 1 };
// Lies above the highest player id, 239, so the top byte of an object id cannot mean both a player
// and the mission.
constexpr int kMissionHeap = 254;
} // namespace

// The server is neither hosting nor connected until Connect or Disconnect has run. The console may
// be absent, and then the command is not offered.
NfServer::NfServer(NfMain* main) : m_main(main)
{
    ClearSlots();
    if (NfConsole* console = main ? main->GetConsole() : nullptr)
        console->AddCommand("show_events", this, kShowEvents, false);
}

// The players must go while the server's fields are still alive, because their destructors unlink
// themselves from its list.
NfServer::~NfServer()
{
    Disconnect();
    if (NfConsole* console = m_main ? m_main->GetConsole() : nullptr)
        console->DelCommand("show_events");
}

// Slot 0 is marked as taken but not counted, so AllocPlayer never gives id 0, which ProcessEvent
// reads in a sender as no remote player.
void NfServer::ClearSlots()
{
    for (unsigned char& slot : m_slots)
        slot = 0;
    m_slots[0] = 1;
    m_playerCount = 0;
}

bool NfServer::Connect(const char* name, bool host)
{
    Disconnect();
    if (!host) {
        // Reaching another peer needs a transport; none answers here, so the
        // join fails as it does when no host can be reached.
        NfPrint("Attemping connect to '%s'\n", name ? name : "");
        Disconnect();
        return false;
    }
    m_connected = true;
    // The slots were just cleared, so the local player of a hosted game gets id 1.
    m_localPlayer = new NfPlayer(this, m_main, AllocPlayer(), true);
    m_localPlayer->m_active = true;
    m_hosting = true;
    return true;
}

void NfServer::Disconnect()
{
    // With the slots cleared first, the FreePlayer call made for each destroyed player finds its
    // slot free and does nothing, so the count stays at 0.
    ClearSlots();
    DestroyPlayers();
    m_connected = false;
    m_hosting = true;
}

int NfServer::AllocPlayer()
{
    for (int id = 0; id < kPlayerSlots; ++id)
        if (!m_slots[id]) {
            m_slots[id] = 1;
            ++m_playerCount;
            return id;
        }
    return -1;
}

// Marks an id that was chosen elsewhere. A slot already taken is left alone, so the same id is not
// counted twice.
void NfServer::ReservePlayer(int id)
{
    if (id < 0 || id >= kPlayerSlots || m_slots[id])
        return;
    m_slots[id] = 1;
    ++m_playerCount;
}

void NfServer::FreePlayer(int id)
{
    if (id < 0 || id >= kPlayerSlots || !m_slots[id])
        return;
    m_slots[id] = 0;
    --m_playerCount;
}

NfPlayer* NfServer::GetPlayerByID(int id) const
{
    for (NfPlayer* p = m_players; p; p = p->m_next)
        if (p->m_id == id)
            return p;
    return nullptr;
}

NfPlayer* NfServer::GetPlayerByNetId(int netId) const
{
    for (NfPlayer* p = m_players; p; p = p->m_next)
        if (p->m_netId == netId)
            return p;
    return nullptr;
}

// Null starts the walk. The next player is read from the record passed in, so fetch it before
// destroying that player.
NfPlayer* NfServer::GetNextPlayer(NfPlayer* previous) const { return previous ? previous->m_next : m_players; }

// The mission is looked up at each call, so the answer changes with the current mission. An owner
// that is neither 254 nor a known player gives null.
NfUIDHeap* NfServer::GetUIDHeapByID(int owner) const
{
    if (owner == kMissionHeap) {
        NfMission* mission = m_main ? m_main->GetCurrentMission() : nullptr;
        return mission ? static_cast<NfUIDHeap*>(mission) : nullptr;
    }
    return GetPlayerByID(owner);
}

// The top byte picks the heap and the whole id is then looked up in it: 0xFE000012 is sought in
// the mission's heap, 0x01000012 in that of player 1.
NfUID* NfServer::GetUID(unsigned id) const
{
    NfUIDHeap* heap = GetUIDHeapByID(int(id >> 24));
    return heap ? heap->GetUID(id) : nullptr;
}

void NfServer::DestroyPlayer(int id)
{
    // Only the host manages ids. The slot is freed even when no record with that id exists.
    if (m_hosting)
        FreePlayer(id);
    NfPlayer* player = GetPlayerByID(id);
    if (!player)
        return;
    if (player == m_localPlayer) {
        NfEventInteger gone(0xFD000000u, EVENT_PLAYER_DESTROY);
        gone.SetValue(id);
        gone.SetSender(unsigned(id) << 24);
        gone.SendToServerOnly(this, true);
    }
    if (player == m_servedPlayer)
        m_servedPlayer = nullptr;
    delete player;
}

void NfServer::DestroyPlayers()
{
    // Destroying a player unlinks it, so the loop takes the head each time instead of stepping
    // through records that are gone.
    while (m_players)
        DestroyPlayer(m_players->m_id);
    m_servedPlayer = nullptr;
}

void NfServer::FreePlayerUIDs()
{
    for (NfPlayer* p = m_players; p; p = p->m_next)
        p->FreeUIDs();
}

void NfServer::SendPrivateEvent(NfEvent* event, NfPlayer* player, bool reliable)
{
    if (!event || !m_connected)
        return;
    if (m_showEvents && reliable)
        NfPrint("SendPrivate: To: %08x, Type: %s\n", event->GetTarget(), event->GetTypeName());
    const unsigned target = event->GetTarget();
    // A top byte of 0xF0 stands for the local player: with local id 1, the target 0xF0000012
    // becomes 0x01000012. The caller's own event is changed.
    if ((target >> 24) == 0xF0 && m_localPlayer)
        event->SetTarget((m_localPlayer->GetID() << 24) | (target & 0xFFFFFF));
    if (!m_hosting)
        return; // a client's events travel to the host through its transport
    if (!player || player == m_localPlayer) {
        // The host's own id as sender makes ProcessEvent treat the event as local, so the
        // ownership checks do not apply to it.
        event->SetSender(m_localPlayer ? m_localPlayer->GetID() << 24 : 0);
        event->Process(m_main);
    }
    // A remote player is reached through its transport; without one
    // nothing is sent.
}

void NfServer::SendPublicEvent(NfEvent* event, bool reliable)
{
    if (!event || !m_connected || !m_hosting)
        return;
    if (m_showEvents && reliable)
        NfPrint("SendPublic: To: %08x, Type: %s\n", event->GetTarget(), event->GetTypeName());
    const unsigned target = event->GetTarget();
    if ((target >> 24) == 0xF0 && m_localPlayer)
        event->SetTarget((m_localPlayer->GetID() << 24) | (target & 0xFFFFFF));
    // Only remote players with a transport receive broadcasts.
}

void NfServer::PollRemote()
{
    // Messages reach this peer only through a transport, and none is open.
}

int NfServer::GetRemoteFile(const char*, bool)
{
    // Files come from the host through the transport; there is none.
    return 0;
}

void NfServer::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    // A player of another peer (the host stamps its id into the sender) may
    // only change what it owns.
    const int from = int(event->GetSender() >> 24);
    // Only the host makes this distinction. With local id 1, a sender of 0x03000000 is remote,
    // while 0x01000000 and 0 are not.
    const bool remote = m_hosting && from != 0 && m_localPlayer && from != int(m_localPlayer->GetID());
    switch (event->GetType()) {
    case EVENT_DELUID: {
        const NfEventUID* e = event->As<NfEventUID>();
        if (!e)
            return;
        // Player 3 may delete 0x03000007 but not 0x01000007.
        if (remote && int(e->GetUID() >> 24) != from) {
            NfPrintError("Player %d may not delete object %08x", from, e->GetUID());
            return;
        }
        NfUID* object = GetUID(e->GetUID());
        // The broadcast goes out even when the object is unknown here; deleting null then does
        // nothing.
        event->Broadcast(this, true);
        delete object;
        return;
    }
    case EVENT_PLAYER_CREATE: {
        const NfEventPlayerClient* e = event->As<NfEventPlayerClient>();
        if (!e)
            return;
        if (remote) {
            NfPrintError("Player %d may not create players", from);
            return;
        }
        const int id = e->GetPlayerID();
        if (id <= 0 || id >= kPlayerSlots) {
            NfPrintError("Player id %d out of range", id);
            return;
        }
        // A repeated event for a known player is dropped before it is broadcast or a second record
        // is made.
        if (GetPlayerByID(id))
            return;
        event->Broadcast(this);
        NfPlayer* player = new NfPlayer(this, m_main, id, false);
        player->m_netId = e->GetConnection();
        // The id came with the event and not from AllocPlayer, so its slot must be marked or it
        // could be handed out again.
        ReservePlayer(id);
        NfPrint("New Player %d\n", id);
        return;
    }
    case EVENT_PLAYER_ACTIVATE:
    case EVENT_PLAYER_DEACTIVATE: {
        const NfEventInteger* e = event->As<NfEventInteger>();
        if (!e)
            return;
        const bool on = event->GetType() == EVENT_PLAYER_ACTIVATE;
        if (remote && e->GetValue() != from) {
            NfPrintError("Player %d may not %s player %d", from, on ? "activate" : "deactivate", e->GetValue());
            return;
        }
        event->Broadcast(this, true);
        NfPlayer* player = GetPlayerByID(e->GetValue());
        NfPrint(on ? "INFO: Player %d activate %s\n" : "INFO: Player %d deactivate %s\n", e->GetValue(),
                player ? "(Success)" : "(Failure)");
        if (player) {
            player->m_active = on;
            if (player == m_servedPlayer || !m_servedPlayer)
                m_servedPlayer = nullptr;
        }
        return;
    }
    case EVENT_PLAYER_DESTROY: {
        // The player to remove is taken from the sender, not from the event's value.
        NfPlayer* player = GetPlayerByID(from);
        if (!player)
            return;
        if (player == m_servedPlayer)
            m_servedPlayer = nullptr;
        NfPrint("Player removed %d\n", from);
        DestroyPlayer(from);
        return;
    }
    default:
        return;
    }
}

// Only a single boolean argument changes the setting; anything else leaves it as it was, and the
// answer is true either way.
bool NfServer::ConsoleCommand(unsigned id, int argc, char** argv, bool)
{
    if (id == kShowEvents && argc == 1 && IsBoolean(argv[0]))
        m_showEvents = Str2Bool(argv[0]);
    return true;
}
