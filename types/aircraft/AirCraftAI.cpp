/*
 * Steers an aircraft in two linked stages: a slower look-ahead that senses walls, floor, ceiling
 * and other actors, and a flight step on each think call that turns the result into control
 * channel values. The look-ahead leaves its findings in member state (ring, bins, clearances,
 * formation leader) and queues attacks as scheduler tasks, and the flight step reads that state.
 * Inside the flight step the channels are overwritten in order, so a later stage such as avoidance
 * or altitude keeping wins over steering. Distances measured while steering are read by the attack
 * and route code on the following call. Other actors are remembered by UID and looked up again at
 * each use, and UID 0 means none.
 */
#include "types/aircraft/AirCraftAI.h"

#include "ek/collision/PhLine.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/objects/ai/VoAISystem.h"

#include <cassert>
#include <cmath>

namespace {

// Half a degree of ray fan per ring step.
constexpr float kRayFanStep = 0.0061359233f;
constexpr float kRayLength = 8.0f;
constexpr float kRayLift = 0.6f;
constexpr float kFloorProbe = 4.0f;
constexpr float kCeilingProbe = 2.0f;
constexpr float kSightLift = 0.1f;
// Squared, like the other Sq limits: 256 is a range of 16 units.
constexpr float kAttackRangeSq = 256.0f;
// A hit beyond this fraction of the line of fire counts as reaching the target; over 16 units that
// is the last 0.8.
constexpr float kLineBlockedFraction = 0.95f;
constexpr float kPortalOffset = 1.5f;
// Stands for an empty half of the bins. It must stay above kFarObstacle, so that an empty half is
// dropped by the same test as a distant obstacle.
constexpr float kEmptyDistance = 100000.0f;
constexpr float kFarObstacle = 12.0f;
// Seconds between two console lines of one kind.
constexpr float kWarnInterval = 5.0f;

// Bank strength for bins 0 to 4 and 5 to 10. The sign turns the aircraft away from the obstacle's
// side, and the size grows towards the middle bins, which lie straight ahead.
const float kLeftWeights[] = {3.0f, 5.0f, 7.0f, 8.0f, 9.0f};
const float kRightWeights[] = {-9.0f, -8.0f, -7.0f, -5.0f, -3.0f, -3.0f};

struct ChannelEvent {
    int channel;
    NFEVENT code;
};
// In the order they go out.
const ChannelEvent kChannelEvents[] = {
    {AICONTROL_THRUST, EVENT_THRUST_SET},         {AICONTROL_PITCH, EVENT_PITCH_SET},
    {AICONTROL_BANK, EVENT_BANK_SET},             {AICONTROL_PRIMARY, EVENT_PRIMARY_ATTACK},
    {AICONTROL_SECONDARY, EVENT_SECONDARY_ATTACK},
};

// One choice of kPropertyWeapon. A row changes the forward weapon or the drop weapon and leaves
// the other as it was.
struct WeaponRow {
    int value;
    const char* forward; // null: the forward weapon stays
    const char* drop;    // null: the drop weapon stays
    bool beam;
};
const WeaponRow kWeaponRows[] = {
    {AirCraftAI::kWeaponRocket, "rocket", nullptr, false},
    {AirCraftAI::kWeaponBomb, nullptr, "bomb", false},
    {AirCraftAI::kWeaponTeslaCoil, "teslacoil", nullptr, true},
    {AirCraftAI::kWeaponParticleBeam, "particlebeam", nullptr, true},
    {AirCraftAI::kWeaponMissile, "missile", nullptr, false},
    {AirCraftAI::kWeaponParamine, nullptr, "paramine", false},
    {AirCraftAI::kWeaponAbomb, nullptr, "abomb", false},
};
// Used when no row matches. It also clears the beam flag, because it names a forward weapon.
const WeaponRow kDefaultWeapon = {0, "cannon", nullptr, false};

bool IsZero(const EkCoord3d& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// The horizontal part scaled to unit length; false (and `out` untouched)
// when it is too short to have a direction.
bool HorizontalUnit(const EkCoord3d& v, EkCoord3d& out)
{
    // Scaling by 10000 multiplies the square by 1.0e8, so the limit of 1.0e-8 is compared near 1,
    // which is a horizontal length of about 0.0001.
    const float x = v.x * 10000.0f;
    const float z = v.z * 10000.0f;
    const float sq = x * x + z * z;
    // Written as a negated comparison so that NaN is refused too; the second test refuses a square
    // that overflowed to infinity.
    if (!(sq > AirCraftAI::kMinHorizontalSq * 1.0e8f) || !std::isfinite(sq))
        return false;
    if (sq == 1.0f) {
        out = EkCoord3d(x, 0.0f, z);
        return true;
    }
    const float f = 1.0f / std::sqrt(sq);
    out = EkCoord3d(x * f, 0.0f, z * f);
    return true;
}

// A zero vector gives a default vector back instead of a division by zero.
EkCoord3d Unit(const EkCoord3d& v)
{
    const float sq = v.LengthSq();
    return sq > 0.0f ? v * (1.0f / std::sqrt(sq)) : EkCoord3d();
}

// Zero counts as positive, so a target exactly behind still gets a full turn to one side.
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// Shot down: falling without health, or already wrecked.
bool Down(const VoVehicle* v) { return v->IsDestroyed() || v->GetHealth() <= 0.0f; }

} // namespace

AirCraftAI::AirCraftAI(NfMain* main, VoVehicle* vehicle) : VoAI(main, vehicle)
{
    // The flight step writes values such as 100 and -100 to all five channels, not values in these
    // ranges.
    m_controls.SetRange(AICONTROL_THRUST, -255.0f, 255.0f);
    m_controls.SetRange(AICONTROL_PITCH, -32.0f, 32.0f);
    m_controls.SetRange(AICONTROL_BANK, -32.0f, 32.0f);
    m_controls.SetRange(AICONTROL_PRIMARY, 0.0f, 1.0f);
    m_controls.SetRange(AICONTROL_SECONDARY, 0.0f, 1.0f);
    m_arrivalRadius = 3.0f;
    m_updateInterval = 0.1f;
    if (vehicle)
        m_lastPosition = vehicle->GetPos();
}

AirCraftAI::~AirCraftAI() { LeaveFormation(); }

// Null for UID 0, without an engine, or when the lookup finds nobody; callers must test the
// result.
NfActor* AirCraftAI::Actor(uint32_t uid) const
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    return engine && uid ? engine->GetActorByUID(uid) : nullptr;
}

