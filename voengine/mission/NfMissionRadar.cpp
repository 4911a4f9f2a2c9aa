// The mission's radar: the scene of one picture gathered from the camera,
// the local player's actor, the level's floors and wall lines, the engine's
// vehicles and projectiles and the pickups, drawn on the main screen.
#include "voengine/mission/NfMission.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/objects/pickups/VoPickup.h"
#include "voengine/core/types/NfProjectile.h"

namespace {
NfPlayer* LocalPlayer(NfMain* main)
{
    NfServer* server = main ? main->GetServer() : nullptr;
    return server ? server->GetLocalPlayer() : nullptr;
}
} // namespace

bool NfMission::HasLocalPrimaryActor() const
{
    NfPlayer* local = LocalPlayer(m_main);
    return local && local->GetPrimaryActor();
}

// The secondary actor takes precedence over the primary one. Without a local player, or with
// neither actor, the result is null and RenderRadar draws nothing.
NfActor* NfMission::RadarReference() const
{
    NfPlayer* local = LocalPlayer(m_main);
    if (!local)
        return nullptr;
    return local->GetSecondaryActor() ? local->GetSecondaryActor() : local->GetPrimaryActor();
}

// Collects one picture's data into a scene and hands it to m_scope. The scene borrows pointers
// into this mission's vectors, so they must not change until Render returns.
void NfMission::RenderRadar()
{
    GtScreen* screen = m_main ? m_main->GetScreen() : nullptr;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    EkCamera* camera = engine ? engine->GetCamera() : nullptr;
    const EkRoom* cameraRoom = camera ? camera->GetRoom() : nullptr;
    NfActor* reference = RadarReference();
    if (!screen || !cameraRoom || !reference)
        return;

    NfRadarScene scene;
    scene.cameraRoom = cameraRoom;
    // Position, heading and team come from the reference actor, while the camera supplies its own
    // room; the two rooms can differ.
    scene.position = reference->GetPos();
    scene.room = reference->GetRoom();
    scene.forward = reference->GetBody().axes.row2;
    scene.team = reference->GetTeamId();
    scene.sweep = m_radarMotion.sweep;
    scene.pulse = m_radarMotion.pulse;
    scene.floors = RadarFloors();

    // The first record for the camera's room supplies the walls. Without a match the scene keeps
    // its initial values for them.
    for (const RadarLines& record : m_radar)
        if (record.roomId == cameraRoom->GetRoomId()) {
            scene.walls = record.lines.data();
            // Four values make one line, so 12 values give a count of 3.
            scene.lineCount = int(record.lines.size() / 4);
            break;
        }

    // The radar itself decides which of them are near enough and on the
    // player's floor.
    scene.vehicles = GatherRadarVehicles(reference);

    scene.projectiles = GatherRadarProjectiles();
    scene.pickups = GatherRadarPickups();

    NfRadarArt art;
    art.frame = GtTextureReference::GetTexture(m_radarFrame);
    art.thing1 = GtTextureReference::GetTexture(m_radarThing1);
    art.thing2 = GtTextureReference::GetTexture(m_radarThing2);
    m_scope.Render(*screen, scene, art);
}

// Refills m_radarVehicles and returns a view into it, so the next call invalidates the earlier
// result. The reference actor is left out because it is the one the picture is drawn around.
NfRadarBlips NfMission::GatherRadarVehicles(const NfActor* reference)
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    m_radarVehicles.clear();
    for (NfActor* actor = engine ? engine->GetFirstActor() : nullptr; actor; actor = actor->GetNextActor())
        if (actor != reference && actor->IsActive() && actor->IsVehicle()) {
            NfRadarBlip blip;
            blip.pos = actor->GetPos();
            blip.room = actor->GetRoom();
            blip.team = actor->GetTeamId();
            m_radarVehicles.push_back(blip);
        }
    // The pointer is taken only after the loop, since a growing vector may move its storage. An
    // empty vector gives a count of 0.
    NfRadarBlips blips;
    blips.items = m_radarVehicles.data();
    blips.count = int(m_radarVehicles.size());
    return blips;
}

// Works like GatherRadarVehicles, on a vector of its own, so both views can stand in one scene.
// Without an engine the loop doesn't run and the count is 0.
NfRadarBlips NfMission::GatherRadarProjectiles()
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    m_radarProjectiles.clear();
    for (NfProjectile* p = engine ? engine->GetFirstProjectile() : nullptr; p; p = p->GetNextProjectile())
        if (p->IsVisible()) {
            NfRadarBlip blip;
            // One copy of the body supplies both values, so the position and the room belong
            // together. The start of the line serves as the blip's place.
            const PhLine body = p->GetBody();
            blip.pos = body.start;
            blip.room = body.room;
            m_radarProjectiles.push_back(blip);
        }
    NfRadarBlips blips;
    blips.items = m_radarProjectiles.data();
    blips.count = int(m_radarProjectiles.size());
    return blips;
}

// Walks the pickups' own list and so needs no engine. No pickup is filtered out here.
NfRadarBlips NfMission::GatherRadarPickups()
{
    m_radarPickups.clear();
    for (VoPickup* p = VoPickup::GetFirstPickup(); p; p = p->GetNextPickup()) {
        NfRadarBlip blip;
        blip.pos = p->GetPos();
        blip.room = p->GetRoom();
        // A pickup without a type gets a null name, so whatever reads the blip has to allow for
        // that.
        blip.type = p->GetType() ? p->GetType()->GetName() : nullptr;
        blip.important = p->IsImportant();
        m_radarPickups.push_back(blip);
    }
    NfRadarBlips blips;
    blips.items = m_radarPickups.data();
    blips.count = int(m_radarPickups.size());
    return blips;
}
