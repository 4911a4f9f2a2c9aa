// The script's built-ins that act on the game: objects, actors, the AI,
// doors, lights and the end of the mission. They run on the host; what they
// change reaches the clients as events.
#include "voengine/mission/NfMission.h"

#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/NoCase.h"
#include "platform/sys/Random.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEvent2Integers.h"
#include "voengine/core/event/NfEventAxisRotation.h"
#include "voengine/core/event/NfEventBoolean.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/objects/pickups/NfPickupHolder.h"
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoProcess.h"
#include "voengine/mission/script/VoThread.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/ai/NfEventRoutePoint.h"
#include "voengine/objects/ai/VoAIrouter.h"
#include "voengine/objects/ai/VoAItaskEvent.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The values are the ids that CallServer receives as a plain int, so a number must not change
// without the code that passes it in. The gap from 52 to 62 has no names here, yet CallServer
// treats kResetTrigger to kTriggerIdle as one range and hands those ids to CallTrigger too.
enum ServerBuiltin : int {
    kKillProcess = 3,
    kCreateActor = 11,
    kCreateFX = 12,
    kCreatePickup = 13,
    kHidePickup = 14,
    kSpawnPickup = 15,
    kGetTeam = 16,
    kGetSquad = 17,
    kRestore = 18,
    kAddWeapon = 19,
    kAIDisablePath = 20,
    kAIEnablePath = 21,
    kAIActivate = 22,
    kAIDeactivate = 23,
    kAISetProperty = 24,
    kAISetAggression = 25,
    kAISetStayRoom = 26,
    kAISetPickupPrio = 27,
    kAISetAttackPrio = 28,
    kAISetTargetPos = 29,
    kAISetTargetActor = 30,
    kAISetTargetSquad = 31,
    kAISetWimpy = 32,
    kAIAddRoutePoint = 33,
    kAIInitRoute = 34,
    kAIClearRoute = 35,
    kAIDropTasks = 36,
    kDoorSetOpen = 37,
    kDoorSetClosed = 38,
    kDoorOpen = 39,
    kDoorClose = 40,
    kDoorLock = 41,
    kDoorUnlock = 42,
    kTurnOffLight = 43,
    kTurnOnLight = 44,
    kSetPickupType = 45,
    kSetRank = 46,
    kSetTeam = 47,
    kSetSquad = 48,
    kSetTechLevel = 49,
    kSetImportant = 50,
    kResetTrigger = 51,
    kTriggerIdle = 63,
    kIsOnGround = 64,
    kGetSpeed = 65,
    kGetSpeedVector = 66,
    kGetHealth = 67,
    kSetHealth = 68,
    kBoostHealth = 69,
    kGetActorByName = 70,
    kMissionFail = 71,
    kMissionSuccess = 72,
};

// Key colours of EVENT_IA_KEY, in the order of DoorLock's arguments.
enum KeyColour : int { kGreen = 0, kBlue, kBrown, kPink, kWhite, kYellow, kKeyColours };

constexpr const char* kBreakableType = "iabreakable";
constexpr const char* kSpawnerType = "PuSpawn";
// HidePickup chooses among at most this many holders, the first ones met in the room's order; an
// eleventh empty one can't be chosen.
constexpr int kMaxHideCandidates = 10;
// EVENT_SETNAME's text holds this much before its closing zero.
constexpr size_t kMaxActorName = 63;

// A string argument: its text (none for a null handle), released.
struct StringArg {
    // The text is copied out before the handle is released, so it stays usable for the rest of the
    // built-in. Since construction releases the handle, wrap each string cell just once per call,
    // and do it before any early return, or the string is never released.
    StringArg(VoStringTable& strings, const VoCell& cell) : given(cell.Handle() != 0), text(strings.GetText(cell.Handle()))
    {
        strings.Release(cell.Handle());
    }
    bool given;
    std::string text;
};

