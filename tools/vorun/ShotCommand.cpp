/*
 * Turns a console line into a projectile in flight: it reads the speed, resolves the ammunition
 * type, picks a start, direction and room, then creates an instance and launches it by an event.
 * The checks on input and mission come before the creation, so a command they refuse leaves no
 * object behind.
 */
#include "ShotCommand.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/weapons/VoWeapons.h"

#include <cmath>
#include <cstdlib>

namespace vorun {

// The console must already exist in main, as it is used here without a test.
ShotCommand::ShotCommand(NfMain* main) : m_main(main) { main->GetConsole()->AddCommand("shoot", this, 1, NFCMD_PLAIN); }

ShotCommand::~ShotCommand()
{
    if (NfConsole* c = m_main->GetConsole())
        c->DelCommand("shoot");
}

bool ShotCommand::ConsoleCommand(unsigned, int argc, char** argv, bool)
{
    // The arguments after the command's name.
    if (argc < 1 || argc > 2) {
        m_main->Write("usage: shoot <ammunition type> [speed]\n");
        return true;
    }
    float speed = kDefaultSpeed;
    if (argc == 2) {
        char* end = nullptr;
        speed = std::strtof(argv[1], &end);
        // Trailing text such as "12x" stops the parse early and is refused; kMaxSpeed itself is
        // allowed.
        if (!end || *end || !std::isfinite(speed) || speed <= 0.0f || speed > kMaxSpeed) {
            m_main->Write("\x01shoot: the speed %s is not between 0 and %g\x07\n", argv[1], double(kMaxSpeed));
            return true;
        }
    }
    NfMission* mission = m_main->GetCurrentMission();
    NfEngine* engine = m_main->GetEngine();
    NfDatabase* database = m_main->GetDatabase();
    EkCamera* camera = engine ? engine->GetCamera() : nullptr;
    if (!mission || !mission->GetWorld() || !camera || !database) {
        m_main->Write("\x01shoot: no mission is running\x07\n");
        return true;
    }
    VoAmmoType* type = VoAmmoType::FromType(database->GetType(argv[0], true));
    if (!type) {
        m_main->Write("\x01shoot: %s is no ammunition type\x07\n", argv[0]);
        return true;
    }
    // From the camera; before the first frame has placed it, from the
    // viewpoint it will follow.
    NfServer* server = m_main->GetServer();
    NfPlayer* player = server ? server->GetLocalPlayer() : nullptr;
    // May stay null: the shot is then launched with creator 0.
    NfActor* shooter = player ? player->GetPrimaryActor() : nullptr;
    camera->GetWorldRelation();
    EkCoord3d from = camera->world.pos;
    EkCoord3d view = camera->world.row2;
    EkRoom* room = camera->GetRoom();
    // Position, direction and room change together, so the shot never starts at one object's place
    // in the other's room.
    if (!room && shooter && shooter->GetRoom()) {
        from = shooter->GetPos();
        view = shooter->GetMatrix().row2;
        room = shooter->GetRoom();
    }
    if (!room) {
        m_main->Write("\x01shoot: the camera is in no room yet\x07\n");
        return true;
    }
    // At unit length, the speed alone sets the velocity: 20 gives a vector of length 20.
    if (view.LengthSq() > 0.0f)
        view.Normalize();
    NfTypeInstance* shot = type->CreatePublicInstance(nullptr);
    if (!shot) {
        m_main->Write("\x01shoot: no shot of %s could be made\x07\n", argv[0]);
        return true;
    }
    // The event finds its target by UID, so the instance has to exist first.
    NfEventProjectile launch(shot->GetUID(), EVENT_PROJECTILE_LAUNCH);
    launch.SetStart(from);
    launch.SetVelocity(view * speed);
    launch.SetRoomID(room->GetRoomId());
    launch.SetCreator(shooter ? shooter->GetUID() : 0u);
    launch.SetTargetUID(0);
    // The launch is processed here first and then sent on to the server.
    launch.Process(m_main);
    launch.SendToServerOnly(server, true);
    m_main->Write("Fired %s\n", type->GetName());
    return true;
}

} // namespace vorun
