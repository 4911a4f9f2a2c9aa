/*
 * Fires the weapons that shoot ammunition. Refresh adds up time and, once an interval has passed
 * with the trigger held, picks the slots; ShootFrom then makes the shot, asks the family for
 * LaunchVelocity, processes the launch record here and sends it to the server. Families differ in
 * their level tables, their velocity and what follows a launch. They share m_shotTimer, m_ammo and
 * m_mountCounter, and the constructors must set the fire interval before the first Refresh.
 */
#include "WgWeapons.h"

#include "WpModule.h"

#include "ek/collision/PhLine.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Part of the vehicle's speed that rockets, cannon shots and missiles take along.
constexpr float kCarrierShare = 0.2f;
constexpr float kMineShare = 0.4f;
constexpr float kGravity = 9.82f;

// Each row holds seconds between shots, launch speed and spread: 0.12 s is about 8 shots a second,
// 0.08 s is 12.5.
const WgLevelledWeapon::Level kMGunLevels[5] = {
    {0.12f, 40, 0}, {0.11f, 55, 0}, {0.10f, 70, 0}, {0.09f, 85, 0}, {0.08f, 100, 0}};
const WgLevelledWeapon::Level kRocketLevels[5] = {
    {0.9f, 7, 0.4f}, {0.8f, 9, 0.5f}, {0.7f, 12, 0.6f}, {0.6f, 15, 0.7f}, {0.5f, 20, 0.8f}};
// Speed stays 0 because a bomb leaves with its carrier's speed.
const WgLevelledWeapon::Level kBombLevels[5] = {{1.8f, 0, 0}, {1.4f, 0, 0}, {1.0f, 0, 0}, {0.8f, 0, 0}, {0.6f, 0, 0}};
const WgLevelledWeapon::Level kCannonLevels[5] = {
    {1.2f, 14, 0}, {1.0f, 16, 0}, {0.9f, 18, 0}, {0.8f, 20, 0}, {0.7f, 24, 0}};

EkCoord3d Unit(EkCoord3d v)
{
    // A zero vector comes back unchanged, so there is no division by a zero length.
    if (v.LengthSq() > 0.0f)
        v.Normalize();
    return v;
}

// Adds (r - 0.5) x spread to each component, a fresh r each.
EkCoord3d Spread(EkCoord3d d, float spread)
{
    d.x += (wp::Rand01() - 0.5f) * spread;
    d.y += (wp::Rand01() - 0.5f) * spread;
    d.z += (wp::Rand01() - 0.5f) * spread;
    return d;
}

} // namespace

// ---- shared fire cycle

WgWeapon::WgWeapon(NfUIDHeap* heap, NfMain* main, WgWeaponType* type)
    : VoWeapon(heap, main, type), m_constants(type->Constants())
{
    m_showsHanging = m_constants.hanging;
    m_hangingOnlySelected = m_constants.keepModels;
    m_targeting = m_constants.targetLock;
    m_crosshair = GtTextureReference::GetTexture(type->GetCrosshair());
}

// The pointer leads into the weapon itself, so the next launch overwrites what it shows.
const NfEventProjectile* WgWeapon::GetLastLaunch() const { return m_hasLaunch ? &m_lastLaunch : nullptr; }

bool WgWeapon::ShootsHere() const { return m_owner && m_owner->IsAimingPeer(); }

EkCoord3d WgWeapon::TurnedSlot(int slot) const
{
    if (!m_owner || slot < 0 || slot >= m_slotCount)
        return EkCoord3d();
    return m_slots[slot].Rotate(VoMatrixOf(m_owner->GetRot()));
}

EkCoord3d WgWeapon::AimVector() const
{
    // A zero aim point counts as unset. The aim is then the vehicle's own aim direction, turned
    // with it and stretched to the lock range.
    if (m_aimPoint.LengthSq() > 0.0f)
        return m_aimPoint;
    if (!m_owner)
        return EkCoord3d(0.0f, 0.0f, m_lockRange);
    return m_aimDirection.Rotate(VoMatrixOf(m_owner->GetRot())) * m_lockRange;
}

EkCoord3d WgWeapon::Lead(const EkCoord3d& start, float speed) const
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    NfActor* target = engine && m_targetUid ? engine->GetActorByUID(m_targetUid) : nullptr;
    // The speed test also turns away a value that is not a number and keeps the division below
    // from dividing by zero.
    if (!target || !target->IsVehicle() || !(speed > 0.0f))
        return EkCoord3d();
    // The flight time is taken to where the target is now and is not refined for its movement. A
    // target 30 away, a shot at speed 10 and a target speed of 2 give 3 s and a lead of 6.
    const float flight = std::sqrt((target->GetTargetPos() - start).LengthSq()) / speed;
    return target->GetSpeed() * flight;
}

