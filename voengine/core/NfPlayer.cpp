/*
 * Keeps one player's record on each peer: its place in the server's player list, its name, team
 * and counters, and the actor it controls. The constructor links the record into the list and the
 * destructor takes it out, so the server finds a player for as long as the record lives. Events
 * reach ProcessEvent, which changes the fields directly or hands the choice of actor to
 * SetPrimaryActor. Some counters also flow into the pilot's stored totals, either at once or when
 * RegisterStats is called.
 */
#include "voengine/core/NfPlayer.h"

#include "voengine/core/NfEventFloat.h"
#include "voengine/core/NfEventInteger.h"
#include "voengine/core/NfEngine.h"
#include "voengine/core/NfEventString.h"
#include "voengine/core/NfEventUID.h"
#include "voengine/core/NfMain.h"
#include "voengine/core/NfServer.h"
#include "voengine/core/VoChunk.h"
#include "voengine/core/VoChunkContainer.h"
#include "voengine/net/NetServer.h"
#include "voengine/objects/NfActor.h"

#include <cstdint>
#include <cstdio>

// The new record goes to the head of the server's list, so a walk through the players meets the
// newest first. Nothing else has to register it.
NfPlayer::NfPlayer(NfServer* server, NfMain* main, int id, bool local)
    : NfUIDHeap(server, unsigned(id), local), m_id(id), m_server(server), m_main(main)
{
    server->Print("NfPlayer-Create(%d): %s\n", id, local ? "Local" : "Remote");
    m_next = server->m_players;
    if (m_next)
        m_next->m_prev = this;
    server->m_players = this;
}

// Besides the list links, the server's local and served pointers are cleared when they name this
// record, so neither outlives it. An actor is released only while it still names this player,
// since another player may have taken it over.
NfPlayer::~NfPlayer()
{
    // The objects go first, while the record they may refer to is whole.
    FreeUIDs();
    // Actors of other heaps that it controlled are left without a player.
    for (NfActor* actor : {m_primaryActor, m_secondaryActor})
        if (actor && actor->GetPlayer() == this)
            actor->SetPlayer(nullptr);
    if (m_prev)
        m_prev->m_next = m_next;
    else
        m_server->m_players = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    if (m_server->m_localPlayer == this)
        m_server->m_localPlayer = nullptr;
    if (m_server->m_servedPlayer == this)
        m_server->m_servedPlayer = nullptr;
}

// Gives a transport only on the host and only for another peer's player. The check of the
// transport kind must stay ahead of the cast, which is valid just for the two server kinds named
// here.
NetServer* NfPlayer::GetTransport() const
{
    if (!m_server->IsLocal() || this == m_server->GetLocalPlayer() ||
        (m_transport != NfServer::kIpxServer && m_transport != NfServer::kUdpServer))
        return nullptr;
    return static_cast<NetServer*>(m_server->GetNet(m_transport));
}

void NfPlayer::SetName(const char* name)
{
    snprintf(m_name, sizeof m_name, "%s", name ? name : "");
}

// A stored total is replaced rather than edited: the old value is read before its chunk is
// deleted, then a fresh chunk with the sum is added. With 12 stored and a count of 3 the new chunk
// holds 15; a missing chunk counts as 0. Without pilot data the count is dropped.
void NfPlayer::AddToTotal(const char* chunk, int count)
{
    VoChunkContainer* pilot = m_main ? m_main->GetPilotChunks() : nullptr;
    if (!pilot)
        return;
    const int id = VoChunk::MakeID(chunk);
    int total = 0;
    if (VoChunk* old = pilot->GetChunkByID(id)) {
        total = old->ReadInt();
        delete old;
    }
    total += count;
    VoChunk* fresh = new VoChunk;
    fresh->SetID(id);
    fresh->AddInt(total);
    pilot->AddChunk(fresh);
}

// Player kills and player deaths are left out of the table because ProcessEvent adds those to the
// totals as they happen; listing them here would count them twice. The counters are not cleared,
// so each call adds their full values again.
void NfPlayer::RegisterStats()
{
    if (!IsLocalHeap())
        return;
    const struct {
        const char* chunk;
        int count;
    } totals[] = {
        {"ACKI", stats.aircraftKills}, {"GUKI", stats.groundKills}, {"WUKI", stats.waterKills},
        {"FOOK", stats.otherKills},    {"FRIK", stats.friendKills}, {"DEAT", stats.deaths},
    };
    for (const auto& t : totals)
        if (t.count)
            AddToTotal(t.chunk, t.count);
}

