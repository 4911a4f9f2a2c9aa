/*
 * Aims and fires a vehicle's turret. The setters only store rates, angles and the fire flag;
 * Refresh then counts down to the next shot, launches when due and moves the angles on by their
 * rates. Changed angles wait behind m_dirty until UpdateCcObjects writes them to the nodes, so it
 * must run before a node's world matrix is read. m_needUpdate is a separate flag for changes the
 * other peers have to hear of. Prerender derives the muzzle flash from the same countdown that
 * spaces the shots.
 */
#include "voengine/objects/vehicles/VoCannon.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/core/event/NfEventProjectile.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfType.h"
#include "voengine/objects/VoVehicle.h"
#include "platform/sys/Random.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr float kPi = 3.14159265358979f;
}

VoCannon::VoCannon(VoVehicle* vehicle, EkBlueprint* flash, bool fires, signed char id, NfType* ammoType,
                   float interval, float maxRate)
    : m_id(id), m_interval(interval), m_maxRate(maxRate), m_limits{-kPi / 4.0f, 0.0f, -kPi / 4.0f, kPi / 4.0f},
      m_model(vehicle ? vehicle->GetThirdPerson(0) : nullptr), m_vehicle(vehicle), m_ammoType(ammoType),
      m_fires(fires), m_head(vehicle ? &vehicle->m_cannons : nullptr)
{
    // The cannon joins the list before the model is looked at, so one without a model can still be
    // found by its id.
    if (m_head) {
        m_next = *m_head;
        if (m_next)
            m_next->m_prev = this;
        *m_head = this;
    }
    if (!m_model)
        return;
    char name[48];
    std::snprintf(name, sizeof name, "cannon%d", int(id));
    if ((m_cannonNode = m_model->GetByName(name, true)))
        m_cannonNode->SetAxisRotation();
    std::snprintf(name, sizeof name, "tower%d", int(id));
    if ((m_towerNode = m_model->GetByName(name, true)))
        m_towerNode->SetAxisRotation();
    for (int i = 0; i < kMuzzles; ++i) {
        std::snprintf(name, sizeof name, "muzzle%d_%d", int(id), i);
        m_muzzles[i] = m_model->GetByName(name, true);
        if (!m_muzzles[i]) {
            // Without a muzzle of its own the cannon falls back on the plain name: id 1 tries
            // muzzle1_2, then muzzle2, so two cannons may share a node.
            std::snprintf(name, sizeof name, "muzzle%d", i);
            m_muzzles[i] = m_model->GetByName(name, true);
        }
        if (!flash || !m_muzzles[i])
            continue;
        EkNamedSrtNode* f = flash->MakeInstance(m_model->GetRoom(), true);
        if (!f)
            continue;
        f->Hide(true);
        f->SetParent(m_muzzles[i]);
        f->SetMatrixRotation();
        f->localRot = EkMatrixRot();
        f->localRot.RotateByYAxis(3.0f);
        f->localRot.RotateByXAxis(kPi / 2.0f);
        f->localPos = EkCoord3d();
        f->NotifyChange();
        m_flashes[i] = f;
    }
}

VoCannon::~VoCannon()
{
    if (m_next)
        m_next->m_prev = m_prev;
    // The first cannon has no m_prev, so the list head moves on instead. m_head points into the
    // vehicle, whose m_cannons must still exist when a cannon is deleted.
    if (m_prev)
        m_prev->m_next = m_next;
    else if (m_head && *m_head == this)
        *m_head = m_next;
}

void VoCannon::Restrict(float minX, float maxX, float minY, float maxY)
{
    // The limits go in first because the two calls below clamp to them. Pitch limits of -0.6 and 0
    // point the cannon to -0.3.
    m_limits[0] = minX;
    m_limits[1] = maxX;
    m_limits[2] = minY;
    m_limits[3] = maxY;
    SetRotX((minX + maxX) / 2.0f, true);
    SetRotY((minY + maxY) / 2.0f, true);
}