int WgWeapon::NextSlot()
{
    // A weapon whose slots have not arrived has nothing to fire from.
    if (m_slotCount <= 0)
        return -1;
    // Brings the counter back into range when there are fewer slots than at the last shot. Three
    // slots give 0, 1, 2, 0.
    if (m_mountCounter < 0 || m_mountCounter >= m_slotCount)
        m_mountCounter = 0;
    const int slot = m_mountCounter;
    if (++m_mountCounter >= m_slotCount)
        m_mountCounter = 0;
    return slot;
}

bool WgWeapon::ShootFrom(int slot, bool spend)
{
    if (!m_owner || slot < 0 || slot >= m_slotCount)
        return false;
    // The round is spent before the shot exists, so it is gone even when none can be made below.
    if (spend)
        --m_ammo;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    // The top byte of the vehicle's UID names the peer, and the shot comes from that peer's heap.
    // WpLaunchCheck::Allowed compares the same byte when the record reaches the host.
    NfUIDHeap* heap = server ? server->GetUIDHeapByID(int(m_owner->GetUID() >> 24)) : nullptr;
    NfTypeInstance* shot = m_ammoType && heap ? m_ammoType->CreatePublicInstance(heap) : nullptr;
    if (!shot)
        return false;
    m_owner->UpdateObjects();
    NfEventProjectile launch(shot->GetUID(), EVENT_PROJECTILE_LAUNCH);
    const EkCoord3d start = m_owner->GetPos() + TurnedSlot(slot);
    EkCoord3d velocity = LaunchVelocity(slot, start);
    if (!voevent::Finite(velocity))
        velocity = EkCoord3d();
    launch.SetStart(start);
    launch.SetVelocity(velocity);
    launch.SetRoomID(wp::RoomId(m_owner->GetRoom()));
    launch.SetCreator(m_owner->GetUID());
    launch.SetTargetUID(LaunchTarget());
    // Shots are many and short-lived: the record goes unreliably.
    launch.SetReliable(false);
    m_lastLaunch = launch;
    m_hasLaunch = true;
    launch.Process(m_main);
    launch.SendToServerOnly(server, false);
    ++m_shots;
    AfterLaunch(slot);
    // The model on this mount goes with the shot. A new one grows while rounds remain, counted
    // after this one was spent.
    if (m_showsHanging) {
        DestroyHangingAmmo(slot);
        if (m_ammo > 0)
            CreateHangingAmmo(slot);
    }
    return true;
}

void WgWeapon::Refresh(int64_t elapsed)
{
    m_shotTimer += float(elapsed) * 0.001f;
    if (!m_owner)
        return;
    VoWeapon::Refresh(elapsed);
    if (m_trigger && m_ammo > 0 && m_shotTimer >= m_fireInterval && ShootsHere()) {
        // Subtracting the interval, not clearing the timer, keeps the overshoot and so the average
        // rate: 0.53 s against an interval of 0.5 s leaves 0.03 s for the next shot.
        m_shotTimer -= m_fireInterval;
        if (m_constants.allMountsAtOnce) {
            for (int s = 0; s < m_slotCount && m_ammo > 0; ++s)
                ShootFrom(s, true);
        } else {
            const int slot = NextSlot();
            if (slot >= 0)
                ShootFrom(slot, true);
        }
    }
    // While the weapon cannot fire, the timer stops at one interval. A long pause therefore banks
    // a single shot and not a burst.
    if (!m_trigger || m_ammo <= 0 || m_slotCount <= 0) {
        if (m_shotTimer > m_fireInterval)
            m_shotTimer = m_fireInterval;
    }
}

// ---- five levels

WgLevelledWeapon::WgLevelledWeapon(NfUIDHeap* heap, NfMain* main, WgWeaponType* type, const Level* levels,
                                   float regrow, bool resetsCounter)
    : WgWeapon(heap, main, type), m_levels(levels), m_regrowFactor(regrow), m_resetsCounter(resetsCounter)
{
}

void WgLevelledWeapon::SetTechLevel(float level)
{
    // Both ends: a level from an event may be negative or not a number. A
    // fraction past the last level is the last level (the framework alone
    // would keep 4.6 as 4.6).
    level = std::min(ClampTechLevel(level, GetNbTechLevels()), float(std::max(GetNbTechLevels() - 1, 0)));
    // The fraction is cut off, so 2.7 uses row 2. The table needs as many rows as GetNbTechLevels
    // reports.
    const Level& values = m_levels[int(level)];
    m_fireInterval = values.interval;
    m_launchSpeed = values.speed;
    m_spread = values.spread;
    m_shotTimer = m_fireInterval;
    // With a factor of 0.8, a rocket at level 0 regrows in 0.72 s, before its next shot at 0.9 s.
    m_hangingGrowTime = m_regrowFactor * m_fireInterval;
    if (m_resetsCounter)
        m_mountCounter = 0;
    VoWeapon::SetTechLevel(level);
}

