/*
 * Keeps one player's record: name, type, team, statistics, and the one or two actors it controls.
 * ProcessEvent is the way in: it handles the player's own events and passes the rest to the actor
 * in control. Spawning is a round trip: Spawn sends a request, SpawnRequest on the host clears the
 * old actors and answers with a place, and Spawned makes the actor on the player's own peer. Enter
 * and Exit move control between the primary actor and a vehicle, the secondary one. Handling an
 * event may delete this very record, so the longer methods copy server and id and ask Exists
 * before they touch a member again.
 */
#include "voengine/core/session/NfPlayer.h"

#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/session/NfSessionHost.h"
#include "voengine/core/types/NfInstanceLists.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/net/NetServer.h"
#include "voengine/core/types/NfActor.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The mission's world, where room ids are looked up.
EkRoom* RoomById(NfSessionHost* host, int id)
{
    // Any missing link, from the host to the world, gives null, the same as an unknown room id.
    NfMissionHost* mission = host ? host->GetMissionHost() : nullptr;
    EkWorld* world = mission ? mission->GetWorld() : nullptr;
    return world ? world->GetRoomById(id) : nullptr;
}

// 0 stands for no room in the events that carry a room id.
int RoomIdOf(const EkRoom* room) { return room ? room->GetRoomId() : 0; }

NfActor* ActorOf(NfUID* object)
{
    // A null object gives null here, so the result of a UID lookup can be passed in without a
    // test.
    NfTypeInstance* instance = dynamic_cast<NfTypeInstance*>(object);
    return instance ? instance->IsActor() : nullptr;
}

