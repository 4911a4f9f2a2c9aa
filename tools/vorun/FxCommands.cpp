/*
 * Puts three console commands on top of the type database and the event system. The words are
 * checked first (type, numbers, room), then an instance of the named type is created and told its
 * place through events addressed to its UID. Both placing commands need a local player whose actor
 * is in a room, because the room of the point is traced from there. When a step fails the user
 * sees the usage line, whatever the reason was. The constructor registers the commands and the
 * destructor takes them out again.
 */
#include "FxCommands.h"

#include "ek/scene/math/EkPosition.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/pickups/VoPickups.h"

#include <cmath>
#include <cstdlib>

namespace vorun {
namespace {

const char* const kNames[] = {"fx_spawn", "pickup_drop", "pickup_list"};

// A finite number, the whole word.
bool Number(const char* text, float* out)
{
    // strtof stops at the first character it cannot use: "1.5x" leaves end on the x and fails, an
    // empty word leaves end at its start, and "nan" or an overflow to infinity is caught by the
    // finite check.
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (end == text || *end || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

// Needs three words. The first bad one stops the reading, with the components before it already
// written to out.
bool Vector(char** words, EkCoord3d* out)
{
    return Number(words[0], &out->x) && Number(words[1], &out->y) && Number(words[2], &out->z);
}

} // namespace

FxCommands::FxCommands(NfMain* main) : m_main(main)
{
    NfConsole* console = main->GetConsole();
    console->AddCommand(kNames[0], this, kSpawnEffect, NFCMD_PLAIN);
    console->AddCommand(kNames[1], this, kDropPickup, NFCMD_PLAIN);
    console->AddCommand(kNames[2], this, kListPickups, NFCMD_PLAIN);
}

FxCommands::~FxCommands()
{
    // m_main is used here, so it must outlive this object; its console may already be gone.
    if (NfConsole* console = m_main->GetConsole())
        for (const char* name : kNames)
            console->DelCommand(name);
}

bool FxCommands::ConsoleCommand(unsigned id, int argc, char** argv, bool)
{
    switch (id) {
    case kSpawnEffect:
        if (!Spawn(argc, argv))
            m_main->Write("\x01usage: fx_spawn TYPE X Y Z NX NY NZ (a type of effects, a point in a room)\x07\n");
        return true;
    case kDropPickup:
        if (!Drop(argc, argv))
            m_main->Write("\x01usage: pickup_drop TYPE X Y Z (a type of pickups, a point in a room)\x07\n");
        return true;
    case kListPickups:
        List();
        return true;
    default:
        return false;
    }
}

EkRoom* FxCommands::RoomAt(const EkCoord3d& point) const
{
    NfServer* server = m_main->GetServer();
    NfPlayer* player = server ? server->GetLocalPlayer() : nullptr;
    NfActor* actor = player ? player->GetPrimaryActor() : nullptr;
    if (!actor || !actor->GetRoom())
        return nullptr;
    // The trace starts from the actor's position and room, so both are set before the point is
    // given.
    EkPosition at;
    at = actor->GetPos();
    at.room = actor->GetRoom();
    at.SetPosAndTracePortals(point, 0.01f);
    return at.room;
}

bool FxCommands::Spawn(int argc, char** argv)
{
    EkCoord3d point, normal;
    NfDatabase* database = m_main->GetDatabase();
    // argv[0] is the type name, not the command word: 1 name, 3 coordinates and 3 parts of the
    // normal make 7.
    NfType* type = database && argc == 7 ? database->GetType(argv[0], false) : nullptr;
    if (!type || !Vector(argv + 1, &point) || !Vector(argv + 4, &normal))
        return false;
    EkRoom* room = RoomAt(point);
    if (!room || !type->Load())
        return false;
    if (type->GetTypeID() == NfType::kNoID)
        type->ObtainID();
    NfTypeInstance* fx = type->CreatePrivateInstance(nullptr);
    if (!fx)
        return false;
    NfEventCoord3d pos(fx->GetUID(), EVENT_SETPOS);
    pos.SetValue(point);
    pos.Process(m_main);
    // The normal of the surface travels in the speed event.
    NfEventCoord3d dir(fx->GetUID(), EVENT_SETSPEED);
    dir.SetValue(normal);
    dir.Process(m_main);
    NfEventInteger in(fx->GetUID(), EVENT_SETROOM);
    in.SetValue(room->GetRoomId());
    in.Process(m_main);
    return true;
}

bool FxCommands::Drop(int argc, char** argv)
{
    EkCoord3d point;
    NfDatabase* database = m_main->GetDatabase();
    NfType* type = database && argc == 4 ? database->GetType(argv[0], false) : nullptr;
    if (!type || !Vector(argv + 1, &point))
        return false;
    EkRoom* room = RoomAt(point);
    if (!room || !type->Load())
        return false;
    if (type->GetTypeID() == NfType::kNoID)
        type->ObtainID();
    // A public instance, where Spawn makes a private one; the room is also sent before the
    // position here, the other way round from Spawn.
    NfTypeInstance* pickup = type->CreatePublicInstance(nullptr);
    if (!pickup)
        return false;
    NfEventInteger in(pickup->GetUID(), EVENT_SETROOM);
    in.SetValue(room->GetRoomId());
    in.Process(m_main);
    NfEventCoord3d pos(pickup->GetUID(), EVENT_SETPOS);
    pos.SetValue(point);
    pos.Process(m_main);
    return true;
}

void FxCommands::List()
{
    for (VoPickup* p = VoPickup::GetFirstPickup(); p; p = p->GetNextPickup()) {
        const EkCoord3d& at = p->GetPos();
        // A pickup without a room is listed with room -1.
        m_main->Write("pickup %s at (%.2f, %.2f, %.2f) in room %d, %s\n", p->GetType()->GetName(), double(at.x),
                      double(at.y), double(at.z), p->GetRoom() ? p->GetRoom()->GetRoomId() : -1,
                      p->IsActive() ? "moving" : "at rest");
    }
}

} // namespace vorun