// A task's life in a script's seconds as milliseconds: cut toward zero and
// kept within +-2^52 ms (a NaN is 0), so that no value overflows the
// conversion; longer lives never run out anyway.
int64_t LifeFromSeconds(float seconds)
{
    // Both ends of the range are exact as doubles, so the comparisons below don't suffer from
    // rounding.
    constexpr int64_t kMaxLife = int64_t(1) << 52;
    const double ms = double(seconds) * 1000.0;
    // Only a NaN differs from itself. It must be caught here, as both range checks below are false
    // for it and it would reach the cast.
    if (!(ms == ms))
        return 0;
    if (ms >= double(kMaxLife))
        return kMaxLife;
    if (ms <= -double(kMaxLife))
        return -kMaxLife;
    // The cast drops the fraction: 1.5 s gives 1500 ms, 0.0015 s gives 1 ms, and -0.0015 s gives
    // -1 ms rather than -2. An infinite life has already been returned as the limit.
    return int64_t(ms);
}

// Reads three cells in a row, so the caller must pass the address of the x cell with y and z right
// behind it.
EkCoord3d Coord(const VoCell* cells) { return EkCoord3d(cells[0].Float(), cells[1].Float(), cells[2].Float()); }

// How an event made by a built-in goes out.
enum class Way { ProcessAndForward, Process, Send };

} // namespace

namespace {

// Sends a built-in's events the chosen way. The named helpers build an event of the fitting class
// on the stack and pass it to operator(); events with other contents, such as AI tasks, are built
// by the caller and passed to operator() directly.
class Dispatch {
public:
    // The server is fetched once, here. Without a main object or a server it stays null, and then
    // nothing is sent.
    Dispatch(NfMain* main) : m_main(main), m_server(main ? main->GetServer() : nullptr) {}
    void operator()(NfEvent& event, Way way) const
    {
        // ProcessAndForward applies the event here first and then passes it on, Process leaves it
        // on this machine, and Send hands it to the server without applying it here. With no
        // server, Send therefore does nothing at all.
        switch (way) {
        case Way::ProcessAndForward:
            event.Process(m_main);
            if (m_server)
                event.SendToServerOnly(m_server, true);
            break;
        case Way::Process:
            event.Process(m_main);
            break;
        case Way::Send:
            if (m_server)
                event.SendToServer(m_server, true);
            break;
        }
    }
    void Plain(unsigned target, NFEVENT code, Way way) const
    {
        NfEvent e(target, code);
        (*this)(e, way);
    }
    void Integer(unsigned target, NFEVENT code, int32_t value, Way way) const
    {
        // Whole numbers travel in the same event class as floats but are stored with SetInteger,
        // so the handler of the code has to read an integer back.
        NfEventFloat e(target, code);
        e.SetInteger(value);
        (*this)(e, way);
    }
    void Float(unsigned target, NFEVENT code, float value, Way way) const
    {
        NfEventFloat e(target, code);
        e.SetValue(value);
        (*this)(e, way);
    }
    void Coord(unsigned target, NFEVENT code, const EkCoord3d& value, Way way) const
    {
        NfEventCoord3d e(target, code);
        e.SetValue(value);
        (*this)(e, way);
    }

private:
    NfMain* m_main;
    NfServer* m_server;
};

} // namespace