AirCraftAI* AirCraftAI::AIOf(NfActor* actor) const
{
    VoVehicle* v = actor ? actor->IsVehicle() : nullptr;
    return v ? dynamic_cast<AirCraftAI*>(v->GetAI()) : nullptr;
}

// Gives the place back to the leader and forgets it. The own fields are cleared even when the
// leader can no longer be found, so calling this again does nothing.
void AirCraftAI::LeaveFormation()
{
    if (!m_flockLeader)
        return;
    // A wingman always holds one of its leader's places.
    assert(m_formationSlot >= 1 && m_formationSlot <= kWingmen);
    if (NfActor* leader = Actor(m_flockLeader)) {
        VoVehicle* v = leader->IsVehicle();
        if (AirCraftAI* ai = AIOf(leader)) {
            // Only the place this aircraft holds.
            const int s = m_formationSlot;
            // CheckWingmen may already have freed this place and another aircraft may have taken
            // it. Comparing the bound UID keeps the newcomer from being thrown out.
            if (ai->IsSlotTaken(s) && ai->m_wingman[s - 1] == (m_vehicle ? m_vehicle->GetUID() : 0))
                ai->Unflock(s);
        } else if (v && v->GetAI()) {
            // Other pilots keep no record here of who holds a place, so the slot number is all
            // there is to go by.
            v->GetAI()->Unflock(m_formationSlot);
        }
    }
    m_flockLeader = 0;
    m_formationSlot = 0;
}

// Completes a Flock call, which reserves the place without knowing for whom.
void AirCraftAI::BindWingman(int slot, uint32_t uid)
{
    if (slot >= 1 && slot <= kWingmen)
        m_wingman[slot - 1] = uid;
}

// Frees places whose wingman is gone, inactive, shot down or no longer names this leader and this
// slot. A place without a bound UID is skipped, since there is nobody to look up.
void AirCraftAI::CheckWingmen()
{
    const uint32_t self = m_vehicle ? m_vehicle->GetUID() : 0;
    for (int s = 1; s <= kWingmen; ++s) {
        if (!m_slotTaken[s - 1] || !m_wingman[s - 1])
            continue;
        NfActor* a = Actor(m_wingman[s - 1]);
        VoVehicle* v = a ? a->IsVehicle() : nullptr;
        AirCraftAI* ai = AIOf(a);
        const bool holds = v && v->IsActive() && !Down(v) && ai && ai->m_flockLeader == self &&
                           ai->m_formationSlot == s;
        if (!holds)
            Unflock(s);
    }
}

void AirCraftAI::Warn(int kind, const char* text)
{
    if (!m_vehicle || !m_vehicle->GetPlayer())
        return;
    // Each kind has its own timer, run down in Think, so one frequent message doesn't silence the
    // others.
    if (m_warnTimer[kind] > 0.0f) {
        ++m_heldWarnings;
        return;
    }
    m_warnTimer[kind] = kWarnInterval;
    NfPrint("%s", text);
}

void AirCraftAI::Think(float elapsed)
{
    if (!m_vehicle)
        return;
    for (float& t : m_warnTimer)
        t = t > elapsed ? t - elapsed : 0.0f;
    // A wreck gives up its place at once, before the flight step could steer it into formation.
    if (m_flockLeader && Down(m_vehicle))
        LeaveFormation();
    // Must come first: the ring scan and all steering work from these axes.
    CopyAxes();
    // The counter rises at the end of each call, so from zero the first look-ahead comes on the
    // sixth call and the next on the eleventh.
    if (m_lookAheadCounter >= kLookAheadEvery) {
        m_lookAheadCounter = 0;
        LookAhead(elapsed);
    }
    FlightStep(elapsed);
    SendControlEvents();
    ++m_lookAheadCounter;
}

void AirCraftAI::CopyAxes()
{
    const EkMatrixRot r = m_vehicle->GetMatrix();
    m_x = r.row0;
    m_y = r.row1;
    m_z = r.row2;
    // A nose straight up or down has no horizontal heading: the last one
    // stays.
    EkCoord3d xh, zh;
    // Both headings change together or not at all, so they stay a matching pair. A roll that
    // points the side axis straight up or down keeps the old pair as well.
    if (HorizontalUnit(m_x, xh) && HorizontalUnit(m_z, zh)) {
        m_xh = xh;
        m_zh = zh;
    }
}

void AirCraftAI::SendControlEvents()
{
    if (!m_vehicle)
        return;
    for (const ChannelEvent& c : kChannelEvents) {
        if (!m_controls.HasChanged(c.channel))
            continue;
        const float v = m_controls.GetRelative(c.channel);
        // Converting NaN or infinity to an integer is undefined, so such a value is not sent.
        if (!std::isfinite(v))
            continue;
        NfEventInteger e(m_vehicle->GetUID(), c.code);
        // The fraction is cut off towards zero: 7.9 goes out as 7 and -7.9 as -7.
        e.SetValue(int32_t(v));
        e.Save(m_main);
        e.Process(m_main);
    }
}

