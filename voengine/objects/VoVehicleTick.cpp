/*
 * Moves a vehicle on by one step and lets everything that depends on its place follow. Tick
 * integrates the body, tests it against scenery and water, updates its room, then decides on rest
 * and shutdown before cannons, AI, camera and splash get their turn. The swept test keeps its last
 * tested pose in m_testedBody, m_testedPos and m_testedTurn, which must describe the same moment.
 * m_countdown spaces out the collision tests of units that are not tested every tick.
 */
#include "voengine/objects/VoVehicle.h"

#include "ek/collision/PhLine.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/scene/nodes/EkObject.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventPosition.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfType.h"
#include "voengine/objects/VoRotation.h"
#include "ek/scene/lights/EkLight.h"
#include "voengine/core/types/VoSurface.h"
#include "voengine/objects/ai/VoAI.h"
#include "voengine/objects/vehicles/VoCannon.h"

#include <cmath>

void VoVehicle::Tick(int64_t stepMs)
{
    if (!m_ai && IsOwnedHere())
        m_ai.reset(CreateAI(this));
    const float dt = float(stepMs) * 0.001f;
    if (m_lightIntensity > 0.0f) {
        // The light loses five units per second: a 50 ms step takes 0.25, so a flash of 1.0 is
        // gone after 0.2 s.
        m_lightIntensity -= 5.0f * dt;
        if (m_lightIntensity <= 0.0f)
            m_lightIntensity = 0.0f;
        if (m_light) {
            m_light->intensity = m_lightIntensity;
            m_light->on = m_lightIntensity > 0.0f;
        }
    }
    if (IsActive() && m_positionKnown && m_roomKnown) {
        // A static or rested body skips the physics. The other branch does not itself lower
        // m_restTime, so rest lasts until other code resets it.
        if (!m_static && m_restTime < kRestMs) {
            m_modelsStale = true;
            EkPosition old;
            old = m_body.pos;
            old.room = m_node.GetRoom();
            const bool swept = IsSweptCache();
            // m_tickEnd is the position at the end of the last simulated tick, so any difference
            // means a jump; the sweep then restarts here instead of spanning it.
            if (swept && (!m_sweepKnown || !(m_tickEnd.x == old.x && m_tickEnd.y == old.y && m_tickEnd.z == old.z))) {
                // Placed or moved by an event: what lies round the body is
                // not known yet.
                m_testedBody = GetBody();
                m_testedPos = m_body.pos;
                m_testedTurn = m_body.orientation;
                m_sweepKnown = true;
                MeasureClearance();
            }
            // Integration uses up the gathered forces; they are cleared before RefreshPhysics, or
            // they would act again in the next step.
            m_body.EulerODE(dt);
            m_body.ResetForceAndTorque();
            m_body.CalcAuxiliary();
            RefreshPhysics(dt);
            const EkCoord3d v = GetSpeed();
            if (m_countdown == 0) {
                m_countdown = 1;
            } else {
                const float sq = v.LengthSq();
                // Faster bodies are tested sooner: at speed 3 the count runs 1, 10, 19, 28 and
                // passes 20 on the fourth tick. The upper bound keeps the conversion to unsigned
                // in range; speeds outside the bounds add 1.
                const unsigned grow = sq >= 1.0f && sq < 4.0e9f ? unsigned(sq) : 1u;
                m_countdown += grow;
            }
            const bool local = IsOwnedHere();
            if (local && !IsSeaforce())
                WaterAndCeiling(old, false);
            const bool counted = IsLandforce() || IsSeaforce() || m_countdown > 20;
            // Towards anything near, no body goes further untested than a
            // safe fraction of the thinnest scenery.
            const bool due = counted || (swept && SweptTestDue(m_testedBody, GetBody()));
            if (due) {
                const EkCoord3d before = m_body.pos;
                if (swept)
                    SweptWorldTest(old);
                else
                    DetectCollisions();
                m_countdown = 0;
                // A test that left the body where it was has nothing new for
                // the crash trace: the trace above took the same path.
                const bool moved = !(before.x == m_body.pos.x && before.y == m_body.pos.y && before.z == m_body.pos.z);
                // The second pass checks the path left after the collision response; solid
                // geometry still crossed here is fatal.
                if (local && !IsSeaforce() && (counted || moved))
                    WaterAndCeiling(old, true);
            }
            EkPosition traced = old;
            if (traced.SetPosAndTracePortals(m_body.pos, 0.0f))
                m_node.SetRoom(traced.room, false);
            RefreshVehicle(dt);
            m_tickEnd = m_body.pos;
            const float vsq = m_body.velocity.LengthSq();
            const bool still = m_thrust == 0.0f && m_throttle == 0.0f && m_turn == 0.0f && m_bank == 0.0f &&
                               m_pitch == 0.0f;
            // Rest needs an unbroken run of idle ticks: all five controls at 0 and a speed under
            // about 0.17 on the ground, or 0.28 for a seaforce unit.
            if (still && ((m_onGround && vsq < 0.03f) || (IsSeaforce() && vsq < 0.08f)))
                m_restTime += stepMs;
            else
                m_restTime = 0;
            if (m_restTime >= kRestMs) {
                m_body.ResetForceAndTorque();
                m_body.momentum = EkCoord3d();
                m_body.angularMomentum = EkCoord3d();
            }
            if (m_destroyed && (m_onGround || (IsSeaforce() && m_inWater)) && vsq < 0.01f) {
                Deactivate();
                DeactivateVehicle();
            }
        } else {
            RefreshVehicle(dt);
            if (m_destroyed) {
                Deactivate();
                DeactivateVehicle();
            }
        }
        for (VoCannon* c = m_cannons; c; c = c->GetNextCannon())
            c->Refresh(dt);
        if (m_ai && m_aiState)
            m_ai->Refresh(dt);
    }
    // Camera and splash run for inactive vehicles too. The comparison gives one splash per change,
    // whether entering or leaving the water.
    FollowCamera();
    if (m_inWater != m_prevInWater) {
        m_prevInWater = m_inWater;
        Splash();
    }
}

