// The pause effect: while a single-player game is paused, game time slows
// to a standstill and the camera leaves the player's aircraft to circle it,
// keeping out of the walls; resumed, time speeds up again and the aircraft
// takes the camera back. It runs on real time, in ticks of 9 ms.
#include "voengine/mission/NfMission.h"

#include "ek/collision/PhPushOut.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhSphere.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/scene/math/EkAxisRot.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/core/types/VoSurface.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int64_t kTickMs = 9;
constexpr float kSlowDown = 0.02f;
constexpr float kSpeedUp = 0.01f;
// One radian a second of real time.
constexpr float kOrbitTurn = 0.009f;
constexpr float kFollowRecovery = 0.00025f;
constexpr float kCameraRadius = 0.4f;
// A leap of the clock (a stall, or a tick from elsewhere) is worked off as
// at most this much real time: the effect has settled long before.
constexpr int64_t kMaxCatchUpMs = 1000;

EkCamera* Camera(NfMain* main)
{
    NfEngine* engine = main ? main->GetEngine() : nullptr;
    return engine ? engine->GetCamera() : nullptr;
}

float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }
} // namespace

NfActor* NfMission::CameraActor() const
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
    if (!local)
        return nullptr;
    return local->GetSecondaryActor() ? local->GetSecondaryActor() : local->GetPrimaryActor();
}

void NfMission::SetTimeScale(float scale)
{
    m_timeScale = scale;
    if (NfConsole* console = m_main ? m_main->GetConsole() : nullptr)
        console->Execute("time_scale %f", double(scale));
}

void NfMission::RefreshCameraFx(int64_t dt)
{
    m_cameraClock = dt > kMaxCatchUpMs - m_cameraClock ? kMaxCatchUpMs : m_cameraClock + std::max(dt, -kMaxCatchUpMs);
    if (m_cameraClock < 0)
        return;
    while (m_cameraClock >= kTickMs) {
        m_cameraClock -= kTickMs;
        if (m_paused)
            PauseTick();
        else
            ResumeTick();
    }
}

void NfMission::ResumeTick()
{
    if (m_timeScale >= 1.0f)
        return;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    if (m_cameraTaken && server && server->GetLocalPlayer()) {
        m_cameraTaken = false;
        if (NfActor* actor = CameraActor())
            actor->SetCamera(Camera(m_main));
    }
    SetTimeScale(std::min(1.0f, m_timeScale + kSpeedUp));
}

void NfMission::PauseTick()
{
    if (m_timeScale > 0.0f)
        SetTimeScale(std::max(0.0f, m_timeScale - kSlowDown));
    NfActor* actor = CameraActor();
    if (!actor) {
        // Resuming hands the camera back once there is an actor again.
        m_cameraTaken = true;
        return;
    }
    if (!m_cameraTaken) {
        actor->SetThirdPerson();
        m_cameraTaken = true;
    }
    EkCamera* camera = Camera(m_main);
    if (!camera)
        return;
    camera->GetWorldRelation();
    m_orbitOffset.RotateByVector(EkCoord3d(0.0f, 1.0f, 0.0f), kOrbitTurn);
    const EkCoord3d p = actor->GetPos();
    const EkMatrixRot m = actor->GetMatrix();
    const EkCoord3d target =
        p + m.row0 * m_orbitOffset.x + m.row2 * m_orbitOffset.z + EkCoord3d(0.0f, m_orbitOffset.y, 0.0f);
    const EkCoord3d c = camera->localPos;
    EkCoord3d d = target - c;
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    const float o2 = m_orbitOffset.x * m_orbitOffset.x + m_orbitOffset.y * m_orbitOffset.y +
                     m_orbitOffset.z * m_orbitOffset.z;
    if (d2 < o2)
        d = d * ((std::sqrt(d2) + 0.001f) * 0.99f);
    const EkCoord3d step(Sign(d.x) * m_followGain * m_follow[0] * d.x * d.x,
                         Sign(d.y) * m_followGain * m_follow[1] * d.y * d.y,
                         Sign(d.z) * m_followGain * m_follow[2] * d.z * d.z);
    EkPosition at;
    at = c;
    at.room = camera->GetRoom();
    at.SetPosAndTracePortals(c + step, 0.0f);
    camera->SetRoom(at.room);
    camera->localPos = c + step;
    camera->NotifyChange();
    for (float& f : m_follow) {
        if (f < 1.0f)
            f += kFollowRecovery;
        f = std::min(1.0f, std::max(0.0f, f));
    }
}

void NfMission::PauseCamera()
{
    NfActor* actor = CameraActor();
    EkCamera* camera = Camera(m_main);
    if (!actor || !camera)
        return;
    camera->GetWorldRelation();
    // The camera must not collide with the actor it looks at.
    const bool wasOn = actor->DisableBsp();
    PhSphere sphere;
    sphere.centre = camera->localPos;
    sphere.room = camera->GetRoom();
    sphere.radius = kCameraRadius;
    if (sphere.room && sphere.GetBspCollision() && sphere.GetPolyList()) {
        PhCollidedPolyList* list = sphere.GetPolyList();
        for (PhCollidedPoly* poly = list->head; poly;) {
            PhCollidedPoly* next = poly->GetNext();
            const int kind = VoSurfaceOf(poly->polygon);
            if (kind == kSurfacePlain || kind == kSurfaceHeightLimit)
                delete poly;
            poly = next;
        }
        PhPushOut(*list, sphere);
    }
    const EkCoord3d moved = sphere.centre - camera->localPos;
    const float delta[3] = {std::fabs(moved.x), std::fabs(moved.y), std::fabs(moved.z)};
    for (int i = 0; i < 3; ++i)
        m_follow[i] = std::max(0.0f, m_follow[i] - delta[i]);
    EkPosition at;
    at = camera->localPos;
    at.room = camera->GetRoom();
    at.SetPosAndTracePortals(sphere.centre, 0.0f);
    camera->SetRoom(at.room);
    camera->localPos = sphere.centre;
    camera->NotifyChange();

    // A trace that ended back in the camera's room means the camera sees the
    // actor's room through a portal: it belongs there.
    const EkCoord3d body = actor->GetPos();
    EkRoom* actorRoom = actor->GetRoom();
    if (actorRoom && actorRoom != camera->GetRoom() && camera->GetRoom()) {
        PhLine line;
        line.start = camera->localPos;
        line.end = body;
        line.room = camera->GetRoom();
        if (line.GetPortalBspCollision() == camera->GetRoom())
            camera->SetRoom(actorRoom);
    }
    if (wasOn)
        actor->EnableBsp();
    EkAxisRot look;
    look.FromDirection(body - camera->localPos);
    camera->SetMatrixRotation();
    camera->localRot = EkMatrixRot();
    camera->localRot.RotateByAxisRot(look);
    camera->NotifyChange();
}