// Entry point for these built-ins. Arguments arrive in args, results are written back from args[0]
// on, and the return value is the number of result cells: 0 for a plain command, 1 for a value, 3
// for a vector. The handled flag is set up front and cleared only by CallActor when it doesn't
// know the id.
int NfMission::CallServer(int id, VoCell* args, bool* handled)
{
    *handled = true;
    const Dispatch send(m_main);
    VoStringTable& strings = m_database.GetStrings();
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    // Read for every id, though for built-ins that start with a string this cell is a string
    // handle; their cases must not use uid.
    const unsigned uid = unsigned(args[0].Int());
    switch (id) {
    case kKillProcess: {
        // The process of the calling thread ends once its run returns.
        VoThread* thread = m_database.GetThread(args[1].Handle());
        // A thread handle that finds no thread, or a thread without a process, makes this a silent
        // no-op.
        if (VoProcess* process = thread ? thread->GetProcess() : nullptr)
            process->Kill();
        return 0;
    }
    case kCreateActor:
    case kCreateFX:
    case kCreatePickup:
    case kSpawnPickup:
        return CallCreate(id, args);
    case kHidePickup:
        return CallHidePickup(args);
    case kRestore: {
        const StringArg actor(strings, args[0]);
        NfActor* target = actor.given && engine ? engine->GetActorByName(actor.text.c_str()) : nullptr;
        if (target)
            send.Plain(target->GetUID(), EVENT_FULL_RESTORE, Way::ProcessAndForward);
        return 0;
    }
    case kAddWeapon: {
        // Taken before the actor is looked up, so the string is released even when the uid finds
        // nobody.
        const StringArg weapon(strings, args[1]);
        NfActor* actor = engine && uid ? engine->GetActorByUID(uid) : nullptr;
        VoVehicle* vehicle = actor ? actor->IsVehicle() : nullptr;
        // A vehicle can only have come from an engine, and the engine from m_main, so m_main is
        // known to be set inside this block.
        if (vehicle && weapon.given) {
            m_main->Write("Added weapon %s to %s\n", weapon.text.c_str(), vehicle->Name().GetString());
            vehicle->AddWeapon(weapon.text.c_str());
        }
        return 0;
    }
    case kAIDisablePath:
    case kAIEnablePath:
    case kAIActivate:
    case kAIDeactivate:
    case kAISetProperty:
    case kAISetAggression:
    case kAISetStayRoom:
    case kAISetPickupPrio:
    case kAISetAttackPrio:
    case kAISetTargetPos:
    case kAISetTargetActor:
    case kAISetTargetSquad:
    case kAISetWimpy:
    case kAIAddRoutePoint:
    case kAIInitRoute:
    case kAIClearRoute:
    case kAIDropTasks:
        return CallAI(id, args);
    case kDoorSetOpen:
        send.Plain(uid, EVENT_IA_SETOPEN, Way::ProcessAndForward);
        return 0;
    case kDoorSetClosed:
        send.Plain(uid, EVENT_IA_SETCLOSED, Way::ProcessAndForward);
        return 0;
    case kDoorOpen:
        send.Plain(uid, EVENT_IA_OPEN, Way::ProcessAndForward);
        return 0;
    case kDoorClose:
        send.Plain(uid, EVENT_IA_CLOSE, Way::ProcessAndForward);
        return 0;
    case kDoorUnlock:
        send.Plain(uid, EVENT_IA_UNLOCK, Way::ProcessAndForward);
        return 0;
    case kDoorLock:
        send.Plain(uid, EVENT_IA_LOCK, Way::ProcessAndForward);
        // Cells 1 to 6 are one flag per colour, and each flag that isn't zero sends its own key
        // event after the lock event. With 0, 1, 0, 0, 0, 1 the door gets two of them, for kBlue
        // (1) and kYellow (5); with all zeros it is locked and no key event follows.
        for (int colour = kGreen; colour < kKeyColours; ++colour)
            if (args[1 + colour].Int() != 0)
                send.Integer(uid, EVENT_IA_KEY, colour, Way::ProcessAndForward);
        return 0;
    case kTurnOffLight:
        // A light switch takes "open" as lights off.
        if (uid)
            send.Plain(uid, EVENT_IA_SETOPEN, Way::ProcessAndForward);
        return 0;
    case kTurnOnLight:
        if (uid)
            send.Plain(uid, EVENT_IA_SETCLOSED, Way::ProcessAndForward);
        return 0;
    case kSetPickupType: {
        // As with AddWeapon, the string is released whether or not a vehicle is found to take it.
        const StringArg type(strings, args[1]);
        NfActor* actor = engine && uid ? engine->GetActorByUID(uid) : nullptr;
        if (VoVehicle* vehicle = actor && type.given ? actor->IsVehicle() : nullptr)
            vehicle->SetPickupType(type.text.c_str());
        return 0;
    }
    case kSetRank:
    case kSetTeam:
    case kSetSquad:
        if (uid)
            send.Integer(uid, id == kSetRank ? EVENT_SET_RANK : id == kSetTeam ? EVENT_SET_TEAM : EVENT_SET_SQUAD,
                         args[1].Int(), Way::ProcessAndForward);
        return 0;
    case kSetTechLevel:
        if (uid)
            send.Float(uid, EVENT_WEAPON_SETTECHLEVEL, args[1].Float(), Way::ProcessAndForward);
        return 0;
    case kSetImportant:
        // This is set straight on the instance, without an event, so this call itself tells the
        // clients nothing.
        if (NfTypeInstance* instance = engine && uid ? engine->GetPublicInstanceByUID(uid) : nullptr)
            instance->SetImportant(args[1].Int() != 0);
        return 0;
    case kMissionFail:
    case kMissionSuccess:
        EndMission(id == kMissionSuccess);
        return 0;
    default:
        // The range test must come before CallActor, which would report these ids as not handled.
        if (id >= kResetTrigger && id <= kTriggerIdle)
            return CallTrigger(id, args);
        return CallActor(id, args, handled);
    }
}