// ---- machine gun

WgMGunType::WgMGunType(NfDatabase* database)
    : WgWeaponType(database, wgfamily::kMGun), m_muzzle(database ? database->GetMain() : nullptr)
{
}

NfTypeInstance* WgMGunType::MakeWeapon(NfUIDHeap* heap, NfMain* main)
{
    return new (std::nothrow) WgMGun(heap, main, this);
}

WgMGun::WgMGun(NfUIDHeap* heap, NfMain* main, WgMGunType* type)
    : WgLevelledWeapon(heap, main, type, kMGunLevels, 0.0f, true), m_muzzle(&type->Muzzle())
{
    SetTechLevel(0.0f);
    wp::PreloadType(main, "FxRicochet");
}

// Stands in for WgWeapon::Refresh and calls VoWeapon's directly, since the shared cycle would add
// the time twice and would not fire without ammunition.
void WgMGun::Refresh(int64_t elapsed)
{
    if (elapsed == 0)
        return;
    const float dt = float(elapsed) * 0.001f;
    m_shotTimer += dt;
    if (!m_owner)
        return;
    m_muzzle.AddTime(dt);
    VoWeapon::Refresh(elapsed);
    // An empty gun at level 0 waits 1.2 s between shots instead of 0.12 s.
    const float interval = m_ammo > 0 ? m_fireInterval : kEmptySlowdown * m_fireInterval;
    if (!m_trigger || m_slotCount <= 0) {
        if (m_shotTimer > interval)
            m_shotTimer = interval;
        return;
    }
    if (interval > m_shotTimer || !ShootsHere())
        return;
    m_shotTimer -= interval;
    const int slot = NextSlot();
    // Nothing is spent once the gun is empty, which keeps m_ammo from going below zero.
    if (slot >= 0)
        ShootFrom(slot, m_ammo > 0);
}

EkCoord3d WgMGun::LaunchVelocity(int slot, const EkCoord3d& start)
{
    // Taking the slot offset off the aim vector gives the line from the muzzle to the aim point,
    // so shots from mounts on both sides meet there.
    EkCoord3d d = AimVector() - TurnedSlot(slot) + Lead(start, m_launchSpeed);
    // Spread is added to the unit vector, so its effect does not depend on the distance to the aim
    // point.
    d = Spread(Unit(d), m_spread);
    return d * m_launchSpeed;
}

void WgMGun::AfterLaunch(int slot)
{
    m_owner->FlashLight();
    m_muzzle.ShowAtSlot(m_owner->GetThirdPerson(0), m_slots[slot], slot);
}

void WgMGun::WeaponPreRender() { m_muzzle.Render(); }

// ---- rockets

WgRocket::WgRocket(NfUIDHeap* heap, NfMain* main, WgWeaponType* type)
    : WgLevelledWeapon(heap, main, type, kRocketLevels, 0.8f, true)
{
    SetTechLevel(0.0f);
}

EkCoord3d WgRocket::LaunchVelocity(int slot, const EkCoord3d& start)
{
    EkCoord3d d = AimVector() - TurnedSlot(slot) + Lead(start, m_launchSpeed);
    // Here the spread comes before the scaling to unit length: it turns a distant aim less than a
    // near one, and the launch speed stays exact.
    d = Unit(Spread(d, m_spread));
    return d * m_launchSpeed + m_owner->GetSpeed() * kCarrierShare;
}

void WgRocket::AfterLaunch(int) { m_owner->FlashLight(); }

// ---- bombs

WgBomb::WgBomb(NfUIDHeap* heap, NfMain* main, WgWeaponType* type)
    : WgLevelledWeapon(heap, main, type, kBombLevels, 0.8f, false)
{
    // The base is told not to reset the counter, so a change of level keeps the mounts' turn; it
    // starts at 0 here.
    m_mountCounter = 0;
    SetTechLevel(0.0f);
}

EkCoord3d WgBomb::LaunchVelocity(int, const EkCoord3d&) { return m_owner->GetSpeed(); }

EkCoord3d WgBomb::GetStandardAim() { return WgBombAim(*this, m_owner, m_lockRange); }