void AirCraftAI::SetProperty(int property, int value)
{
    switch (property) {
    case kPropertyGroundTargetsOnly:
        m_groundTargetsOnly = value != 0;
        break;
    case kPropertyWeapon: {
        const WeaponRow* row = &kDefaultWeapon;
        for (const WeaponRow& r : kWeaponRows)
            if (r.value == value)
                row = &r;
        // The beam flag belongs to the forward weapon. Choosing 4 and then 3 leaves the tesla coil
        // as a beam in front and sets only the drop weapon to bomb.
        if (row->forward) {
            m_forwardWeapon = row->forward;
            m_beamWeapon = row->beam;
        }
        if (row->drop)
            m_dropWeapon = row->drop;
        break;
    }
    default:
        break;
    }
}

int AirCraftAI::Flock()
{
    // An aircraft that is itself a wingman takes no wingmen, so formations don't form chains.
    if (m_flockLeader || m_wingmanCount >= kWingmen)
        return 0;
    for (int s = 1; s <= kWingmen; ++s) {
        if (!m_slotTaken[s - 1]) {
            m_slotTaken[s - 1] = true;
            // Unknown until BindWingman is called; until then CheckWingmen leaves the place alone.
            m_wingman[s - 1] = 0;
            ++m_wingmanCount;
            assert(m_wingmanCount == TakenSlots());
            return s;
        }
    }
    return 0;
}

// Freeing a place that is free or out of range does nothing, so the count can't drop twice for one
// place.
int AirCraftAI::Unflock(int slot)
{
    if (slot >= 1 && slot <= kWingmen && m_slotTaken[slot - 1]) {
        m_slotTaken[slot - 1] = false;
        m_wingman[slot - 1] = 0;
        --m_wingmanCount;
        assert(m_wingmanCount == TakenSlots());
    }
    return 0;
}

int AirCraftAI::TakenSlots() const
{
    int taken = 0;
    for (bool slot : m_slotTaken)
        taken += slot ? 1 : 0;
    return taken;
}

void AirCraftAI::DoTask(VoAItask* task)
{
    // The old target is wiped before the base class starts the task; wiping it afterwards would
    // erase anything set there.
    m_targetPos = EkCoord3d();
    m_targetUid = 0;
    m_distanceSq = 0.0f;
    m_horizontalSq = 0.0f;
    m_mode = kIdle;
    VoAI::DoTask(task);
}

bool AirCraftAI::TaskCompleted(VoAItask* task) { return VoAI::TaskCompleted(task); }

bool AirCraftAI::SegmentFree(const EkCoord3d& to, float maxFraction, uint32_t ignore) const
{
    PhLine line;
    line.start = m_vehicle->GetPos();
    line.end = to;
    line.room = m_vehicle->GetRoom();
    if (!line.GetBspCollision())
        return true;
    // t is the hit's fraction of the way to the end point. A limit of 1 makes every hit block,
    // while 0.95 forgives one close to the end.
    if (line.t > maxFraction)
        return true;
    // A hit on geometry without an owning object can't be the ignored one and so blocks.
    EkObject* owner = line.polygon ? line.polygon->GetOwnerObject() : nullptr;
    return ignore && owner && owner->objectId == ignore;
}

// ---------------------------------------------------------------------------
// Look-ahead

void AirCraftAI::LookAhead(float elapsed)
{
    ++m_lookAheads;
    // Takes the own model out of the collision queries, so that rays starting at the aircraft
    // don't hit it. It goes back at the end only if this returned true.
    const bool bsp = m_vehicle->DisableBsp();
    const EkCoord3d pos = m_vehicle->GetPos();
    const EkCoord3d v = m_vehicle->GetSpeed();
    const bool moving = std::fabs(v.x) >= 0.01f || std::fabs(v.y) >= 0.01f || std::fabs(v.z) >= 0.01f;
    if (!moving) {
        // Standing still counts as being on the floor with nothing overhead. The ring and bins
        // keep their last contents.
        m_groundClearance = 0.0f;
        m_ceilingClearance = 1.0f;
    } else {
        ++m_floorCounter;
        ++m_ceilingCounter;
        if (m_vehicle->IsOnGround()) {
            m_groundClearance = 0.0f;
        } else if (m_floorCounter > kProbeEvery) {
            m_floorCounter = 0;
            PhLine down;
            down.start = pos;
            down.end = pos - EkCoord3d(0.0f, kFloorProbe, 0.0f);
            down.room = m_vehicle->GetRoom();
            // Clearance is a fraction of the probe length: 0.5 means floor 2 units below, and 1
            // means none within 4 units.
            m_groundClearance = down.GetBspCollision() ? down.t : 1.0f;
        }
        if (m_ceilingCounter > kProbeEvery) {
            m_ceilingCounter = 0;
            PhLine up;
            up.start = pos;
            up.end = pos + EkCoord3d(0.0f, kCeilingProbe, 0.0f);
            up.room = m_vehicle->GetRoom();
            m_ceilingClearance = up.GetBspCollision() ? up.t : 1.0f;
        }
        const PhOBB body = m_vehicle->GetBody();
        // A tenth of the horizontal diagonal of the extents: 3 and 4 give 0.5, which makes the
        // bins cover 8 units to each side.
        const float spacing =
            0.1f * std::sqrt(body.extents.x * body.extents.x + body.extents.z * body.extents.z);
        // From 0 the rays go 21, 10, 31, 20, so neighbouring looks fall far apart in the fan. A
        // ring entry can be 32 moving look-aheads old before it is renewed.
        m_ringIndex = (m_ringIndex + kRingStep) % kRingSize;
        ScanRing(pos, spacing);
        RebuildBins(pos, spacing);
        // Set only after RebuildBins, which needs the old position to know how far the aircraft
        // moved.
        m_lastPosition = pos;
    }
    SearchTargets(elapsed);
    CheckWingmen();
    if (bsp)
        m_vehicle->EnableBsp();
}