// Last stop of the dispatch: queries about one actor, and the health commands. A uid of 0 or one
// that finds nobody leaves actor null, and the queries still return their full number of cells.
int NfMission::CallActor(int id, VoCell* args, bool* handled)
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    const unsigned uid = unsigned(args[0].Int());
    NfActor* actor = engine && uid ? engine->GetActorByUID(uid) : nullptr;
    const Dispatch send(m_main);
    switch (id) {
    case kGetTeam:
        // A script can't tell a missing actor from one whose team id is 0; GetSquad behaves alike.
        args[0].SetInt(actor ? actor->GetTeamId() : 0);
        return 1;
    case kGetSquad:
        args[0].SetInt(actor ? actor->GetSquadId() : 0);
        return 1;
    case kIsOnGround: {
        // An actor that isn't a vehicle counts as not on the ground.
        VoVehicle* vehicle = actor ? actor->IsVehicle() : nullptr;
        args[0].SetInt(vehicle && vehicle->IsOnGround() ? 1 : 0);
        return 1;
    }
    case kGetSpeed: {
        const EkCoord3d v = actor ? actor->GetSpeed() : EkCoord3d();
        // The length of the speed vector, so direction is lost: (3, 4, 0) and (-3, 0, 4) both give
        // 5.
        args[0].SetFloat(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
        return 1;
    }
    case kGetSpeedVector: {
        const EkCoord3d v = actor ? actor->GetSpeed() : EkCoord3d();
        // The results overwrite the uid in args[0] and use the two cells after it, so args must
        // have room for three cells even though one goes in.
        args[0].SetFloat(v.x);
        args[1].SetFloat(v.y);
        args[2].SetFloat(v.z);
        return 3;
    }
    case kGetHealth:
        args[0].SetFloat(actor ? actor->GetHealth() : 0.0f);
        return 1;
    case kSetHealth:
        // Health changes are processed here and not forwarded by this call, unlike most other
        // commands in this dispatch.
        send.Float(uid, EVENT_HEALTH_SET, args[1].Float(), Way::Process);
        return 0;
    case kBoostHealth:
        send.Float(uid, EVENT_HEALTH_BOOST, args[1].Float(), Way::Process);
        return 0;
    case kGetActorByName: {
        VoStringTable& strings = m_database.GetStrings();
        const StringArg name(strings, args[0]);
        NfActor* found = nullptr;
        // A null handle asks for the local player's primary actor. A name that finds nobody gives
        // 0 and does not fall back to the player.
        if (name.given) {
            found = engine ? engine->GetActorByName(name.text.c_str()) : nullptr;
        } else {
            NfServer* server = m_main ? m_main->GetServer() : nullptr;
            NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
            found = local ? local->GetPrimaryActor() : nullptr;
        }
        // Safe to overwrite the cell now: its string was copied and released when name was built.
        // 0 means no actor.
        args[0].SetInt(found ? int32_t(found->GetUID()) : 0);
        return 1;
    }
    default:
        *handled = false;
        return 0;
    }
}