float VoCannon::Limit(float angle, float min, float max)
{
    if (angle >= max)
        return max;
    if (angle > min)
        return angle;
    return min;
}

namespace {
// Into (-pi, pi]; a value that is not finite (from a bad rate) would loop
// for ever and is taken as 0.
float Normalise(float angle)
{
    if (!std::isfinite(angle))
        return 0.0f;
    // Keeps the loops below short, and finite: near 1e9 a float no longer changes when 2 pi is
    // subtracted, so the first loop would never end.
    if (std::fabs(angle) > 1.0e4f)
        angle = std::fmod(angle, 2.0f * kPi);
    while (angle > kPi)
        angle -= 2.0f * kPi;
    while (angle < -kPi)
        angle += 2.0f * kPi;
    return angle;
}
} // namespace

void VoCannon::SetRotX(float angle, bool force)
{
    angle = Normalise(angle);
    // Compares the angle before clamping, so a cannon pushed against its stop still becomes dirty:
    // at 0 with a maximum of 0, 0.01 sets m_dirty and stores 0 again.
    if (angle == m_pitchAngle)
        return;
    m_dirty = true;
    if (force)
        m_needUpdate = true;
    m_pitchAngle = Limit(angle, m_limits[0], m_limits[1]);
}

void VoCannon::SetRotY(float angle, bool force)
{
    angle = Normalise(angle);
    if (angle == m_turnAngle)
        return;
    m_dirty = true;
    if (force)
        m_needUpdate = true;
    m_turnAngle = Limit(angle, m_limits[2], m_limits[3]);
}

namespace {
float ClampRate(float rate, float most)
{
    // An infinite rate becomes 0, not the maximum: with most at 2, 5 gives 2 and -5 gives -2, but
    // infinity stops the motion.
    if (!std::isfinite(rate))
        return 0.0f;
    if (rate >= most)
        return most;
    if (rate <= -most)
        return -most;
    return rate;
}
} // namespace

void VoCannon::SetTurn(float rate)
{
    m_turnRate = ClampRate(rate, m_maxRate);
    m_needUpdate = true;
}

void VoCannon::SetPitch(float rate)
{
    m_pitchRate = ClampRate(rate, m_maxRate);
    m_needUpdate = true;
}

void VoCannon::Fire(bool on)
{
    m_firing = on;
    m_needUpdate = true;
}

bool VoCannon::NeedUpdate()
{
    const bool was = m_needUpdate;
    m_needUpdate = false;
    return was;
}

EkCoord3d VoCannon::GetAim()
{
    if (!m_cannonNode)
        return EkCoord3d(0.0f, 0.0f, 1.0f);
    UpdateCcObjects();
    m_cannonNode->GetWorldRelation();
    return m_cannonNode->world.row2;
}

EkCoord3d VoCannon::GetPos()
{
    if (!m_cannonNode)
        return EkCoord3d();
    UpdateCcObjects();
    m_cannonNode->GetWorldRelation();
    return m_cannonNode->world.pos;
}

EkMatrixRot VoCannon::GetMatrix()
{
    if (!m_cannonNode)
        return EkMatrixRot();
    UpdateCcObjects();
    m_cannonNode->GetWorldRelation();
    return m_cannonNode->world;
}

VoCannon* VoCannon::GetCannonByID(VoCannon* first, signed char id)
{
    for (VoCannon* c = first; c; c = c->m_next)
        if (c->m_id == id)
            return c;
    return nullptr;
}

void VoCannon::UpdateCcObjects()
{
    // m_dirty starts false, so the nodes keep the rotation they were set up with until an angle
    // first changes.
    if (!m_dirty)
        return;
    m_dirty = false;
    if (m_cannonNode) {
        m_cannonNode->axisRot.Set(m_pitchAngle, 0.0f, 0.0f);
        m_cannonNode->NotifyChange();
    }
    if (m_towerNode) {
        m_towerNode->axisRot.Set(0.0f, m_turnAngle, 0.0f);
        m_towerNode->NotifyChange();
    }
}

