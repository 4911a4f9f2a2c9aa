/*
 * Gets a vehicle ready for drawing and draws the overlay that belongs to it. PreRender refreshes
 * objects and cannons, then sees to the camera, the muzzle-flash light, the ground shadow and the
 * weapons. PlaceCamera corrects where FollowCamera left the camera during the tick, and lowers the
 * m_follow factors that the next FollowCamera multiplies by. PostRender adds crosshairs and name
 * tags, but only for an intact vehicle that has a camera.
 */
#include "voengine/objects/VoVehicle.h"

#include "ek/collision/PhPushOut.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhSphere.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/image/GtFont.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/VoSurface.h"
#include "voengine/objects/VoGroundShadow.h"
#include "voengine/objects/vehicles/VoCannon.h"
#include "voengine/objects/weapons/VoWeapon.h"

#include <cmath>

namespace {

// Names show for vehicles closer than 14 units and within about 25 degrees
// of straight ahead, 12 pixels above them.
constexpr float kNameRangeSq = 196.0f;
constexpr float kNameCone = 0.9f;
constexpr int kNameRaise = 12;

} // namespace

void VoVehicle::PreRender()
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    // Testing m_player first matters: a vehicle without a player would otherwise match a server
    // without a local player, null against null.
    wantsPostRender = m_player && server && m_player == server->GetLocalPlayer();
    UpdateObjects();
    for (VoCannon* c = m_cannons; c; c = c->GetNextCannon())
        c->Prerender();
    PreRenderVehicle();
    PlaceCamera();
    // The muzzle-flash light shines from the vehicle, in its room.
    if (m_light && m_node.GetRoom()) {
        if (m_light->GetRoom() != m_node.GetRoom())
            m_light->SetRoom(m_node.GetRoom(), false);
        m_node.GetWorldRelation();
        m_light->localPos = m_node.world.pos;
        m_light->NotifyChange();
    }
    UpdateShadow();
    PreRenderWeapons();
}

void VoVehicle::UpdateShadow()
{
    if (!m_shadow)
        return;
    EkRoom* room = m_node.GetRoom();
    if (!m_main || !m_main->GetDetail().actorShadows || m_inWater || !room) {
        m_shadow->enabled = false;
        return;
    }
    m_node.GetWorldRelation();
    // The flag says whether the BSP was on before, so it is switched on again only in that case.
    const bool was = DisableBsp();
    vo_ground_shadow::Place(*m_shadow, room, m_node.world, m_boxExtents);
    if (was)
        EnableBsp();
}

// Corrects the camera in three steps: out of walls, into the right room, and nearer if something
// blocks the view. A camera with a parent is left alone.
void VoVehicle::PlaceCamera()
{
    if (!m_camera || m_camera->parent)
        return;
    const bool was = DisableBsp();
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;

    // Push the camera out of the walls it stands in.
    PhSphere sphere;
    sphere.centre = m_camera->localPos;
    sphere.room = m_camera->GetRoom();
    // The sphere is a tenth larger than the near clipping distance, 0.11 for the fallback of 0.1,
    // so that walls end up beyond the near plane.
    sphere.radius = (engine ? engine->GetNearClipping() : 0.1f) * 1.1f;
    sphere.testDynamic = true;
    sphere.followPortals = true;
    if (sphere.room && sphere.GetBspCollision() && sphere.GetPolyList()) {
        PhCollidedPolyList* list = sphere.GetPolyList();
        for (PhCollidedPoly* p = list->head; p;) {
            // The next pointer is taken before p may be deleted. Plain and height-limit surfaces
            // are dropped so that they don't push the camera.
            PhCollidedPoly* next = p->GetNext();
            const int kind = VoSurfaceOf(p->polygon);
            if (kind == kSurfacePlain || kind == kSurfaceHeightLimit)
                delete p;
            p = next;
        }
        PhPushOut(*list, sphere);
    }
    const EkCoord3d p = sphere.centre - m_camera->localPos;
    const float moved[3] = {std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)};
    // A push lowers the follow factor of its axis by twice its length, but not below 0: 0.1 along
    // x takes a factor of 1.0 to 0.8.
    for (int i = 0; i < 3; ++i)
        m_follow[i] = std::fmax(0.0f, m_follow[i] - 2.0f * moved[i]);
    EkPosition at;
    at = m_camera->localPos;
    at.room = m_camera->GetRoom();
    at.SetPosAndTracePortals(sphere.centre, 0.2f);
    m_camera->SetRoom(at.room);
    m_camera->localPos = at;
    m_camera->NotifyChange();

    // A camera that a portal trace left in the wrong room goes to the
    // vehicle's.
    m_node.GetWorldRelation();
    const EkCoord3d body = m_node.world.pos;
    if (m_camera->GetRoom() != m_node.GetRoom() && m_node.GetRoom()) {
        PhLine line;
        line.start = m_camera->localPos;
        line.end = body;
        line.room = m_camera->GetRoom();
        // The vehicle is in another room, yet a line to it through the portals ends in the
        // camera's own room, so that room can't be right.
        if (line.room && line.GetPortalBspCollision() == m_camera->GetRoom())
            m_camera->SetRoom(m_node.GetRoom());
    }
    // Keep the vehicle in sight.
    PhLine sight;
    sight.start = body;
    sight.end = m_camera->localPos;
    sight.room = m_node.GetRoom();
    sight.testDynamic = true;
    if (sight.room && sight.GetBspCollision()) {
        EkPosition near;
        near = m_camera->localPos;
        near.room = m_camera->GetRoom();
        // The line starts at the body, so t is the share of the distance kept: 10 units with t at
        // 0.6 bring the camera to 6.
        near.SetPosAndTracePortals(body + (m_camera->localPos - body) * sight.t, 0.1f);
        m_camera->localPos = near;
    }
    if (was)
        EnableBsp();
    EkAxisRot look;
    look.FromDirection(body - m_camera->localPos);
    m_camera->SetMatrixRotation();
    // Starting from a fresh matrix keeps the turns of earlier frames from adding up.
    m_camera->localRot = EkMatrixRot();
    m_camera->localRot.RotateByAxisRot(look);
    m_camera->NotifyChange();
}