// Makes a public instance of a type in a named room and sets it up through events addressed to its
// new uid. Returns one cell, the uid, or 0 when nothing was made.
int NfMission::CallCreate(int id, VoCell* args)
{
    VoStringTable& strings = m_database.GetStrings();
    // All strings are taken before the checks, so every early return has released them, and before
    // args[0] is overwritten with the result, which would lose the type's handle.
    const StringArg type(strings, args[0]);
    // CreateActor's second string is the name, the room comes after it.
    const StringArg name(strings, id == kCreateActor ? args[1] : VoCell{0});
    const StringArg room(strings, id == kCreateActor ? args[2] : args[1]);
    // The first cell after the strings. The position is thus args[3] to args[5] for CreateActor
    // and args[2] to args[4] for the others.
    const VoCell* rest = id == kCreateActor ? args + 3 : args + 2;
    // Failure is the default answer; the early returns below rely on it and still report one
    // result cell.
    args[0].SetInt(0);
    if (!m_levelLoaded || !type.given || !room.given || (id == kCreateActor && !name.given) || !m_world || !m_main)
        return 1;
    EkName roomName;
    roomName.SetName(room.text.c_str());
    EkRoom* where = m_world->GetRoomByName(roomName);
    NfDatabase* database = m_main->GetDatabase();
    NfType* made = database ? database->GetType(type.text.c_str(), true) : nullptr;
    if (!where || !made)
        return 1;
    // A spawner stands for the pickup type it makes.
    NfType* spawned = made;
    // The wanted pickup type has to exist first. Then the spawner's type takes its place as the
    // one to create, and the wanted type is handed over by its id in EVENT_SPAWN_SETTYPE.
    if (id == kSpawnPickup) {
        made = database->GetType(kSpawnerType, true);
        if (!made)
            return 1;
    }
    NfServer* server = m_main->GetServer();
    NfTypeInstance* instance = made->CreatePublicInstance(server && server->IsLocal() ? this : nullptr);
    if (!instance)
        return 1;
    const unsigned uid = instance->GetUID();
    const Dispatch send(m_main);
    const EkCoord3d pos = Coord(rest);
    const int32_t roomId = where->GetRoomId();
    switch (id) {
    case kCreateActor: {
        send.Coord(uid, EVENT_SETPOS, pos, Way::ProcessAndForward);
        NfEventAxisRotation turn(uid, EVENT_SETAXISROT);
        EkAxisRot angles;
        // For CreateActor these are args[6] to args[8], right after the position.
        angles.x = rest[3].Float();
        angles.y = rest[4].Float();
        angles.z = rest[5].Float();
        turn.SetRotation(angles);
        send(turn, Way::ProcessAndForward);
        send.Integer(uid, EVENT_SETROOM, roomId, Way::ProcessAndForward);
        NfEventString named(uid, EVENT_SETNAME);
        // A longer name is cut, not refused: of 70 characters the first 63 are sent.
        named.SetString(name.text.substr(0, kMaxActorName).c_str());
        send(named, Way::ProcessAndForward);
        break;
    }
    case kCreateFX:
        send.Coord(uid, EVENT_SETPOS, pos, Way::ProcessAndForward);
        // The force is args[5] to args[7]. The radius follows in args[8], then complexity in
        // args[9] and lifetime in args[10], which is not the order in which the events go out.
        send.Coord(uid, EVENT_APPLYFORCE, Coord(rest + 3), Way::ProcessAndForward);
        send.Integer(uid, EVENT_SETROOM, roomId, Way::ProcessAndForward);
        send.Float(uid, EVENT_PYRO_SETCOMPLEXITY, rest[7].Float(), Way::ProcessAndForward);
        send.Float(uid, EVENT_PYRO_SETLIFETIME, rest[8].Float(), Way::ProcessAndForward);
        send.Float(uid, EVENT_PYRO_SETRADIUS, rest[6].Float(), Way::ProcessAndForward);
        // The trigger comes last so that position, room and all settings are in place when the
        // effect starts.
        send.Plain(uid, EVENT_PYRO_TRIGGER, Way::ProcessAndForward);
        break;
    case kCreatePickup:
        // A pickup's place goes only through the server and isn't processed directly here, while a
        // spawner's events below are only processed here.
        send.Coord(uid, EVENT_SETPOS, pos, Way::Send);
        send.Integer(uid, EVENT_SETROOM, roomId, Way::Send);
        break;
    case kSpawnPickup:
        send.Coord(uid, EVENT_SETPOS, pos, Way::Process);
        send.Integer(uid, EVENT_SETROOM, roomId, Way::Process);
        send.Integer(uid, EVENT_SPAWN_SETTYPE, spawned->GetTypeID(), Way::Process);
        send.Float(uid, EVENT_SPAWN_SETDELAY, rest[3].Float(), Way::Process);
        break;
    default:
        break;
    }
    args[0].SetInt(int32_t(uid));
    return 1;
}