void AirCraftAI::ScanRing(const EkCoord3d& pos, float spacing)
{
    // Casts one ray of the fan. Ray 16 starts at the middle and points straight ahead; with a
    // spacing of 0.5, ray 0 starts 5.6 units along the side axis and is turned by 16 steps, about
    // 0.098 radians.
    const int i = m_ringIndex;
    PhLine ray;
    ray.start = pos + m_xh * (float(16 - i) * spacing * 0.7f);
    ray.start.y += kRayLift;
    EkCoord3d dir = m_zh;
    dir.RotateByVector(EkCoord3d(0.0f, 1.0f, 0.0f), float(i - 16) * kRayFanStep);
    // The ray shortens as the nose leaves the horizon: with m_z.y at 0.5 it is 8 * 0.25 = 2 units
    // long.
    const float level = 1.0f - std::fabs(m_z.y);
    ray.end = ray.start + dir * (kRayLength * level * level);
    ray.end.y = ray.start.y;
    ray.room = m_vehicle->GetRoom();
    // An aircraft bound to its room doesn't look through portals, except when a route or a goto
    // task may lead it out.
    ray.followPortals = !(m_stayRoom && m_mode != kFollowRoute && m_mode != kGotoPosition);
    // Surfaces that are nearly level are not walls; the floor and ceiling probes deal with those.
    // A zero point marks a ray without an obstacle.
    if (ray.GetBspCollision() && std::fabs(ray.normal.y) < 0.8f)
        m_ring[i] = ray.start + (ray.end - ray.start) * ray.t - pos;
    else
        m_ring[i] = EkCoord3d();
}

void AirCraftAI::RebuildBins(const EkCoord3d& pos, float spacing)
{
    for (float& b : m_bins)
        b = 0.0f;
    const EkCoord3d moved = pos - m_lastPosition;
    const float halfWidth = 16.0f * spacing;
    for (EkCoord3d& p : m_ring) {
        if (IsZero(p))
            continue;
        // Points are offsets from the aircraft, so its movement is taken off. This comes before
        // the tests below, so that points now behind or beside the aircraft stay correct and count
        // again after a turn.
        p = p - moved;
        const float u = m_xh.Dot(p);
        const float f = m_zh.Dot(p);
        // Keeps points ahead and within the swept width. The negated forms also drop NaN, and a
        // zero width is refused before the division.
        if (!(f > 0.0f) || !(std::fabs(u) <= halfWidth) || halfWidth <= 0.0f)
            continue;
        // With a half width of 8, u = -8 falls in bin 0 and u = 0 in bin 5; only u = 8 exactly
        // reaches bin 10.
        int k = int((u + halfWidth) / (2.0f * halfWidth) * 10.0f);
        k = k < 0 ? 0 : (k >= kBins ? kBins - 1 : k);
        // Zero marks an empty bin. Stored distances are above zero, so the two can't be confused.
        if (m_bins[k] == 0.0f || f < m_bins[k])
            m_bins[k] = f;
    }
}

void AirCraftAI::SearchTargets(float elapsed)
{
    // The walk over the actors serves formations too, so with no attack priority or during an
    // attack no leader is looked for either.
    if (m_attackPrio == 0.0f || m_mode == kAttack)
        return;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    if (!engine)
        return;
    const EkCoord3d pos = m_vehicle->GetPos();
    for (int examined = 0; examined < kActorsPerLookAhead; ++examined) {
        NfActor* a = m_sweepCursor ? engine->GetActorByUID(m_sweepCursor) : nullptr;
        // The end of a sweep: the best enemy found becomes an attack task, and the next sweep
        // starts at the first actor. A cursor whose actor has vanished ends the sweep early in the
        // same way.
        if (!a) {
            if (m_bestCandidate && m_scheduler) {
                VoAItaskEventInteger task(m_vehicle->GetUID(), AIEVENT_ATTACK_ACTOR);
                task.SetUID(m_bestCandidate);
                task.SetPriority(m_attackPrio);
                task.SetInactiveTime(kAttackQueuedMs);
                task.SetActiveTime(kAttackActiveMs);
                task.SetDiscardInterrupted(true);
                task.SetDiscardCompleted(false);
                m_scheduler->EnqueueTask(&task);
            }
            m_bestCandidate = 0;
            m_bestScore = 0.0f;
            NfActor* first = engine->GetFirstActor();
            m_sweepCursor = first ? first->GetUID() : 0;
            return;
        }
        // The cursor moves on before anything can return, so the next slice doesn't examine the
        // same actor again.
        NfActor* next = a->GetNextActor();
        m_sweepCursor = next ? next->GetUID() : 0;
        VoVehicle* v = a->IsVehicle();
        bool candidate = v && v->IsActive() && v != m_vehicle && !Down(v);
        // Only enemy aircraft are left out; those of the own team must pass, because they may be
        // formation leaders.
        if (candidate && m_groundTargetsOnly && v->IsAirCraft() && v->GetTeamId() != m_vehicle->GetTeamId())
            candidate = false;
        if (!candidate)
            continue;
        const float d2 = (v->GetPos() - pos).LengthSq();
        // Actors out of range are cheap to reject, so the slice may go on to a second one. One
        // within range costs a sight ray and ends the slice.
        if (!(d2 < kSightRangeSq))
            continue;
        ExamineCandidate(v, d2, elapsed);
        return;
    }
}