void VoVehicle::PostRender()
{
    PostRenderVehicle();
    if (m_destroyed || !m_camera)
        return;
    if (m_selected)
        m_selected->RenderCrosshair();
    if (m_primary)
        m_primary->RenderCrosshair();
    if (m_player)
        DrawNameTags();
}

// m_camera is used without a test here, so the caller must have checked it, as PostRender does.
void VoVehicle::DrawNameTags()
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    NfMissionHost* mission = m_main ? m_main->GetMissionHost() : nullptr;
    GtFont* font = mission ? mission->GetFont() : nullptr;
    if (!engine || !font || !m_main->GetScreen())
        return;
    const bool was = DisableBsp();
    font->SetScreen(m_main->GetScreen());
    m_node.GetWorldRelation();
    const EkCoord3d forward = m_node.world.row2;
    const EkCoord3d here = GetPos();
    for (NfActor* a = engine->GetActorByIndex(0); a; a = a->GetNextActor()) {
        VoVehicle* other = a->IsVehicle();
        if (!other || other == this || !other->GetPlayer())
            continue;
        const EkCoord3d there = other->GetPos();
        const EkCoord3d d = there - here;
        const float sq = d.LengthSq();
        // Squared lengths avoid a root for far vehicles. A distance of 0 is skipped because the
        // next test divides by it.
        if (sq > kNameRangeSq || !(sq > 0.0f))
            continue;
        // The quotient is the cosine between the vehicle's forward axis and the other vehicle: 3
        // units aside and 4 ahead give 4 / 5 = 0.8, below 0.9, so no name.
        if (d.Dot(forward) / std::sqrt(sq) < kNameCone)
            continue;
        // In sight: nothing between, or the first thing hit is that very
        // vehicle's model.
        PhLine sight;
        sight.start = here;
        sight.end = there;
        sight.room = GetRoom();
        sight.testDynamic = true;
        if (!sight.room)
            continue;
        if (sight.GetBspCollision()) {
            EkObject* owner = sight.polygon ? sight.polygon->GetOwnerObject() : nullptr;
            if (!owner || owner->objectId != other->GetUID())
                continue;
        }
        EkCoord3d at = there;
        if (!m_camera->ScalePoint(at))
            continue;
        const int x = int(at.x), y = int(at.y);
        if (x == 0 || y == 0)
            continue;
        font->SetColor(EkColorInt(0xFFFFFFFFu));
        font->Print(x, y - kNameRaise, other->GetPlayer()->GetName());
    }
    if (was)
        EnableBsp();
}