// Hides a pickup in a random breakable of the room. It walks the room's null nodes, collects
// breakables that hold nothing yet, and gives one of them the pickup type.
int NfMission::CallHidePickup(VoCell* args)
{
    VoStringTable& strings = m_database.GetStrings();
    const StringArg type(strings, args[0]);
    const StringArg room(strings, args[1]);
    args[0].SetInt(0);
    if (!type.given || !room.given || !m_main)
        return 1;
    EkRoom* where = nullptr;
    if (m_world) {
        EkName name;
        name.SetName(room.text.c_str());
        where = m_world->GetRoomByName(name);
    }
    if (!where) {
        m_main->Write("ERROR: HidePickup: No such room!!\n");
        return 1;
    }
    NfEngine* engine = m_main->GetEngine();
    std::vector<NfPickupHolder*> candidates;
    for (EkNull* null = where->GetNextNull(nullptr);
         null && int(candidates.size()) < kMaxHideCandidates; null = where->GetNextNull(null)) {
        std::string placed;
        // The order matters: Identify gets the user data only when there is some, and placed is
        // compared only when the record is a placement. Other nodes are skipped silently; from
        // here on, a breakable that doesn't fit is reported and skipped, and the walk goes on.
        if (!null->userData ||
            VoPlacementRecord::Identify(null->userData, null->userDataSize, &placed) != VoPlacementRecord::kPlacement ||
            !pl::EqualNoCase(placed.c_str(), kBreakableType))
            continue;
        EkNamedSrtNode* normal = null->GetByName("normal", true);
        if (!normal) {
            m_main->Write("ERROR: HidePickup: 'normal' node not found\n");
            continue;
        }
        EkSrtNode* child = normal->firstChild;
        // IsObject guards the static_cast below, which checks nothing itself.
        if (!child || !child->IsObject()) {
            m_main->Write("ERROR: HidePickup: No child object\n");
            continue;
        }
        NfActor* actor = engine ? engine->GetActorByUID(static_cast<EkObject*>(child)->objectId) : nullptr;
        NfType* actorType = actor ? actor->GetType() : nullptr;
        // The cast of a null actor gives null, so the one test below covers a missing actor, a
        // wrong type and an actor that can't hold a pickup.
        auto* holder = dynamic_cast<NfPickupHolder*>(actor);
        if (!actorType || !pl::EqualNoCase(actorType->GetName(), kBreakableType) || !holder) {
            m_main->Write("ERROR: HidePickup: Not a breakable\n");
            continue;
        }
        // A breakable that already holds a pickup is passed over, so its content isn't replaced.
        const char* held = holder->GetPickupType();
        if (held && *held)
            continue;
        candidates.push_back(holder);
    }
    // Also reached when every breakable found was already filled. The return keeps the modulo
    // below from dividing by zero.
    if (candidates.empty()) {
        m_main->Write("ERROR: HidePickup: No breakables in room!!\n");
        return 1;
    }
    // The remainder keeps the index inside the list: with 3 candidates a random 7 picks index 1.
    // Casting to size_t first means the index can't be negative.
    candidates[size_t(pl::Rand()) % candidates.size()]->SetPickupType(type.text.c_str());
    return 1;
}