void AirCraftAI::ExamineCandidate(NfActor* actor, float d2, float elapsed)
{
    VoVehicle* other = actor->IsVehicle();
    // The own model is already out of the queries, so with this one gone too, any hit lies between
    // the two.
    const bool otherBsp = other->DisableBsp();
    PhLine sight;
    sight.start = m_vehicle->GetPos() + EkCoord3d(0.0f, kSightLift, 0.0f);
    sight.end = other->GetPos() + EkCoord3d(0.0f, kSightLift, 0.0f);
    sight.room = m_vehicle->GetRoom();
    bool visible = !sight.GetBspCollision();
    if (otherBsp)
        other->EnableBsp();
    if (m_stayRoom && other->GetRoom() != m_vehicle->GetRoom())
        visible = false;
    if (!visible)
        return;
    if (other->GetTeamId() != m_vehicle->GetTeamId()) {
        // The factor 0.04 makes a target squad member count as five times nearer: at 7 units it
        // scores 1.96 and beats another enemy at 1.5 units with 2.25.
        const float score = other->GetSquadId() == m_targetSquad ? d2 * kTargetSquadScore : d2;
        if (!m_bestCandidate || score < m_bestScore) {
            m_bestCandidate = other->GetUID();
            m_bestScore = score;
        }
        return;
    }
    // Only rank 2 flies as wingman, and only behind rank 3.
    if (m_vehicle->GetRankId() != 2 || other->GetRankId() != 3)
        return;
    if (!m_flockLeader) {
        VoAI* ai = other->GetAI();
        if (!other->IsOnGround() && ai && other->IsAIStateSet()) {
            const int slot = ai->Flock();
            if (slot != 0) {
                m_flockLeader = other->GetUID();
                m_formationSlot = slot;
                m_flockTimer = kFlockSeconds;
                // Other kinds of pilot grant a place but can't record who holds it.
                if (AirCraftAI* leader = dynamic_cast<AirCraftAI*>(ai))
                    leader->BindWingman(slot, m_vehicle->GetUID());
            }
        }
    } else if (other->GetUID() == m_flockLeader) {
        if (other->GetRoom() == m_vehicle->GetRoom()) {
            // Seeing the leader in the same room refills the timer. Seeing it in another room runs
            // the timer down, and below zero the place is given up.
            m_flockTimer = kFlockSeconds;
        } else {
            m_flockTimer -= elapsed;
            if (m_flockTimer < 0.0f)
                LeaveFormation();
        }
    }
}

// ---------------------------------------------------------------------------
// Flight step

void AirCraftAI::FlightStep(float elapsed)
{
    m_controls.SetValue(AICONTROL_BANK, 0.0f);
    m_controls.SetValue(AICONTROL_PITCH, 0.0f);
    Timers(elapsed);
    // Full thrust is also a marker: Steer adjusts thrust outside an attack only while it still
    // reads 100, which keeps the leader's throttle set by Formation.
    m_controls.SetValue(AICONTROL_THRUST, 100.0f);
    // Both triggers are released on each call, and Attack must press them again to keep firing.
    m_controls.SetValue(AICONTROL_SECONDARY, -100.0f);
    m_controls.SetValue(AICONTROL_PRIMARY, -100.0f);
    if (m_flockLeader && m_mode == kIdle)
        Formation();
    if (m_targetUid)
        Attack(elapsed);
    if (m_mode == kFollowRoute)
        Route(elapsed);
    ChooseSteeringPoint();
    // A zero steering point means there is nowhere to go. The distances are then cleared, which
    // Route reads as not yet measured.
    if (!IsZero(m_steeringPoint)) {
        Steer();
    } else {
        m_distanceSq = 0.0f;
        m_horizontalSq = 0.0f;
        if (!m_flockLeader) {
            m_controls.SetValue(AICONTROL_THRUST, 50.0f);
            m_controls.SetValue(AICONTROL_PITCH, 0.0f);
            m_controls.SetValue(AICONTROL_BANK, 0.0f);
        }
    }
    // Without a pitch command the nose is brought back to level, gently near the horizon: m_z.y of
    // 0.5 gives 50, and 0.1 gives 2. Positive pitch lowers the nose.
    if (m_controls.GetAbsolute(AICONTROL_PITCH) == 0.0f)
        m_controls.SetValue(AICONTROL_PITCH, m_z.y * std::fabs(m_z.y) * 200.0f);
    const EkCoord3d v = m_vehicle->GetSpeed();
    if (!m_vehicle->IsOnGround() || v.x * v.x + v.z * v.z > 1.0f)
        Avoid(elapsed);
    // Left out only within 10 horizontal units of a link point, where the height of the passage
    // has to win over the wanted clearance.
    if (m_horizontalSq == 0.0f || m_horizontalSq > 100.0f || !m_viaLink)
        KeepAltitude();
}

void AirCraftAI::Timers(float elapsed)
{
    const float a = m_aggression;
    if (m_weaponCooldown != 0.0f)
        m_weaponCooldown = m_weaponCooldown > elapsed ? m_weaponCooldown - elapsed : 0.0f;
    if (m_minePause > 0.0f)
        m_minePause = m_minePause > elapsed ? m_minePause - elapsed : 0.0f;
    // The beam fires while the cycle is at or below zero. With an aggression of 0.5 the cycle
    // restarts at 10 and ends at -2: ten seconds of pause, then two of fire.
    const float beamEnd = -(2.0f * a + 1.0f);
    if (m_beamCycle > beamEnd) {
        m_beamCycle -= elapsed;
        if (m_beamCycle <= beamEnd)
            m_beamCycle = (1.0f - a) * 20.0f;
    }
    if (m_gunBurst > 0.0f)
        m_gunBurst = m_gunBurst > elapsed ? m_gunBurst - elapsed : 0.0f;
}