// DetectCollisionsSince gives the share of the way from the last tested pose that is free. Below 1
// the body goes back to that point: tested at x 10, now at 14, a share of 0.25 gives 11. The room
// is then traced again and the pose reached is tested in place.
void VoVehicle::SweptWorldTest(const EkPosition& old)
{
    const float f = DetectCollisionsSince(m_testedBody);
    if (f < 1.0f) {
        m_body.pos = m_testedPos + (m_body.pos - m_testedPos) * f;
        m_body.orientation = m_testedTurn.Mix(m_body.orientation, f);
        EkPosition back = old;
        if (back.SetPosAndTracePortals(m_body.pos, 0.0f))
            m_node.SetRoom(back.room, false);
        DetectCollisionsSince(GetBody());
    }
    // The new starting pose is taken last, since the tests may have moved the body.
    m_testedBody = GetBody();
    m_testedPos = m_body.pos;
    m_testedTurn = m_body.orientation;
}

void VoVehicle::WaterAndCeiling(const EkPosition& old, bool crashTest)
{
    if (!crashTest && m_inWater && m_body.pos.y > m_waterLevel)
        m_inWater = false;
    const bool was = DisableBsp();
    PhLine line;
    line.start = old;
    line.end = m_body.pos;
    line.room = old.room;
    line.followPortals = false;
    line.testDynamic = true;
    // Back faces count, so leaving the water or the height limit is seen as well as entering.
    line.testBackfaces = true;
    bool hit = line.room && line.GetBspCollision() && line.polygon;
    if (hit) {
        // Passing through an ordinary portal is no hit.
        EkObject* owner = line.polygon->GetOwnerObject();
        if (owner && owner->GetPortalType() == EK_PORTALTYPE(0))
            hit = false;
    }
    if (hit) {
        switch (VoSurfaceOf(line.polygon)) {
        case kSurfaceWater:
            m_inWater = !line.backHit;
            // The level is the body's height after the crossing, not that of the surface.
            m_waterLevel = m_body.pos.y;
            break;
        case kSurfaceHeightLimit:
            m_tooHigh = !line.backHit;
            break;
        default:
            if (crashTest) {
                // Through solid geometry between two ticks: the unit dies.
                m_immortal = false;
                NfEventDamage crash(GetUID(), EVENT_APPLYDAMAGE);
                crash.SetDamage(kCrashDamage);
                crash.SetSourceUID(GetUID());
                crash.SendToServer(m_main ? m_main->GetServer() : nullptr, true);
            } else {
                // As an unsigned number -10 lies far above 20, so the collision test falls due in
                // this same tick.
                m_countdown = unsigned(-10);
                // Half the way to the hit is kept: 10 units with t at 0.6 leave 3.
                m_body.pos = old + (m_body.pos - old) * (line.t * 0.5f);
            }
            break;
        }
    }
    if (was)
        EnableBsp();
}