void VoCannon::Launch()
{
    if (!m_vehicle)
        return;
    NfMain* main = m_vehicle->GetMain();
    NfServer* server = main ? main->GetServer() : nullptr;
    for (EkNamedSrtNode* muzzle : m_muzzles) {
        if (!muzzle)
            continue;
        // Counted before the ammunition is checked, so a muzzle counts even when no projectile is
        // made.
        ++m_shots;
        if (!m_ammoType)
            continue;
        muzzle->GetWorldRelation();
        NfTypeInstance* shot = m_ammoType->CreatePublicInstance(nullptr);
        if (!shot)
            continue;
        EkMatrixRot r = muzzle->world;
        // The half turn is applied to a copy and affects only the direction; the start position
        // below comes from the muzzle itself.
        r.RotateByYAxis(kPi);
        EkCoord3d v = r.row2 * 10.0f;
        // Each component strays on its own, so speed varies as well as direction: with a vibration
        // of 2, a Rand of 0 adds -1 and 32767 adds 1.
        if (m_vibration != 0.0f) {
            v.x += (float(pl::Rand()) * (1.0f / 32767.0f) - 0.5f) * m_vibration;
            v.y += (float(pl::Rand()) * (1.0f / 32767.0f) - 0.5f) * m_vibration;
            v.z += (float(pl::Rand()) * (1.0f / 32767.0f) - 0.5f) * m_vibration;
        }
        NfEventProjectile launch(shot->GetUID(), EVENT_PROJECTILE_LAUNCH);
        launch.SetStart(muzzle->world.pos);
        launch.SetVelocity(v);
        EkRoom* room = m_vehicle->GetRoom();
        launch.SetRoomID(room ? room->GetRoomId() : 0);
        launch.SetCreator(m_vehicle->GetUID());
        launch.SetTargetUID(0);
        launch.Process(main);
        launch.SendToServerOnly(server, false);
    }
}

void VoCannon::Refresh(float dt)
{
    if (!m_cannonNode)
        return;
    // Runs on while the trigger is up, so a cannon that has waited out its interval fires in the
    // first tick after Fire(true). The reset to m_interval drops any time below zero, so missed
    // shots are not made up.
    m_countdown -= dt;
    if (m_firing && m_countdown <= 0.0f) {
        if (m_vehicle)
            m_vehicle->FlashLight();
        m_countdown = m_interval;
        // Every peer turns and flashes alike; only the peer that aims the
        // cannon launches its shots, which reach the others as projectiles.
        if (m_fires && m_vehicle && m_vehicle->IsAimingPeer()) {
            // Launch reads the muzzles' world matrices, so angles stored by the last tick must
            // reach the nodes first.
            UpdateCcObjects();
            Launch();
        }
    }
    // Turning follows firing, so a shot leaves with the angles from before this tick. No force
    // here: the peers already have the rates and turn by themselves.
    SetRotY(m_turnAngle + dt * m_turnRate, false);
    SetRotX(m_pitchAngle + dt * m_pitchRate, false);
}

void VoCannon::Prerender()
{
    UpdateCcObjects();
    for (EkNamedSrtNode* f : m_flashes) {
        if (!f)
            continue;
        // The difference is the time since the last shot. With an interval of 0.5, a countdown of
        // 0.45 shows the flash at scale 2.25, and 0.35 hides it.
        if (m_interval - m_countdown >= 0.1f) {
            f->Hide(true);
        } else {
            f->Unhide(true);
            f->localRot = EkMatrixRot();
            f->localRot.RotateByYAxis(m_countdown * 3.0f);
            f->localRot.RotateByXAxis(kPi / 2.0f);
            f->nodeScale = m_countdown * 5.0f;
        }
        f->NotifyChange();
    }
}