// The top byte of a sender or object id is the owner's player id. On the host, a sender of
// 0x03000000 may give player 3 the object 0x03000010, but not 0x05000010, and may not choose for
// player 5.
void NfPlayer::SetPrimaryActor(NfEvent* event, unsigned uid)
{
    // On the host a remote peer names only its own player's actors.
    const unsigned from = event->GetSender() >> 24;
    NfPlayer* local = m_server->GetLocalPlayer();
    const bool remote = m_server->IsLocal() && from != 0 && !(local && local->GetID() == from);
    if (remote && (from != unsigned(m_id) || (uid >> 24) != unsigned(m_id)))
        return;
    // The event is passed on before the lookup, so the other peers are told even if this one does
    // not know the object.
    event->Broadcast(m_server);
    if (m_primaryActor && m_primaryActor->GetPlayer() == this)
        m_primaryActor->SetPlayer(nullptr);
    // From here an unknown id, or an object that is no actor, leaves the player without a primary
    // actor.
    m_primaryActor = nullptr;
    NfTypeInstance* instance = dynamic_cast<NfTypeInstance*>(m_server->GetUID(uid));
    NfActor* actor = instance ? instance->IsActor() : nullptr;
    if (!actor)
        return;
    m_primaryActor = actor;
    actor->SetPlayer(this);
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    // The view follows the actor only for the player of this peer; an actor of any other player is
    // switched to third person.
    if (IsLocalHeap()) {
        if (engine)
            engine->SetFirstPersonUID(actor->GetUID());
    } else {
        actor->SetThirdPerson();
    }
}

// An event whose class does not fit its type is ignored. The SET events for name and team are
// broadcast before they are applied, while the CHANGE events only alter this peer's record.
void NfPlayer::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    switch (event->GetType()) {
    case EVENT_PLAYER_NAME_SET:
        if (const NfEventString* e = event->As<NfEventString>()) {
            event->Broadcast(m_server);
            SetName(e->GetString());
        }
        return;
    case EVENT_PLAYER_NAME_CHANGE:
        if (const NfEventString* e = event->As<NfEventString>()) {
            m_server->Print("Player %d(%s) change name to %s.\n", m_id, m_name, e->GetString());
            SetName(e->GetString());
        }
        return;
    case EVENT_PLAYER_TEAM_SET:
        if (const NfEventInteger* e = event->As<NfEventInteger>()) {
            event->Broadcast(m_server);
            m_team = e->GetValue();
        }
        return;
    case EVENT_PLAYER_SETPRIMARYACTOR:
        if (const NfEventUID* e = event->As<NfEventUID>())
            SetPrimaryActor(event, e->GetUID());
        return;
    case EVENT_PLAYER_TEAM_CHANGE:
        if (const NfEventInteger* e = event->As<NfEventInteger>())
            m_team = e->GetValue();
        return;
    case EVENT_PLAYER_ADDFRAGS:
        if (const NfEventInteger* e = event->As<NfEventInteger>()) {
            // The value comes from a peer: the count saturates.
            const int64_t frags = int64_t(stats.frags) + e->GetValue();
            // The sum is formed in 64 bits, where two 32-bit values cannot overflow, and then
            // clamped: INT32_MAX plus 5 stays INT32_MAX.
            stats.frags = int(frags > INT32_MAX ? INT32_MAX : frags < INT32_MIN ? INT32_MIN : frags);
        }
        return;
    case EVENT_PLAYER_STAT_PKILL:
        ++stats.playerKills;
        // Only the peer that owns this player writes to the pilot's totals; the others just count.
        if (IsLocalHeap())
            AddToTotal("PKIL", 1);
        return;
    case EVENT_PLAYER_STAT_PDEATH:
        ++stats.playerDeaths;
        if (IsLocalHeap())
            AddToTotal("PDEA", 1);
        return;
    case EVENT_PLAYER_STAT_ACKILL:
        ++stats.aircraftKills;
        return;
    case EVENT_PLAYER_STAT_GUKILL:
        ++stats.groundKills;
        return;
    case EVENT_PLAYER_STAT_WUKILL:
        ++stats.waterKills;
        return;
    case EVENT_PLAYER_STAT_OTHERKILL:
        ++stats.otherKills;
        return;
    case EVENT_PLAYER_STAT_FRIENDKILL:
        ++stats.friendKills;
        return;
    case EVENT_PLAYER_STAT_DEATH:
        ++stats.deaths;
        return;
    case EVENT_PLAYER_STAT_GLUE:
        ++stats.glue;
        return;
    case EVENT_PLAYER_STAT_PAINT:
        ++stats.paint;
        return;
    case EVENT_PLAYER_STAT_PLANS:
        ++stats.plans;
        return;
    case EVENT_PLAYER_STAT_KIT:
        ++stats.kits;
        return;
    case EVENT_PLAYER_STAT_TECHSTAR:
        if (const NfEventFloat* e = event->As<NfEventFloat>())
            stats.starTally += e->GetValue();
        return;
    case EVENT_PLAYER_STAT_TECHCROSS:
        if (const NfEventFloat* e = event->As<NfEventFloat>())
            stats.crossTally += e->GetValue();
        return;
    default:
        // Types, spawning, boarding and the controlled actors come with the
        // game objects.
        return;
    }
}
