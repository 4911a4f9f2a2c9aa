#include "SceneMission.h"
#include "SceneryCommands.h"

#include "Tour.h"
#include "ek/collision/PhOBB.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"

#include <algorithm>
#include <cmath>

namespace vorun {

void ViewPoint::ProcessEvent(NfEvent* event)
{
    if (event->GetType() == EVENT_PRERENDER && m_camera)
        Follow();
    VoVehicle::ProcessEvent(event);
}

PhOBB ViewPoint::GetBody()
{
    PhOBB box;
    box.centre = pos;
    box.axes = rot;
    box.extents = EkCoord3d(0.25f, 0.08f, 0.3f);
    box.room = room;
    return box;
}

void ViewPoint::Follow()
{
    const EkCoord3d o = GetCamOffset();
    m_camera->localRot = rot;
    m_camera->localPos = pos;
    m_camera->NotifyChange();
    m_camera->SetRoom(room);
    // Through the portals from the body to where the camera stands, so that
    // it knows the room it ends up in.
    m_camera->SetPosAndTracePortals(pos + rot.row0 * o.x + rot.row1 * o.y + rot.row2 * o.z, 0.0f);
}

ViewPointType::ViewPointType(NfDatabase* database) : NfType(database)
{
    SetName(kName);
    SetModulePath(NfType::kInternal);
}

NfTypeInstance* ViewPointType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    return new ViewPoint(heap, main, this);
}

SceneMission::SceneMission(NfMain* main, const char* scene, const char* null)
    : NfMission(main, nullptr), m_scenePath(scene ? scene : ""), m_null(null ? null : "")
{
    // Names in packages are written with '\'; a name typed the Linux way
    // means the same file.
    std::replace(m_scenePath.begin(), m_scenePath.end(), '/', '\\');
}

SceneMission::~SceneMission()
{
    FreeUIDs();
    // The scene's index goes before the world it indexes.
    delete m_scene;
    m_scene = nullptr;
}

bool SceneMission::Fail(const std::string& why)
{
    m_error = why;
    return false;
}

bool SceneMission::Load()
{
    NfServer* server = m_main->GetServer();
    NfDatabase* database = m_main->GetDatabase();
    if (!m_world || !server || !database || !m_textures)
        return Fail("the framework is not open");
    // Textures lie beside the scene and in its Textures folder.
    const size_t slash = m_scenePath.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? std::string(".") : m_scenePath.substr(0, slash);
    m_textures->AddSearchPath("%s", dir.c_str());
    m_textures->AddSearchPath("%s\\Textures", dir.c_str());
    // Loaded as a mission loads its level's scenes, with the console's
    // report.
    m_scene = LoadScene(m_scenePath.c_str(), false);
    if (!m_scene)
        return Fail("cannot load the scene " + m_scenePath);
    EkNull* null = m_world->GetNullByName(m_null.c_str(), nullptr);
    if (!null)
        return Fail("the scene has no null named " + m_null);

    // A game of one on this machine: the local player's actor is the
    // viewpoint, and the world container views it.
    if (!server->GetLocalPlayer() && !server->Connect("local", true))
        return Fail("no local game");
    NfPlayer* player = server->GetLocalPlayer();
    if (!player)
        return Fail("no local player");
    NfType* type = database->GetType(ViewPointType::kName, false);
    if (!type) {
        type = new ViewPointType(database);
        if (!database->Sync())
            return Fail("the type database does not sync");
    }
    m_view = static_cast<ViewPoint*>(type->CreatePublicInstance(player));
    if (!m_view)
        return Fail("no viewpoint");
    null->GetWorldRelation();
    m_base = null->world;
    m_base.ScaleTo(1.0f);
    m_view->pos = null->world.pos;
    m_view->rot = m_base;
    EkRoom* room = null->GetRoom();
    m_view->room = room && room != m_world ? room : viewkit::RoomAround(m_world, m_view->pos);
    if (!m_view->room)
        return Fail("the null " + m_null + " stands in no room");
    NfEventUID primary(player->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
    primary.SetUID(m_view->GetUID());
    primary.Process(m_main);
    // The scene's tagged nulls become the house's scenery, as a level's do.
    if (!database->Sync())
        return Fail("the type database does not sync");
    InitWorld(m_world, false);
    m_scenery.reset(new SceneryCommands(m_main, this));
    return true;
}

void SceneMission::Refresh(int64_t elapsed)
{
    if (m_scenery)
        m_scenery->Advance(elapsed);
    if (!m_view || m_spin == 0.0f)
        return;
    // Kept within one turn, so that long runs lose no precision.
    constexpr double kTurn = 2.0 * 3.14159265358979323846;
    m_turned = std::fmod(m_turned + double(m_spin) * kTurn / 360.0 * double(elapsed) * 0.001, kTurn);
    EkAxisRot angles;
    angles.FromMatrixRot(m_base);
    angles.y += float(m_turned);
    m_view->rot.FromAxisRot(angles);
}

} // namespace vorun