void VoVehicle::Splash()
{
    if (!m_splashType || !m_main)
        return;
    NfServer* server = m_main->GetServer();
    NfUIDHeap* heap = server && server->GetLocalPlayer() ? server->GetUIDHeapByID(int(server->GetLocalPlayer()->GetID()))
                                                         : nullptr;
    NfTypeInstance* splash = m_splashType->CreatePrivateInstance(heap);
    if (!splash)
        return;
    const float s = std::sqrt(GetSpeed().LengthSq());
    // Speed sets the size: 5 gives complexity 20 and radius 2. All three values are set before the
    // position event.
    const std::pair<NFEVENT, float> sets[] = {
        {EVENT_PYRO_SETLIFETIME, 3.0f}, {EVENT_PYRO_SETCOMPLEXITY, s * 4.0f}, {EVENT_PYRO_SETRADIUS, s * 0.4f}};
    for (const auto& set : sets) {
        NfEventFloat e(splash->GetUID(), set.first);
        e.SetValue(set.second);
        e.Process(m_main);
        e.SendToServerOnly(server, true);
    }
    NfEventPosition at(splash->GetUID(), EVENT_PYRO_SETPOSTRIGGER);
    at.SetPosition(m_node.localPos);
    at.SetRoomID(m_node.GetRoom() ? m_node.GetRoom()->GetRoomId() : 0);
    at.Process(m_main);
}

void VoVehicle::FollowCamera()
{
    if (!m_camera || m_camera->parent)
        return;
    const EkMatrixRot r = GetMatrix();
    // Only x and z of the offset turn with the vehicle; the height part stays vertical when it
    // banks or pitches.
    const EkCoord3d flat = r.row0 * m_camOffset.x + r.row2 * m_camOffset.z;
    const EkCoord3d d = flat + EkCoord3d(0.0f, m_camOffset.y, 0.0f);
    EkCoord3d delta = (m_body.pos + d) - m_camera->localPos;
    const float len = std::sqrt(delta.LengthSq());
    if (delta.LengthSq() < m_camOffset.LengthSq())
        delta = delta * ((len + 0.001f) * 0.99f);
    const EkCoord3d target(m_camera->localPos.x + m_camSpeed * m_follow[0] * delta.x,
                           m_camera->localPos.y + m_camSpeed * m_follow[1] * delta.y,
                           m_camera->localPos.z + m_camSpeed * m_follow[2] * delta.z);
    EkPosition p;
    p = m_camera->localPos;
    p.room = m_camera->GetRoom();
    p.SetPosAndTracePortals(target, 0.0f);
    m_camera->SetRoom(p.room);
    m_camera->localPos = p;
    m_camera->NotifyChange();
}