// Turns AI built-ins into events for one actor, apart from the path switches, which act on the
// mission's router. Unusable arguments, such as a uid of 0, end the call quietly; no result cell
// is ever returned.
int NfMission::CallAI(int id, VoCell* args)
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    const Dispatch send(m_main);
    VoStringTable& strings = m_database.GetStrings();
    // These two carry two strings and no uid, so they must be dealt with before a uid is read from
    // the cells.
    if (id == kAIDisablePath || id == kAIEnablePath) {
        const StringArg a(strings, args[0]), b(strings, args[1]);
        // Only searches to come take the change.
        if (VoAIrouter* router = GetRouter()) {
            if (id == kAIDisablePath)
                router->DisableLink(a.text.c_str(), b.text.c_str());
            else
                router->EnableLink(a.text.c_str(), b.text.c_str());
        }
        return 0;
    }
    // The task built-ins carry the uid after their task settings.
    const int uidCell = id == kAISetTargetPos ? 5 : (id == kAISetTargetActor || id == kAIInitRoute) ? 4 : 0;
    // For example, AISetTargetPos has priority, active time, inactive time and two discard flags
    // in cells 0 to 4, the uid in 5, the position in 6 to 8 and the room in 9.
    const unsigned uid = unsigned(args[uidCell].Int());
    // Handled ahead of the test for uid 0 because that test returns at once and would leave the
    // room's string unreleased.
    if (id == kAISetTargetPos) {
        // The room's name is released whatever happens.
        const StringArg room(strings, args[9]);
        NfActor* actor = engine && uid ? engine->GetActorByUID(uid) : nullptr;
        EkRoom* where = nullptr;
        if (room.given && m_world) {
            EkName name;
            name.SetName(room.text.c_str());
            where = m_world->GetRoomByName(name);
        }
        if (!actor || !where)
            return 0;
        VoAItaskEventCoord3d task(uid, AIEVENT_GOTO_POSITION);
        task.SetPriority(args[0].Float());
        task.SetActiveTime(LifeFromSeconds(args[1].Float()));
        task.SetInactiveTime(LifeFromSeconds(args[2].Float()));
        task.SetDiscardInterrupted(args[3].Int() != 0);
        task.SetDiscardCompleted(args[4].Int() != 0);
        task.SetPosition(Coord(args + 6));
        // The room goes into the task as an id, which is why a room that can't be found drops the
        // whole task.
        task.SetRoomId(where->GetRoomId());
        send(task, Way::ProcessAndForward);
        return 0;
    }
    if (uid == 0)
        return 0;
    // Only the route built-ins and AIDropTasks insist on a found actor; the other cases send to
    // the uid without checking it.
    NfActor* actor = engine ? engine->GetActorByUID(uid) : nullptr;
    switch (id) {
    case kAIActivate:
    case kAIDeactivate:
        // The value is always 0; the event code alone tells activation from deactivation.
        send.Integer(uid, id == kAIActivate ? EVENT_AI_ACTIVATE : EVENT_AI_DEACTIVATE, 0, Way::ProcessAndForward);
        return 0;
    case kAISetProperty: {
        NfEvent2Integers e(uid, EVENT_AI_SET_PROPERTY);
        e.SetFirst(args[1].Int());
        e.SetSecond(args[2].Int());
        send(e, Way::ProcessAndForward);
        return 0;
    }
    case kAISetAggression:
        send.Integer(uid, EVENT_AI_SET_AGGRESSION, args[1].Int(), Way::ProcessAndForward);
        return 0;
    case kAISetPickupPrio:
        send.Integer(uid, EVENT_AI_SET_PICKUP_PRIO, args[1].Int(), Way::ProcessAndForward);
        return 0;
    case kAISetAttackPrio:
        send.Integer(uid, EVENT_AI_SET_ATTACK_PRIO, args[1].Int(), Way::ProcessAndForward);
        return 0;
    case kAISetTargetSquad:
        send.Integer(uid, EVENT_AI_SET_TARGET_SQUAD, args[1].Int(), Way::ProcessAndForward);
        return 0;
    case kAISetStayRoom: {
        NfEventBoolean e(uid, EVENT_AI_SET_STAY_ROOM);
        e.SetValue(args[1].Int() != 0);
        send(e, Way::ProcessAndForward);
        return 0;
    }
    case kAISetWimpy:
        // Processed here only, unlike the other AI settings.
        send.Float(uid, EVENT_AI_SET_WIMPY, args[1].Float(), Way::Process);
        return 0;
    case kAISetTargetActor: {
        // The target's uid sits right behind that of the attacker in cell 4. A target of 0 gives
        // no task, and a target that isn't 0 isn't looked up here.
        const unsigned target = unsigned(args[5].Int());
        if (target == 0)
            return 0;
        VoAItaskEventInteger task(uid, AIEVENT_ATTACK_ACTOR);
        task.SetPriority(args[0].Float());
        task.SetActiveTime(LifeFromSeconds(args[1].Float()));
        task.SetInactiveTime(LifeFromSeconds(args[2].Float()));
        task.SetDiscardInterrupted(args[3].Int() != 0);
        task.SetValue(int32_t(target));
        send(task, Way::ProcessAndForward);
        return 0;
    }
    case kAIInitRoute: {
        if (!actor)
            return 0;
        VoAItaskEventInteger task(uid, AIEVENT_FOLLOW_ROUTE);
        task.SetPriority(args[0].Float());
        task.SetActiveTime(LifeFromSeconds(args[1].Float()));
        task.SetInactiveTime(LifeFromSeconds(args[2].Float()));
        task.SetDiscardInterrupted(args[3].Int() != 0);
        // Any value other than zero is sent as 1, so a script's 7 and 1 have the same effect.
        task.SetValue(args[5].Int() != 0 ? 1 : 0);
        send(task, Way::ProcessAndForward);
        return 0;
    }
    case kAIAddRoutePoint: {
        if (!actor)
            return 0;
        NfEventRoutePoint point(uid);
        // The index is passed on as given, without a range check here; the position follows in
        // cells 2 to 4.
        point.SetIndex(args[1].Int());
        point.SetPosition(Coord(args + 2));
        send(point, Way::ProcessAndForward);
        return 0;
    }
    case kAIClearRoute:
    case kAIDropTasks:
        if (actor)
            send.Plain(uid, id == kAIClearRoute ? EVENT_AI_CLEAR_ROUTE : EVENT_AI_DROP_TASKS, Way::ProcessAndForward);
        return 0;
    default:
        return 0;
    }
}

// Records the outcome and, the first time only, pauses the game and opens the menu.
void NfMission::EndMission(bool success)
{
    // Must be worked out before the flags change, or it would never be true. A later call still
    // sets its own flag: success followed by failure leaves both set, but the menu isn't opened
    // again.
    const bool first = !m_failed && !m_accomplished;
    if (success)
        m_accomplished = true;
    else
        m_failed = true;
    if (!first)
        return;
    // The game's menu command shows how the mission ended.
    if (NfConsole* console = m_main ? m_main->GetConsole() : nullptr) {
        console->Execute("pause");
        console->Execute("menu");
    }
}