EkCoord3d WgBombAim(VoWeapon&, VoVehicle* owner, float range)
{
    // Straight down is the answer when there is no owner, no room or no floor within range.
    EkCoord3d aim(0.0f, -1.0f, 0.0f);
    if (!owner)
        return aim;
    PhLine down;
    down.start = owner->GetPos();
    down.end = down.start - EkCoord3d(0.0f, range, 0.0f);
    down.room = owner->GetRoom();
    down.testDynamic = false;
    // The carrier's own collision is off during the trace so that the line does not end on it. It
    // comes back on only if it was on before.
    const bool bspWasOn = owner->DisableBsp();
    const bool hit = down.room && down.GetBspCollision();
    if (bspWasOn)
        owner->EnableBsp();
    // Also keeps the root below away from zero and from values that are not numbers.
    if (!hit || !(down.t > 0.0f) || !(down.t <= 1.0f))
        return aim;
    const float t = down.t;
    // t is the floor's distance as a fraction of range. At t = 0.25, k is 0.25 + 1 / 0.5 = 2.25,
    // so a carrier flying at (4, 0, 0) gives (9, -10.82, 0) before scaling.
    const float k = t + 1.0f / std::sqrt(t);
    const EkCoord3d v = owner->GetSpeed();
    aim = EkCoord3d(k * v.x, k * v.y - 1.0f - kGravity, k * v.z);
    if (aim.LengthSq() != 1.0f)
        aim = Unit(aim);
    return aim;
}

// ---- cannon

WgCannon::WgCannon(NfUIDHeap* heap, NfMain* main, WgWeaponType* type)
    : WgLevelledWeapon(heap, main, type, kCannonLevels, 0.8f, true)
{
    SetTechLevel(0.0f);
}

EkCoord3d WgCannon::LaunchVelocity(int slot, const EkCoord3d& start)
{
    EkCoord3d d = AimVector() - TurnedSlot(slot) + Lead(start, m_launchSpeed);
    // Keeps four fifths of the slot correction and the lead: a mount 2 to the side is corrected by
    // 1.6.
    d = AimVector() * 0.2f + d * 0.8f;
    return Unit(d) * m_launchSpeed + m_owner->GetSpeed() * kCarrierShare;
}

// ---- single level

WgSingleLevelWeapon::WgSingleLevelWeapon(NfUIDHeap* heap, NfMain* main, WgWeaponType* type, float interval,
                                         float regrow)
    : WgWeapon(heap, main, type)
{
    m_fireInterval = interval;
    m_shotTimer = interval;
    // Unlike the levelled weapons, regrow is in seconds here and not a factor of the interval.
    m_hangingGrowTime = regrow;
    // Goes straight to the base, as there is no level table to read; GetTechLevel reports 4
    // regardless.
    VoWeapon::SetTechLevel(0.0f);
}

WgMissile::WgMissile(NfUIDHeap* heap, NfMain* main, WgWeaponType* type) : WgSingleLevelWeapon(heap, main, type, 1.0f, 0.5f)
{
    m_launchSpeed = kSpeed;
    m_lockCone = 0.7f;
    m_lockRange = 40.0f;
}

EkCoord3d WgMissile::LaunchVelocity(int, const EkCoord3d&)
{
    // Neither lead nor slot offset is applied; the locked target travels in the launch record
    // through LaunchTarget.
    return Unit(AimVector()) * m_launchSpeed + m_owner->GetSpeed() * kCarrierShare;
}

WgParaMine::WgParaMine(NfUIDHeap* heap, NfMain* main, WgWeaponType* type) : WgSingleLevelWeapon(heap, main, type, 0.6f, 0.48f)
{
}

// A carrier at speed 10 drops its mine at speed 4.
EkCoord3d WgParaMine::LaunchVelocity(int, const EkCoord3d&) { return m_owner->GetSpeed() * kMineShare; }

void WgParaMine::UpdateHangingAmmo(float seconds)
{
    // The base goes first so that a model it grows in this call is hidden below as well. Doing
    // this on each update covers models that regrow after a shot.
    VoWeapon::UpdateHangingAmmo(seconds);
    for (int i = 0; i < kMaxSlots; ++i) {
        EkNamedSrtNode* model = dynamic_cast<EkNamedSrtNode*>(GetHangingModel(i));
        if (!model)
            continue;
        for (const char* part : {"chutenull", "sticksnull"})
            if (EkNamedSrtNode* node = model->GetByName(part, true))
                node->Hide(true);
    }
}

WgABomb::WgABomb(NfUIDHeap* heap, NfMain* main, WgWeaponType* type) : WgSingleLevelWeapon(heap, main, type, 1.6f, 1.28f)
{
}

EkCoord3d WgABomb::LaunchVelocity(int, const EkCoord3d&) { return m_owner->GetSpeed(); }

EkCoord3d WgABomb::GetStandardAim() { return WgBombAim(*this, m_owner, m_lockRange); }