float Dot(const EkCoord3d& a, const EkCoord3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

NfPlayer::NfPlayer(NfServer* server, NfSessionHost* host, int id, bool local)
    : NfUIDHeap(server, unsigned(id), local), m_id(id), m_server(server), m_host(host),
      m_main(host ? host->GetRoot() : nullptr)
{
    // The new record becomes the head of the server's doubly linked player list; the destructor
    // takes it out again.
    server->Print("NfPlayer-Create(%d): %s\n", id, local ? "Local" : "Remote");
    m_next = server->m_players;
    if (m_next)
        m_next->m_prev = this;
    server->m_players = this;
}

// Drops the pointers without calling the actor; it only compares addresses.
void NfPlayer::ForgetActor(const NfActor* actor)
{
    if (m_primaryActor == actor)
        m_primaryActor = nullptr;
    if (m_secondaryActor == actor)
        m_secondaryActor = nullptr;
}

NfPlayer::~NfPlayer()
{
    // The objects go first, while the record they may refer to is whole.
    FreeUIDs();
    // Actors of other heaps that it controlled are left without a player.
    for (NfActor* actor : {m_primaryActor, m_secondaryActor})
        if (actor && actor->GetPlayer() == this)
            actor->SetPlayer(nullptr);
    NfServer* server = GetServer();
    if (m_prev)
        m_prev->m_next = m_next;
    else
        server->m_players = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    // The server's shortcuts to this record are cleared too, or they would point at freed memory.
    if (server->m_localPlayer == this)
        server->m_localPlayer = nullptr;
    if (server->m_servedPlayer == this)
        server->m_servedPlayer = nullptr;
}

// Non-null only on the host, and only for a player other than the local one that came in over IPX
// or UDP. The cast below relies on those two transports being NetServers.
NetServer* NfPlayer::GetTransport() const
{
    if (!GetServer()->IsLocal() || this == GetServer()->GetLocalPlayer() ||
        (m_transport != NfServer::kIpxServer && m_transport != NfServer::kUdpServer))
        return nullptr;
    return static_cast<NetServer*>(GetServer()->GetNet(m_transport));
}

void NfPlayer::SetName(const char* name)
{
    snprintf(m_name, sizeof m_name, "%s", name ? name : "");
}

// Adds to a running total in the pilot's chunks: reads the old value, or 0 when there is none, and
// stores the sum in a new chunk of the same id. A stored 12 and a count of 3 write 15.
void NfPlayer::AddToTotal(const char* chunk, int count)
{
    VoChunkContainer* pilot = m_host ? m_host->GetPilotChunks() : nullptr;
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

// Adds this record's counts to the pilot's totals. They aren't cleared afterwards, so a second
// call would add them again. Player kills and player deaths are absent because ProcessEvent adds
// those to the pilot one by one as they happen.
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

// Tells whether the record is still the server's player of that id. The pointer is compared and
// never followed, so it may belong to a deleted record; after false the caller must leave without
// using a member.
bool NfPlayer::Exists(NfServer* server, int id, const NfPlayer* record)
{
    return server->GetPlayerByID(id) == record;
}

NfType* NfPlayer::TypeByID(int id) const
{
    NfDatabase* database = m_host ? m_host->GetDatabase() : nullptr;
    return database ? database->GetType(id) : nullptr;
}

bool NfPlayer::ChangeType(const char*) { return true; }

void NfPlayer::SetFirstPerson(EkCamera* camera)
{
    if (m_primaryActor)
        m_primaryActor->SetFirstPerson(camera);
}

// Asks the host for a spawn. Text that begins with a number is a start position's index, so "12"
// asks for start 12; other text is looked up as a location of the mission.
void NfPlayer::Spawn(const char* where)
{
    // Event addresses carry the owner in the top byte: player 3 is 0x03000000.
    NfEventSpawn request(unsigned(m_id) << 24, EVENT_PLAYER_SPAWN_REQ);
    const char* text = where ? where : "";
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    // strtol leaves end at the beginning when it found no digits. The clamp matters where long is
    // wider than 32 bits.
    if (end != text) {
        request.SetStart(int32_t(number < INT32_MIN ? INT32_MIN : number > INT32_MAX ? INT32_MAX : number));
    } else {
        NfMissionHost* mission = m_host ? m_host->GetMissionHost() : nullptr;
        EkPosition at;
        if (mission && mission->FindLocation(text, &at)) {
            // -1 tells SpawnRequest to use the position, room and heading of the event instead of
            // a start index.
            request.SetStart(-1);
            request.SetPosition(at);
            request.SetRoomID(RoomIdOf(at.room));
            request.SetHeading(0.0f);
        }
    }
    request.SendToServer(GetServer(), true);
}

// Passes the frags and both death counts to tell as events that build them up again at the
// receiver. Three deaths become three events, up to kMostDeathsTold of each kind; a zero count
// sends nothing.
void NfPlayer::TellScore(const std::function<void(NfEvent&)>& tell) const
{
    const unsigned me = unsigned(m_id) << 24;
    if (stats.frags != 0) {
        NfEventInteger frags(me, EVENT_PLAYER_ADDFRAGS);
        frags.SetValue(stats.frags);
        tell(frags);
    }
    // Deaths are counted one event at a time (integer events whose value
    // nobody reads, as the kills send them).
    const struct {
        int count;
        NFEVENT code;
    } deaths[] = {{stats.playerDeaths, EVENT_PLAYER_STAT_PDEATH}, {stats.deaths, EVENT_PLAYER_STAT_DEATH}};
    for (const auto& d : deaths)
        for (int i = 0; i < d.count && i < kMostDeathsTold; ++i) {
            NfEventInteger death(me, d.code);
            death.SetValue(0);
            tell(death);
        }
}

// Describes this player to whoever asked, in an order the receiver can follow: type, name and
// score, then the objects, then each object's own state, and last which actors the player
// controls. An actor has to exist there before an event can name it.
void NfPlayer::InitRequest(NfEvent* event)
{
    NfServer* const server = GetServer();
    const int id = m_id;
    NfPlayer* requester = server->GetPlayerByID(int(event->GetSender() >> 24));
    // Only the host keeps this note, and only for remote players.
    if (requester && server->IsLocal() && requester != server->GetLocalPlayer())
        requester->NoteStateSent(unsigned(id));
    // The answers go to the asking player, or into the event record when
    // nobody asked (a snapshot being saved).
    auto send = [&](NfEvent& e) {
        if (requester)
            e.SendToClient(server, requester, true);
        else
            e.Save(m_main);
    };
    const unsigned me = unsigned(id) << 24;
    NfEventType type(me, EVENT_PLAYER_TYPE_SET);
    type.SetName(m_type ? m_type->GetName() : "");
    type.SetTypeID(m_type ? m_type->GetTypeID() : 0);
    send(type);
    NfEventString name(me, EVENT_PLAYER_NAME_SET);
    name.SetString(m_name);
    send(name);
    // A player who joins during a match learns the score so far; a saved
    // snapshot must not, or its replay would count the score twice.
    if (requester)
        TellScore(send);
    // UIDs are collected rather than pointers, because forwarding the request below may delete
    // objects, and a stale UID can be looked up where a stale pointer can't be used.
    std::vector<unsigned> objects;
    for (NfUID* o = GetNextUID(nullptr); o; o = GetNextUID(o)) {
        objects.push_back(o->GetUID());
        NfTypeInstance* instance = dynamic_cast<NfTypeInstance*>(o);
        // An object without a type can't be announced for creation, but its UID is already in the
        // list, so it still gets the request.
        if (!instance || !instance->GetType())
            continue;
        NfEventTypeInstance create(TARGET_SERVER, EVENT_CREATETYPEINSTANCE);
        create.SetTypeID(instance->GetType()->GetTypeID());
        create.SetUID(instance->GetUID());
        send(create);
        NfEventString named(instance->GetUID(), EVENT_SETNAME);
        named.SetString(instance->Name());
        send(named);
    }
    // Each object answers for itself; one may end another (or the game).
    NfEvent request = *event;
    for (unsigned uid : objects) {
        if (!Exists(server, id, this))
            return;
        // An object that an earlier answer ended is skipped.
        if (GetUID(uid))
            request.Forward(m_main, uid);
    }
    if (!Exists(server, id, this))
        return;
    if (m_primaryActor) {
        NfEventUID primary(me, EVENT_PLAYER_SETPRIMARYACTOR);
        primary.SetUID(m_primaryActor->GetUID());
        send(primary);
    }
    if (m_secondaryActor) {
        NfEventUID secondary(me, EVENT_PLAYER_SETSECONDARYACTOR);
        secondary.SetUID(m_secondaryActor->GetUID());
        send(secondary);
        // With both actors set, the vehicle is the active one: the primary is switched off first,
        // and the return below keeps it from being switched on again.
        if (m_primaryActor) {
            NfEventInteger off(m_primaryActor->GetUID(), EVENT_ACTOR_DEACTIVATE);
            off.SetValue(id);
            send(off);
        }
        NfEventInteger on(m_secondaryActor->GetUID(), EVENT_ACTOR_ACTIVATE);
        on.SetValue(id);
        send(on);
        return;
    }
    if (m_primaryActor) {
        NfEventInteger on(m_primaryActor->GetUID(), EVENT_ACTOR_ACTIVATE);
        on.SetValue(id);
        send(on);
    }
}

// Runs on the host only. Takes the player out of its vehicle, ends its present actor, works out
// the place and sends it to the player's peer, which makes the new actor.
void NfPlayer::SpawnRequest(NfEvent* event)
{
    const NfEventSpawn* request = event->As<NfEventSpawn>();
    if (!request || !GetServer()->IsLocal())
        return;
    NfServer* const server = GetServer();
    const int id = m_id;
    server->Print("Got Spawn request\n");
    if (m_secondaryActor) {
        NfEventInteger off(m_secondaryActor->GetUID(), EVENT_ACTOR_DEACTIVATE);
        off.SetValue(id);
        off.Process(m_main);
        NfEventUID leave(unsigned(id) << 24, EVENT_PLAYER_SETSECONDARYACTOR);
        // UID 0 makes SetSecondaryActor release the vehicle without taking another.
        leave.SetUID(0);
        leave.Process(m_main);
        if (!Exists(server, id, this))
            return;
    }
    if (m_primaryActor) {
        // The UID is kept because the pointer can't be relied on after the kill; the lookup below
        // finds the actor only if it is still there.
        const unsigned uid = m_primaryActor->GetUID();
        NfEventBoolean kill(uid, EVENT_ACTOR_KILL);
        kill.SetValue(false);
        kill.Process(m_main);
        if (!Exists(server, id, this))
            return;
        // The kill may have ended it already.
        delete server->GetUID(uid);
        m_primaryActor = nullptr;
    }
    EkOrientation frame;
    if (request->GetStart() == -1) {
        frame = request->GetPosition();
        frame.room = RoomById(m_host, request->GetRoomID());
        const float h = request->GetHeading();
        // A turn about the vertical axis. Heading 0 gives the identity; a quarter turn gives row0
        // = (0, 0, -1) and row2 = (1, 0, 0).
        EkMatrixRot turn;
        turn.row0 = EkCoord3d(std::cos(h), 0.0f, -std::sin(h));
        turn.row1 = EkCoord3d(0.0f, 1.0f, 0.0f);
        turn.row2 = EkCoord3d(std::sin(h), 0.0f, std::cos(h));
        turn.scale = 1.0f;
        turn.invScaleSq = 1.0f;
        frame = turn;
    } else if (NfMissionHost* mission = m_host ? m_host->GetMissionHost() : nullptr) {
        frame = mission->GetStartPosition(request->GetStart());
    }
    // The room travels as an id, since a pointer means nothing to another peer.
    NfEventOrientation spawn(unsigned(id) << 24, EVENT_PLAYER_SPAWN);
    spawn.SetPosition(frame);
    spawn.SetRotation(frame);
    spawn.SetRoomID(RoomIdOf(frame.room));
    spawn.SendToClient(server, this, true);
}

// Makes the player's actor at the place the host sent, applies each step here first and then sends
// it to the server. While there is a primary actor a further spawn event is ignored, so a repeated
// one makes no second actor.
void NfPlayer::Spawned(NfEvent* event)
{
    const NfEventOrientation* where = event->As<NfEventOrientation>();
    // Only the player's own peer makes its actor.
    if (!where || !IsLocalHeap() || m_primaryActor)
        return;
    // A type change asked for during play takes effect here, at the next spawn.
    if (m_pendingType) {
        m_type = m_pendingType;
        m_pendingType = nullptr;
    }
    if (!m_type)
        return;
    NfServer* const server = GetServer();
    const int id = m_id;
    server->Print("Spawning player '%s' (%d) as a %s\n", m_name, id, m_type->GetName());
    // This record is the heap, so the instance belongs to the player.
    NfTypeInstance* instance = m_type->CreatePublicInstance(this);
    if (!instance)
        return;
    NfActor* actor = instance->IsActor();
    if (!actor) {
        delete instance;
        return;
    }
    m_primaryActor = actor;
    actor->SetPlayer(this);
    const unsigned uid = actor->GetUID();
    // Position, rotation and room go out before the actor is named as primary or activated, so
    // that it is in place by then.
    NfEventCoord3d pos(uid, EVENT_SETPOS);
    pos.SetValue(where->GetPosition());
    NfEventMatrixRotation rot(uid, EVENT_SETMATRIXROT);
    rot.SetRotation(where->GetRotation());
    NfEventInteger room(uid, EVENT_SETROOM);
    room.SetValue(where->GetRoomID());
    for (NfEvent* e : {static_cast<NfEvent*>(&pos), static_cast<NfEvent*>(&rot), static_cast<NfEvent*>(&room)}) {
        e->Process(m_main);
        if (!Exists(server, id, this))
            return;
        e->SendToServerOnly(server, true);
    }
    // Processing this runs SetPrimaryActor, which sets the same actor again but also handles the
    // view and the appearance.
    NfEventUID primary(unsigned(id) << 24, EVENT_PLAYER_SETPRIMARYACTOR);
    primary.SetUID(uid);
    primary.Process(m_main);
    if (!Exists(server, id, this))
        return;
    primary.SendToServerOnly(server, true);
    NfEventInteger team(uid, EVENT_SET_TEAM);
    team.SetValue(m_team);
    NfEventInteger on(uid, EVENT_ACTOR_ACTIVATE);
    on.SetValue(id);
    for (NfEvent* e : {static_cast<NfEvent*>(&team), static_cast<NfEvent*>(&on)}) {
        e->Process(m_main);
        if (!Exists(server, id, this))
            return;
        e->SendToServerOnly(server, true);
    }
    // The mission hears of the spawn last, when the actor is placed, named and active.
    NfEventUID spawned(TARGET_MISSION, EVENT_SPAWNED);
    spawned.SetUID(uid);
    spawned.SendToServer(server, true);
    if (!Exists(server, id, this))
        return;
    if (m_host && server->GetLocalPlayer() == this)
        m_host->ReapplyCameraMode();
}

void NfPlayer::SetPrimaryActor(NfEvent* event, unsigned uid)
{
    // On the host a remote peer names only its own player's actors.
    const unsigned from = event->GetSender() >> 24;
    NfPlayer* local = GetServer()->GetLocalPlayer();
    // Sender 0 and the host's own player don't count as remote. Peer 3 may set only player 3's
    // actor, and only to a UID whose top byte is 3.
    const bool remote = GetServer()->IsLocal() && from != 0 && !(local && local->GetID() == from);
    if (remote && (from != unsigned(m_id) || (uid >> 24) != unsigned(m_id)))
        return;
    event->Broadcast(GetServer());
    if (m_primaryActor && m_primaryActor->GetPlayer() == this)
        m_primaryActor->SetPlayer(nullptr);
    // The old actor is dropped before the lookup, so an unknown UID, or 0, leaves the player
    // without a primary actor.
    m_primaryActor = nullptr;
    NfActor* actor = ActorOf(GetServer()->GetUID(uid));
    if (!actor)
        return;
    m_primaryActor = actor;
    actor->SetPlayer(this);
    if (GetServer()->GetLocalPlayer() == this) {
        if (m_host)
            m_host->SetFirstPersonUID(actor->GetUID());
        SendAppearance();
    } else {
        actor->SetThirdPerson();
    }
}

// Tells the others this player's skin and stickers from the console variables, in multiplayer
// games only. Each event is applied here first, and the player is checked again before it is sent.
void NfPlayer::SendAppearance()
{
    NfMissionHost* mission = m_host ? m_host->GetMissionHost() : nullptr;
    NfConsole* console = m_host ? m_host->GetConsole() : nullptr;
    if (!mission || !console || !mission->IsMultiplayerGame() || !m_primaryActor)
        return;
    NfServer* const server = GetServer();
    const int id = m_id;
    const unsigned uid = m_primaryActor->GetUID();
    // Names that would not fit the event's text are not sent at all.
    const char* skin = console->GetStringVariable("playerskin");
    // The length must be below the text size, which leaves room for the closing zero.
    if (skin && *skin && std::strlen(skin) < NfEventString::kTextSize) {
        NfEventString e(uid, EVENT_ACTOR_SETSKIN);
        e.SetString(skin);
        e.SetSender(unsigned(id) << 24);
        e.Process(m_main);
        if (!Exists(server, id, this))
            return;
        e.SendToServerOnly(server, true);
    }
    const char* stickers[] = {"playersticker1", "playersticker2", "playersticker3"};
    for (int slot = 0; slot < 3; ++slot) {
        const char* image = console->GetStringVariable(stickers[slot]);
        // A missing or overlong sticker skips its own slot only; the slot number sent stays that
        // of the variable.
        if (!image || !*image || std::strlen(image) >= NfEventIntStr::kTextSize)
            continue;
        NfEventIntStr e(uid, EVENT_ACTOR_SETSTICKER);
        e.SetValue(slot);
        e.SetString(image);
        e.SetSender(unsigned(id) << 24);
        e.Process(m_main);
        if (!Exists(server, id, this))
            return;
        e.SendToServerOnly(server, true);
    }
}

// Moves the player into the vehicle uid, or out of its vehicle when uid is 0. The old vehicle is
// always released first, so going straight from one to another works as leaving and entering.
void NfPlayer::SetSecondaryActor(NfEvent* event, unsigned uid)
{
    NfServer* const server = GetServer();
    const int id = m_id;
    NfActor* actor = uid ? ActorOf(server->GetUID(uid)) : nullptr;
    // A vehicle with a driver is refused before anything is broadcast or changed, also when the
    // driver is this player.
    if (actor && actor->GetPlayer())
        return;
    event->Broadcast(server);
    const bool local = server->GetLocalPlayer() == this;
    if (m_secondaryActor) {
        const unsigned vehicle = m_secondaryActor->GetUID();
        // Its controls are let go.
        for (NFEVENT code : {EVENT_MOVE_SET, EVENT_STRAFE_SET, EVENT_TURN_APPLY}) {
            NfEventInteger release(vehicle, code);
            release.SetValue(0);
            release.Process(m_main);
            if (!Exists(server, id, this))
                return;
        }
        // The view goes back to the primary actor and it is activated again; if a new vehicle
        // follows, the end of this method hides and deactivates it once more.
        if (m_primaryActor) {
            if (local) {
                if (m_host)
                    m_host->SetFirstPersonUID(m_primaryActor->GetUID());
            } else {
                m_primaryActor->SetThirdPerson();
            }
            m_primaryActor->Activate();
        }
        // Tested again because the events above may have ended the vehicle and cleared the
        // pointer.
        if (m_secondaryActor) {
            m_secondaryActor->SetPlayer(nullptr);
            m_secondaryActor = nullptr;
        }
    }
    // Letting go may have ended the vehicle.
    actor = uid ? ActorOf(server->GetUID(uid)) : nullptr;
    if (!actor || actor->GetPlayer())
        return;
    m_secondaryActor = actor;
    actor->SetPlayer(this);
    if (local && m_host)
        m_host->SetFirstPersonUID(actor->GetUID());
    // While the player sits in a vehicle the primary actor stays alive but hidden and inactive.
    if (m_primaryActor) {
        m_primaryActor->SetHidden();
        m_primaryActor->Deactivate();
    }
}

// Boards the vehicle with the nearest entry point that the primary actor stands within. Does
// nothing without a primary actor, when already in a vehicle, or when no point is in reach.
void NfPlayer::Enter()
{
    if (!m_primaryActor || m_secondaryActor)
        return;
    NfInstanceLists* lists = m_host ? m_host->GetInstanceLists() : nullptr;
    if (!lists)
        return;
    NfServer* const server = GetServer();
    const int id = m_id;
    const EkCoord3d from = m_primaryActor->GetPos();
    NfActor* best = nullptr;
    float bestDistance = FLT_MAX;
    for (NfActor* candidate = lists->GetFirstActor(); candidate; candidate = candidate->GetNextActor()) {
        if (!candidate->IsActive())
            continue;
        // Its own actor and vehicles somebody drives are no seats.
        if (candidate == m_primaryActor || !candidate->IsVehicle() || candidate->GetPlayer())
            continue;
        EkCoord3d point;
        float radius = 0.0f;
        // Each entry point has its own radius. A point 1.5 away with radius 2 is in reach, while
        // one 1.0 away with radius 0.8 is not, so the farther one wins. The loop ends at the first
        // index the vehicle doesn't have.
        for (int k = 0; candidate->GetEntryPointByIndex(k, &point, nullptr, &radius); ++k) {
            const EkCoord3d d(from.x - point.x, from.y - point.y, from.z - point.z);
            const float distance = std::sqrt(Dot(d, d));
            if (distance <= radius && distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
    }
    if (!best)
        return;
    const EkMatrixRot axes = best->GetBody().axes;
    const EkCoord3d v = from - best->GetPos();
    // The actor's place in the vehicle's own axes, kept for Exit so that it holds after the
    // vehicle has moved and turned. The factor undoes the scale of the rows: with rows of length
    // 2, an offset of 6 along row0 gives 12 * 0.25 = 3, and Exit gets 3 * 2 = 6 back.
    m_boardOffset = EkCoord3d(Dot(v, axes.row0) * axes.invScaleSq, Dot(v, axes.row1) * axes.invScaleSq,
                              Dot(v, axes.row2) * axes.invScaleSq);
    // Both UIDs are read now, since the events that follow may end either actor.
    const unsigned vehicle = best->GetUID();
    const unsigned primary = m_primaryActor->GetUID();
    NfEvent2Integers enter(TARGET_MISSION, EVENT_ENTER);
    enter.SetFirst(int32_t(vehicle));
    enter.SetSecond(int32_t(primary));
    enter.SendToServer(server, true);
    if (!Exists(server, id, this))
        return;
    NfEventUID board(unsigned(id) << 24, EVENT_PLAYER_SETSECONDARYACTOR);
    board.SetUID(vehicle);
    board.SendToServer(server, true);
    if (!Exists(server, id, this))
        return;
    NfEventInteger off(primary, EVENT_ACTOR_DEACTIVATE);
    off.SetValue(id);
    off.Process(m_main);
    if (!Exists(server, id, this))
        return;
    NfEventInteger on(vehicle, EVENT_ACTOR_ACTIVATE);
    on.SetValue(id);
    on.Process(m_main);
}

// Leaves the vehicle: tells the mission, hands control back to the primary actor, sets that actor
// down beside the vehicle, and only then clears the secondary actor.
void NfPlayer::Exit()
{
    if (!m_primaryActor || !m_secondaryActor)
        return;
    NfServer* const server = GetServer();
    const int id = m_id;
    const unsigned vehicle = m_secondaryActor->GetUID();
    const unsigned primary = m_primaryActor->GetUID();
    NfEvent2Integers exit(TARGET_MISSION, EVENT_EXIT);
    exit.SetFirst(int32_t(vehicle));
    exit.SetSecond(int32_t(primary));
    exit.SendToServer(server, true);
    // The mission's answer to the exit may already have removed either actor, so both are tested
    // again before their position is read.
    if (!Exists(server, id, this) || !m_secondaryActor || !m_primaryActor)
        return;
    // Beside the vehicle, at its height, where the primary actor sat.
    EkPosition point;
    point = m_secondaryActor->GetPos();
    // Set before the trace below, which starts from the vehicle's position and room.
    point.room = m_secondaryActor->GetRoom();
    const EkMatrixRot axes = m_secondaryActor->GetBody().axes;
    const EkCoord3d off = m_boardOffset;
    // Turns the stored offset back into world directions with the vehicle's present axes; only x
    // and z are used, so the height stays the vehicle's.
    const EkCoord3d w(off.x * axes.row0.x + off.y * axes.row1.x + off.z * axes.row2.x,
                      off.x * axes.row0.y + off.y * axes.row1.y + off.z * axes.row2.y,
                      off.x * axes.row0.z + off.y * axes.row1.z + off.z * axes.row2.z);
    point.SetPosAndTracePortals(EkCoord3d(point.x + w.x, point.y, point.z + w.z), 0.01f);
    NfEventInteger leave(vehicle, EVENT_ACTOR_DEACTIVATE);
    leave.SetValue(id);
    leave.Process(m_main);
    if (!Exists(server, id, this))
        return;
    NfEventInteger on(primary, EVENT_ACTOR_ACTIVATE);
    on.SetValue(id);
    on.Process(m_main);
    if (!Exists(server, id, this))
        return;
    NfEventCoord3d pos(primary, EVENT_SETPOS);
    pos.SetValue(point);
    NfEventMatrixRotation rot(primary, EVENT_SETMATRIXROT);
    // The actor comes out facing the way the vehicle does.
    rot.SetRotation(axes);
    NfEventInteger room(primary, EVENT_SETROOM);
    room.SetValue(RoomIdOf(point.room));
    for (NfEvent* e : {static_cast<NfEvent*>(&pos), static_cast<NfEvent*>(&rot), static_cast<NfEvent*>(&room)}) {
        e->Process(m_main);
        if (!Exists(server, id, this))
            return;
        e->SendToServer(server, true);
        if (!Exists(server, id, this))
            return;
    }
    // Sent last: SetSecondaryActor then releases the vehicle's controls and returns the view to
    // the primary actor.
    NfEventUID out(unsigned(id) << 24, EVENT_PLAYER_SETSECONDARYACTOR);
    out.SetUID(0);
    out.SendToServer(server, true);
}

// Sorts the events addressed to this player. The SET events for type, name and team are broadcast
// before they are applied, while their CHANGE counterparts alter this record only. An event whose
// class doesn't fit its code fails the As test and is ignored.
void NfPlayer::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    switch (event->GetType()) {
    case EVENT_INIT_REQ:
        InitRequest(event);
        return;
    case EVENT_PLAYER_TYPE_SET:
        if (const NfEventType* e = event->As<NfEventType>()) {
            // A pending change wins over a type set from outside until the next spawn has used it
            // up.
            if (m_pendingType)
                return;
            event->Broadcast(GetServer());
            m_type = TypeByID(e->GetTypeID());
        }
        return;
    case EVENT_PLAYER_TYPE_CHANGE:
        if (const NfEventType* e = event->As<NfEventType>())
            m_pendingType = TypeByID(e->GetTypeID());
        return;
    case EVENT_PLAYER_NAME_SET:
        if (const NfEventString* e = event->As<NfEventString>()) {
            event->Broadcast(GetServer());
            SetName(e->GetString());
        }
        return;
    case EVENT_PLAYER_NAME_CHANGE:
        if (const NfEventString* e = event->As<NfEventString>()) {
            GetServer()->Print("Player %d(%s) change name to %s.\n", m_id, m_name, e->GetString());
            SetName(e->GetString());
        }
        return;
    case EVENT_PLAYER_TEAM_SET:
        if (const NfEventInteger* e = event->As<NfEventInteger>()) {
            event->Broadcast(GetServer());
            m_team = e->GetValue();
        }
        return;
    case EVENT_PLAYER_TEAM_CHANGE:
        if (const NfEventInteger* e = event->As<NfEventInteger>())
            m_team = e->GetValue();
        return;
    case EVENT_PLAYER_SPAWN_REQ:
        SpawnRequest(event);
        return;
    case EVENT_PLAYER_SPAWN:
        Spawned(event);
        return;
    case EVENT_PLAYER_SETPRIMARYACTOR:
        if (const NfEventUID* e = event->As<NfEventUID>())
            SetPrimaryActor(event, e->GetUID());
        return;
    case EVENT_PLAYER_SETSECONDARYACTOR:
        if (const NfEventUID* e = event->As<NfEventUID>())
            SetSecondaryActor(event, e->GetUID());
        return;
    case EVENT_PLAYER_ADDFRAGS:
        if (const NfEventInteger* e = event->As<NfEventInteger>()) {
            // The value comes from a peer: the count saturates.
            const int64_t frags = int64_t(stats.frags) + e->GetValue();
            // The sum is made in 64 bits, so 2147483647 plus 1 stays at 2147483647 instead of
            // overflowing.
            stats.frags = int(frags > INT32_MAX ? INT32_MAX : frags < INT32_MIN ? INT32_MIN : frags);
        }
        return;
    // Player kills, and player deaths below, go into the pilot's totals at once, on the player's
    // own peer only. The plain counters that follow wait for RegisterStats or stay in this record.
    case EVENT_PLAYER_STAT_PKILL:
        ++stats.playerKills;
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
    case EVENT_ENTER:
        Enter();
        return;
    case EVENT_EXIT:
        Exit();
        return;
    // Goes to the vehicle if there is one, otherwise to the primary actor; without either it is
    // dropped.
    case EVENT_CALL_TEAM:
        if (m_secondaryActor)
            m_secondaryActor->ProcessEvent(event);
        else if (m_primaryActor)
            m_primaryActor->ProcessEvent(event);
        return;
    default:
        // Control events (throttle, bank, fire ...) reach what the player
        // sits in; without an actor, a multiplayer mission hears them.
        if (!m_primaryActor && GetServer()->GetLocalPlayer() == this) {
            NfMissionHost* mission = m_host ? m_host->GetMissionHost() : nullptr;
            if (mission && mission->IsMultiplayerGame())
                mission->ProcessPlayerEvent(event);
            // The local player's event ends here even when no multiplayer mission took it.
            return;
        }
        if (m_secondaryActor)
            m_secondaryActor->ProcessEvent(event);
        else if (m_primaryActor)
            m_primaryActor->ProcessEvent(event);
        return;
    }
}