void AirCraftAI::Formation()
{
    NfActor* leader = Actor(m_flockLeader);
    VoVehicle* lv = leader ? leader->IsVehicle() : nullptr;
    if (!lv || Down(lv)) {
        LeaveFormation();
        return;
    }
    const EkMatrixRot r = lv->GetMatrix();
    // The wingman's place is one unit behind the leader and two to the side, slot 1 on the
    // negative side.
    const float side = m_formationSlot == 1 ? -2.0f : 2.0f;
    m_targetPos = lv->GetPos() - r.row2 + r.row0 * side;
    // Close by (about 6.3 units) and flying roughly the same way, it matches the leader's
    // throttle; otherwise full thrust stays on to catch up.
    if ((m_vehicle->GetPos() - m_targetPos).LengthSq() < 40.0f && m_z.Dot(r.row2) > 0.8f)
        m_controls.SetValue(AICONTROL_THRUST, lv->GetThrottle() * 100.0f);
    m_targetRoom = lv->GetRoom();
}

// Only names the weapon. The shot comes from the secondary channel, which goes out after the
// flight step, so the choice is in place before the trigger.
void AirCraftAI::UseWeapon(const char* name)
{
    NfEventString use(m_vehicle->GetUID(), EVENT_WEAPON_USE);
    use.SetString(name);
    use.Process(m_main);
}

void AirCraftAI::Attack(float)
{
    NfActor* target = Actor(m_targetUid);
    VoVehicle* tv = target ? target->IsVehicle() : nullptr;
    const bool interactive = target && target->IsInteractive();
    // A shot-down aircraft is a wreck, no longer a target.
    if (!target || (!tv && !interactive) || (tv && Down(tv))) {
        DiscardTask(m_currentTask);
        m_distanceSq = 0.0f;
        m_targetUid = 0;
        m_targetPos = EkCoord3d();
        m_targetRoom = nullptr;
        return;
    }
    m_targetApproaching = false;
    const EkCoord3d pos = m_vehicle->GetPos();
    const EkCoord3d aim = target->GetPos();
    const EkCoord3d v = tv ? target->GetSpeed() : EkCoord3d();
    // Aims ahead of a moving target by a tenth of a second per unit of distance: at 10 units,
    // where it will be in one second.
    m_targetPos = aim + v * (0.1f * std::sqrt((aim - pos).LengthSq()));
    m_targetRoom = target->GetRoom();
    // The target position is already set, so the aircraft keeps closing in from beyond firing
    // range.
    if (!((aim - pos).LengthSq() < kAttackRangeSq))
        return;
    const bool bsp = m_vehicle->DisableBsp();
    const bool free = SegmentFree(aim, kLineBlockedFraction, target->GetUID());
    if (bsp)
        m_vehicle->EnableBsp();
    if (!free)
        return;
    // The direction runs from the target to the aircraft, so c is -1 with the nose on the target
    // and 1 with the target straight behind.
    const EkCoord3d dir = Unit(pos - m_targetPos);
    const float c = dir.Dot(m_z);
    const float a = m_aggression;
    const bool airborne = !m_vehicle->IsOnGround();
    if (airborne && !interactive) {
        // Mines are for a pursuer behind and within 6 units. The distance is the one Steer
        // measured on the previous call.
        if (c > 0.55f && m_distanceSq < 36.0f && m_minePause == 0.0f && m_weaponCooldown == 0.0f &&
            (m_hasMineLauncher || m_vehicle->GetWeaponByName("WpParamine"))) {
            UseWeapon("paramine");
            m_controls.SetValue(AICONTROL_SECONDARY, 100.0f);
            ++m_minesDropped;
            m_weaponCooldown = 2.0f * (1.0f - a);
            // The count has to pass the limit, so the pause begins with the sixth mine.
            if (m_minesDropped > kMinesPerSeries) {
                m_minesDropped = 0;
                m_minePause = kMinePauseSeconds;
            }
            // Remembered, so later drops skip the lookup by name.
            m_hasMineLauncher = true;
        }
        if (!m_beamWeapon) {
            if (m_weaponCooldown == 0.0f && c < -0.97f) {
                UseWeapon(m_forwardWeapon.c_str());
                m_controls.SetValue(AICONTROL_SECONDARY, 100.0f);
                m_weaponCooldown = 2.0f * (1.0f - a);
            }
        } else if (c < -0.93f && m_beamCycle <= 0.0f) {
            UseWeapon(m_forwardWeapon.c_str());
            m_controls.SetValue(AICONTROL_SECONDARY, 100.0f);
        }
    }
    if (airborne) {
        if (c < -0.96f) {
            if (m_gunBurst <= 0.0f) {
                m_controls.SetValue(AICONTROL_PRIMARY, 100.0f);
                // Each firing step lowers the value by 1 - a, and at -2 the sign flips into a
                // pause that Timers runs down. At 0.5 that is four steps of fire, then two seconds
                // of rest; at 1 the gun doesn't pause.
                m_gunBurst -= 1.0f - a;
                if (m_gunBurst <= -2.0f)
                    m_gunBurst = -m_gunBurst;
            }
        } else {
            // Drops when the position half a second ahead is more than 1 unit above the target and
            // within 0.6 units of it horizontally.
            const EkCoord3d ahead = pos + m_vehicle->GetSpeed() * 0.5f;
            const float dx = ahead.x - m_targetPos.x;
            const float dz = ahead.z - m_targetPos.z;
            if (ahead.y > m_targetPos.y + 1.0f && dx * dx + dz * dz < 0.36f) {
                UseWeapon(m_dropWeapon.c_str());
                m_controls.SetValue(AICONTROL_SECONDARY, 100.0f);
            }
        }
    }
    if (tv && tv->IsAirCraft()) {
        const float b = v.Dot(dir);
        // The product keeps the sign of b, so a target flying away doesn't count. Otherwise its
        // course must point at the aircraft with a cosine above 0.4.
        m_targetApproaching = b * std::fabs(b) > 0.16f * v.LengthSq();
    }
}

void AirCraftAI::Route(float elapsed)
{
    if (!m_route) {
        DiscardTask(m_currentTask);
        return;
    }
    if (!m_currentPoint)
        m_currentPoint = m_route;
    const bool bsp = m_vehicle->DisableBsp();
    const bool free = SegmentFree(m_currentPoint->GetPos(), 1.0f, 0);
    if (bsp)
        m_vehicle->EnableBsp();
    m_blockedTime = free ? 0.0f : m_blockedTime + elapsed;
    // Uses the horizontal distance from the previous call's steering, so height doesn't matter.
    // Zero means not measured and is no arrival.
    const bool arrived = m_horizontalSq != 0.0f && m_horizontalSq < 9.0f;
    const bool blocked = m_blockedTime > kRouteBlockedSeconds;
    if (arrived || blocked) {
        AIPatrolPoint* next = m_currentPoint->GetNext();
        if (next) {
            // After the last point, a looping route or a blocked way starts again at the first,
            // while an arrival without a loop ends the task.
            m_currentPoint = next;
        } else if (blocked || m_routeLoop) {
            m_currentPoint = m_route;
        } else {
            m_currentPoint = nullptr;
            DiscardTask(m_currentTask);
        }
        // The next point gets its own three seconds.
        if (blocked)
            m_blockedTime = 0.0f;
        // Leaves this call without a steering point, which zeroes the distances. Otherwise the
        // next call would take the old point's small distance for an arrival at the new one.
        m_targetPos = EkCoord3d();
        return;
    }
    m_targetPos = m_currentPoint->GetPos();
}

void AirCraftAI::ChooseSteeringPoint()
{
    m_viaLink = false;
    m_steeringPoint = m_targetPos;
    EkRoom* here = m_vehicle->GetRoom();
    if (!m_targetRoom || !here || here == m_targetRoom)
        return;
    if (m_mode != kGotoPosition && m_mode != kAttack && !m_flockLeader)
        return;
    NfMission* mission = m_main ? m_main->GetCurrentMission() : nullptr;
    VoAIrouter* router = mission ? mission->GetRouter() : nullptr;
    const AILink* link =
        router ? router->GetNextLink(here->name.GetName(), m_targetRoom->name.GetName()) : nullptr;
    if (!link)
        return;
    const EkCoord3d pos = m_vehicle->GetPos();
    const EkCoord3d L = *link->GetPos();
    const EkCoord3d D = *link->GetDirection();
    // Turns d so that L + d lies on the aircraft's side of the link and A on the far side.
    EkCoord3d d = D * kPortalOffset;
    if (d.Dot(L - pos) > 0.0f)
        d = d * -1.0f;
    const EkCoord3d A = L - d;
    // Lined up with the passage or within 4 units of the near point, the goal changes to the far
    // side, so the aircraft flies through. From (-10, 0, -2), with a link at the origin along z,
    // the cosine is about 0.33, so it first heads for the near point at z = -1.5.
    if (std::fabs(Unit(pos - A).Dot(D)) > 0.9f || (L + d - pos).LengthSq() < 16.0f)
        d = d * -1.0f;
    m_steeringPoint = L + d;
    m_viaLink = true;
}

void AirCraftAI::Steer()
{
    const EkCoord3d pos = m_vehicle->GetPos();
    const EkCoord3d delta = m_steeringPoint - pos;
    // Measured to the steering point, which may be a link point and not the target. Set before the
    // early return, since later stages and the next call read both values.
    m_distanceSq = delta.LengthSq();
    m_horizontalSq = delta.x * delta.x + delta.z * delta.z;
    EkCoord3d h;
    // Straight above or below: no heading to turn to.
    if (!HorizontalUnit(delta, h))
        return;
    if (m_vehicle->IsOnGround()) {
        const float side = h.Dot(m_xh);
        const float ahead = h.Dot(m_zh);
        if (ahead < 0.0f && m_distanceSq > 100.0f)
            m_controls.SetValue(AICONTROL_BANK, side >= 0.0f ? 100.0f : -100.0f);
        else if (side != 0.0f)
            m_controls.SetValue(AICONTROL_BANK, 100.0f * side);
        if (pos.y < m_steeringPoint.y || pos.y > m_steeringPoint.y + 0.5f) {
            m_controls.SetValue(AICONTROL_THRUST, 100.0f);
            m_controls.SetValue(AICONTROL_PITCH, 100.0f);
        } else {
            m_controls.SetValue(AICONTROL_PITCH, 0.0f);
        }
        return;
    }
    const EkCoord3d n = Unit(delta);
    const float lh = h.Dot(m_zh);
    const float r = n.Dot(m_z);
    float yb = h.Dot(m_xh);
    float b = 0.0f;
    float m = 0.0f;
    const bool attackForm = m_mode == kAttack && !m_viaLink;
    if (lh > 0.0f || r > 0.0f) {
        // The side part is at most 1, so this applies only within 2 units: the target is too close
        // to turn onto, and the aircraft turns away to gain room.
        if ((2.0f * std::fabs(yb)) * (2.0f * std::fabs(yb)) >= m_horizontalSq &&
            (!attackForm || !m_targetApproaching))
            yb = -yb;
    } else if (!attackForm) {
        // Behind and more than 8 units off, it turns hard at full thrust. Nearer, it turns away
        // first to make room for the turn.
        if (m_horizontalSq > 64.0f) {
            b = 100.0f;
            yb = Sign(yb);
        } else {
            yb = -yb;
        }
    } else {
        if (m_horizontalSq > 36.0f || m_targetApproaching) {
            b = 100.0f;
            yb = Sign(yb);
        } else {
            // Squared with the sign kept for a softer turn away: 0.5 becomes -0.25.
            yb = -yb * std::fabs(yb);
        }
    }
    if (lh > 0.2f || r > 0.2f) {
        m = std::fabs(n.y * m_z.y +
                      std::sqrt(n.x * n.x + n.z * n.z) * std::sqrt(m_z.x * m_z.x + m_z.z * m_z.z));
        // Upside down, the pitch control works the other way round. The second test makes the
        // pitch negative, nose up, when the nose points below the target.
        if (m_y.y < 0.0f)
            m = -m;
        if (m_z.y < n.y)
            m = -m;
    }
    // Bank fades as the nose gets steep: a side part of 0.4 with m_z.y at 0.5 gives 0.4 * 0.5 *
    // 130 = 26.
    if (yb != 0.0f)
        m_controls.SetValue(AICONTROL_BANK, yb * (1.0f - std::fabs(m_z.y)) * 130.0f);
    if (m != 0.0f)
        m_controls.SetValue(AICONTROL_PITCH, m * 130.0f);
    if (attackForm || m_controls.GetAbsolute(AICONTROL_THRUST) == 100.0f) {
        if (b != 0.0f)
            m_controls.SetValue(AICONTROL_THRUST, b);
        else
            m_controls.SetValue(AICONTROL_THRUST, r > 0.0f ? r * 10.0f + 90.0f : 90.0f);
    }
}

void AirCraftAI::Avoid(float elapsed)
{
    float wl = 0.0f, dl = kEmptyDistance, wr = 0.0f, dr = kEmptyDistance;
    // Once a side is chosen, only the bins of that side are read, so the aircraft doesn't swing
    // between two obstacles. At zero both halves count, each with its nearest obstacle.
    if (m_avoidSide >= 0.0f) {
        for (int i = 0; i < 5; ++i) {
            if (m_bins[i] != 0.0f && (wl == 0.0f || std::fabs(m_bins[i]) < std::fabs(dl))) {
                wl = kLeftWeights[i];
                dl = m_bins[i];
            }
        }
    }
    if (m_avoidSide <= 0.0f) {
        for (int i = 5; i < kBins; ++i) {
            if (m_bins[i] != 0.0f && (wr == 0.0f || std::fabs(m_bins[i]) < std::fabs(dr))) {
                wr = kRightWeights[i - 5];
                dr = m_bins[i];
            }
        }
    }
    if (dl > kFarObstacle) {
        if (wl != 0.0f)
            Warn(kWarnFarLeft, "Don't care about things too far ahead 1\n");
        wl = 0.0f;
    }
    if (dr > kFarObstacle) {
        if (wr != 0.0f)
            Warn(kWarnFarRight, "Don't care about things too far ahead 2\n");
        wr = 0.0f;
    }
    if (wl == 0.0f && wr == 0.0f) {
        m_calmTime += elapsed;
        // More than a second without obstacles releases the chosen side.
        if (m_calmTime > 1.0f)
            m_avoidSide = 0.0f;
        return;
    }
    Warn(kWarnDanger, "Danger!!!\n");
    const float nearest = dl < dr ? dl : dr;
    m_calmTime = 0.0f;
    // Nearer obstacles push harder: weight 3 at 2 units gives 1, and at 5 units 0.5.
    const float cl = wl / (dl + 1.0f);
    const float cr = wr / (dr + 1.0f);
    const bool idle = m_mode == kIdle;
    const bool thrust = idle || m_horizontalSq > 16.0f || nearest < 1.5f;
    const float correction = thrust ? 4.0f * nearest : 0.0f;
    float z = 0.0f;
    if (idle || m_horizontalSq > 16.0f || nearest < 3.5f)
        z = std::fabs(dr) < std::fabs(dl) ? cr : cl;
    // Multiplying by the distance gives the weight back, so only an obstacle in an outer bin,
    // weight 5 or less, and nearer than 3 units fixes the side. One in the middle leaves both
    // sides open.
    if (std::fabs((nearest + 1.0f) * z) <= 5.0f && nearest < 3.0f)
        m_avoidSide = z;
    if (z != 0.0f)
        m_controls.SetValue(AICONTROL_BANK, z * 120.0f);
    // Slows down in proportion to the gap, to 8 at 2 units, but not on the way through a link or
    // with a steep nose.
    if (!m_viaLink && thrust && std::fabs(m_z.y) < 0.5f)
        m_controls.SetValue(AICONTROL_THRUST, correction);
}

void AirCraftAI::KeepAltitude()
{
    // Pushes the nose down below a near ceiling, unless it already points down enough: a clearance
    // of 0.5 gives 60.
    if (m_ceilingClearance < 0.9f && m_z.y > -0.3f)
        m_controls.SetValue(AICONTROL_PITCH, (0.9f - m_ceilingClearance) * 150.0f);
    const float g = m_groundClearance;
    const float w = m_wantedClearance;
    // Written last, so the floor wins over the ceiling. With a wanted clearance of 0.8, a
    // clearance of 0.2 gives a pitch of -135, nose up.
    if ((g < 0.3f * w || (g < w && m_z.y > 0.0f)) && m_z.y < 0.45f)
        m_controls.SetValue(AICONTROL_PITCH, (w - g) / w * -180.0f);
}
