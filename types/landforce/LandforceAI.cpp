/*
 * Drives a ground vehicle toward its task's target point and around obstacles. Think copies the
 * vehicle's axes, casts a few rays ahead, and lets Drive combine target, route and obstacles into
 * thrust and bank before the controls are sent. Inside Drive the later steps override the earlier
 * ones, so obstacles have the last word. The tank style keeps squared distances and reverses by a
 * timer, while the plain style keeps true distances and reverses by a flag. A zero vector stands
 * for no point throughout.
 */
#include "types/landforce/LandforceAI.h"

#include "types/landforce/LandforceAIKit.h"

#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/objects/ai/VoAISystem.h"

#include <cmath>

namespace {

constexpr float kStillSpeed = 0.01f;
constexpr float kRouteLift = 0.5f;
constexpr float kRouteReached = 2.0f;
constexpr float kBehindNear = 2.0f;
constexpr float kObstacleFar = 8.0f;
constexpr float kObstacleNear = 2.0f;

// Exact comparison is enough, because the test looks for the zero value stored on purpose as the
// mark for nothing.
bool IsZero(const EkCoord3d& p) { return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f; }

// The (x, z) part scaled to unit length; a squared length of exactly 1 is
// left alone, and so is a vertical axis, which has no horizontal part.
EkCoord3d Flat(const EkCoord3d& v)
{
    // For example (3, 5, 4) has a flat squared length of 25 and becomes (0.6, 0, 0.8).
    EkCoord3d f(v.x, 0.0f, v.z);
    const float sq = f.x * f.x + f.z * f.z;
    if (sq != 1.0f && sq > 0.0f) {
        const float k = 1.0f / std::sqrt(sq);
        f.x *= k;
        f.z *= k;
    }
    return f;
}

} // namespace

LandforceAI::LandforceAI(NfMain* main, VoVehicle* vehicle) : LandforceAI(main, vehicle, Style::kPlain) {}

LandforceAI::LandforceAI(NfMain* main, VoVehicle* vehicle, Style style) : VoAI(main, vehicle), m_style(style)
{
    m_controls.SetRange(AICONTROL_THRUST, -255.0f, 255.0f);
    m_controls.SetRange(AICONTROL_PITCH, -32.0f, 32.0f);
    m_controls.SetRange(AICONTROL_BANK, -90.0f, 90.0f);
    if (style == Style::kPlain)
        m_controls.SetRange(AICONTROL_PRIMARY, 0.0f, 1.0f);
    if (vehicle) {
        const PhOBB box = vehicle->GetBody();
        // Sideways step between neighbouring rays, taken from the body's footprint: extents of 3
        // and 4 give 5 / 8 = 0.625. Without a vehicle it keeps its default.
        m_spacing = std::sqrt(box.extents.x * box.extents.x + box.extents.z * box.extents.z) / 8.0f;
        m_lastPos = vehicle->GetPos();
    }
}

LandforceAI::~LandforceAI() = default;

void LandforceAI::DoTask(VoAItask* task)
{
    // All traces of the old task go before the base starts the new one; cleared afterwards, they
    // would wipe what the new task sets.
    m_targetPos = EkCoord3d();
    m_targetUid = 0;
    m_distance = 0.0f;
    m_horizontal = 0.0f;
    m_mode = kIdle;
    m_blocked = 0.0f;
    VoAI::DoTask(task);
}

void LandforceAI::Think(float seconds)
{
    if (!m_vehicle)
        return;
    ClearMarkers();
    // LookAhead and Steer both work from this copy, so it has to be taken before them, once a
    // Think.
    CopyFrame();
    LookAhead();
    Drive(seconds);
    SendControls(true);
}

void LandforceAI::ClearMarkers()
{
    for (int i = 0; i < kProbes; ++i)
        m_probeA[i] = m_probeB[i] = EkCoord3d();
}

void LandforceAI::CopyFrame()
{
    m_frame = m_vehicle->GetMatrix();
    m_xh = Flat(m_frame.row0);
    m_zh = Flat(m_frame.row2);
}

void LandforceAI::SendControls(bool withTriggers)
{
    landforceai::SendControls(m_controls, m_main, m_vehicle->GetUID(),
                              withTriggers ? landforceai::Channels::kDrivingAndTriggers
                                           : landforceai::Channels::kDriving);
}

bool LandforceAI::Blocked(const EkCoord3d& from, const EkCoord3d& to) const
{
    return landforceai::SegmentBlocked(m_vehicle, from, to, true);
}

NfActor* LandforceAI::ActorByUID(uint32_t uid) const
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    return engine && uid ? engine->GetActorByUID(uid) : nullptr;
}

bool LandforceAI::LookAhead()
{
    for (float& b : m_bins)
        b = 0.0f;
    // A unit at rest casts no rays and reports no obstacles. The ring and m_lastPos stay as they
    // are, so the next moving pass makes up for any small drift since.
    const EkCoord3d v = m_vehicle->GetSpeed();
    if (std::fabs(v.x) <= kStillSpeed && std::fabs(v.y) <= kStillSpeed && std::fabs(v.z) <= kStillSpeed)
        return false;
    const EkCoord3d pos = m_vehicle->GetPos();
    // Ring points are stored relative to the unit, in world axes. After a move of 1 along z, a
    // point at z 5 has to become z 4.
    const EkCoord3d moved = pos - m_lastPos;
    for (EkCoord3d& p : m_ring)
        if (!IsZero(p))
            p = p - moved;
    const float lift = m_style == Style::kTank ? 0.02f : 0.1f;
    for (int ray = 0; ray < 2; ++ray) {
        // Two slots are renewed each pass and the others keep their older hits. The stepping
        // reaches every slot only while kRingStep and kRing have no common factor.
        m_ringIndex = (m_ringIndex + kRingStep) % kRing;
        // Centres the fan: slot kRing / 2 starts at the unit's middle, lower slots on one side and
        // higher ones on the other.
        const float k = float(m_ringIndex - kRing / 2);
        EkCoord3d start = pos + m_frame.row0 * (k * m_spacing);
        start.y += lift;
        const EkCoord3d end = start + m_frame.row2 * kLookAhead;
        EkCoord3d hit;
        // A miss empties the slot, so an obstacle that has gone is forgotten when its ray is next
        // cast.
        if (landforceai::SegmentBlocked(m_vehicle, start, end, !m_stayRoom, &hit))
            m_ring[m_ringIndex] = hit - pos;
        else
            m_ring[m_ringIndex] = EkCoord3d();
    }
    SortIntoBins();
    m_lastPos = pos;
    return true;
}

void LandforceAI::SortIntoBins()
{
    for (float& b : m_bins)
        b = 0.0f;
    // Half the width the rays cover. Zero would divide by zero below, so the bins then stay empty.
    const float half = float(kRing / 2) * m_spacing;
    if (!(half > 0.0f))
        return;
    for (const EkCoord3d& p : m_ring) {
        if (IsZero(p))
            continue;
        // Projecting on the present axes takes account of any turn since the hit was stored.
        const float lateral = m_frame.row0.Dot(p);
        const float forward = m_frame.row2.Dot(p);
        // Points already passed or outside the covered width stay in the ring but do not count as
        // obstacles.
        if (!(forward > 0.0f) || std::fabs(lateral) > half)
            continue;
        // Maps -half to bin 0 and +half to the last bin; the clamp below catches rounding at the
        // edges.
        int b = int((lateral + half) / (2.0f * half) * float(kBins - 1));
        b = b < 0 ? 0 : (b >= kBins ? kBins - 1 : b);
        // Each bin holds the distance of its nearest point, and 0 means empty, so the first point
        // is taken whatever its distance.
        if (m_bins[b] == 0.0f || forward < m_bins[b])
            m_bins[b] = forward;
    }
}

void LandforceAI::Drive(float seconds)
{
    m_controls.SetValue(AICONTROL_BANK, 0.0f);
    m_controls.SetValue(AICONTROL_THRUST, 100.0f);
    // Aim and Route run before the target point is read, since Route may replace or clear it.
    Aim();
    Route(seconds);
    const EkCoord3d target = TargetPoint();
    if (IsZero(target)) {
        m_distance = 0.0f;
        m_horizontal = 0.0f;
        // Route clears the target when it changes waypoints; a thrust of 80 keeps the unit rolling
        // through that Think instead of stopping it.
        m_controls.SetValue(AICONTROL_THRUST, m_mode == kFollowRoute ? 80.0f : 0.0f);
        m_controls.SetValue(AICONTROL_PITCH, 0.0f);
        m_controls.SetValue(AICONTROL_BANK, 0.0f);
    } else {
        Steer(target);
    }
    // Must come last, as it overrides the thrust and bank chosen above.
    Obstacles(seconds);
}

void LandforceAI::Route(float seconds)
{
    if (m_mode != kFollowRoute || !m_route)
        return;
    if (!m_currentPoint)
        m_currentPoint = m_route;
    EkCoord3d from = m_vehicle->GetPos();
    from.y += kRouteLift;
    EkCoord3d to = m_currentPoint->GetPos();
    // Both ends at one height make the test horizontal, whatever the waypoint's own height.
    to.y = from.y;
    if (Blocked(from, to))
        m_blocked += seconds;
    else
        m_blocked = 0.0f;
    // m_horizontal is what the previous Think measured, and 0 means not measured. In the tank
    // style it is squared, so the limit of 2 is met at about 1.41 from the point; in the plain
    // style at 2.
    const bool reached = m_horizontal != 0.0f && m_horizontal < kRouteReached;
    const bool stuck = m_blocked > kBlockedSeconds;
    if (!reached && !stuck) {
        m_targetPos = m_currentPoint->GetPos();
        return;
    }
    // A unit blocked for too long backs off to the previous waypoint instead of pressing on.
    AIPatrolPoint* next = stuck ? m_currentPoint->GetPrev() : m_currentPoint->GetNext();
    if (!next) {
        if (stuck) {
            // Blocked on the way to the first waypoint: there is none before it, so the walk goes
            // to the end of the list and takes the last one.
            next = m_route;
            while (next->GetNext())
                next = next->GetNext();
        } else if (m_routeLoop) {
            next = m_route;
        } else {
            // The end of a route that does not loop completes the job, so the task is given up and
            // the current waypoint stays.
            DiscardTask(m_currentTask);
        }
    }
    if (next)
        m_currentPoint = next;
    // Backing off starts a fresh count toward the point it backs off to.
    if (stuck)
        m_blocked = 0.0f;
    // With no target Drive also zeroes m_horizontal, so the new waypoint is not taken as reached
    // on the old one's distance.
    m_targetPos = EkCoord3d();
}

EkCoord3d LandforceAI::TargetPoint() const
{
    EkRoom* here = m_vehicle->GetRoom();
    // Only going to a position or attacking leads through rooms. The unit then heads for the link
    // toward the target's room, and for the target itself when there is no mission, router or
    // link.
    if (!m_targetRoom || !here || here == m_targetRoom || (m_mode != kGotoPosition && m_mode != kAttack))
        return m_targetPos;
    NfMission* mission = m_main ? m_main->GetCurrentMission() : nullptr;
    VoAIrouter* router = mission ? mission->GetRouter() : nullptr;
    const AILink* link = router ? router->GetNextLink(here->name.GetName(), m_targetRoom->name.GetName()) : nullptr;
    return link ? *link->GetPos() : m_targetPos;
}

void LandforceAI::Steer(const EkCoord3d& target)
{
    const EkCoord3d pos = m_vehicle->GetPos();
    const EkCoord3d d = target - pos;
    const float flatSq = d.x * d.x + d.z * d.z;
    const bool squared = m_style == Style::kTank;
    // Includes height, unlike m_horizontal; both are squared in the tank style, so limits compared
    // with them must be squared too.
    m_distance = squared ? d.LengthSq() : std::sqrt(d.LengthSq());
    m_horizontal = squared ? flatSq : std::sqrt(flatSq);
    m_probeA[0] = pos;
    m_probeB[0] = target;
    const float flat = std::sqrt(flatSq);
    // A point straight above or below gives no direction: the unit keeps
    // its course until it has one.
    if (!(flat >= kSteerMinDistance))
        return;
    const EkCoord3d u(d.x / flat, 0.0f, d.z / flat);
    if (!squared) {
        m_probeA[1] = pos;
        m_probeB[1] = pos + u;
    }
    // With flat unit vectors these are the sine and cosine of the heading error: at 30 degrees
    // off, side is 0.5 and the bank 110, while ahead is 0.87 and the thrust 100.
    float side = u.Dot(m_xh);
    const float ahead = u.Dot(m_zh);
    bool steer = true;
    // More than 60 degrees off, the sine shrinks again toward straight behind, so the full turn is
    // used instead; exactly behind, side 0 counts as positive. A point within 2 units is not
    // turned for, which keeps the unit from circling it.
    if (ahead < 0.5f) {
        const float nearLimit = squared ? kBehindNear * kBehindNear : kBehindNear;
        if (m_distance <= nearLimit)
            steer = false;
        else
            side = side >= 0.0f ? 1.0f : -1.0f;
    }
    if (steer)
        m_controls.SetValue(AICONTROL_BANK, 220.0f * side);
    // Beyond about 66 degrees off, half the thrust allows a tighter turn.
    m_controls.SetValue(AICONTROL_THRUST, ahead > 0.4f ? 100.0f : 50.0f);
}

void LandforceAI::Obstacles(float seconds)
{
    // Picks the bin whose weight over distance is largest: a weight of 4 at distance 8 counts 0.5
    // and loses to a weight of 2 at distance 2, which counts 1. With no filled bin it yields
    // weight 0 and distance 1.
    auto pick = [this](int first, int last, const float* weights, float* distance, float* weight) {
        *distance = 1.0f;
        *weight = 0.0f;
        float best = -1.0f;
        for (int i = first; i <= last; ++i) {
            if (m_bins[i] == 0.0f)
                continue;
            const float w = weights[i - first];
            const float value = std::fabs(w / m_bins[i]);
            if (best < 0.0f || value > best) {
                best = value;
                *distance = m_bins[i];
                *weight = w;
            }
        }
    };
    float dL, wL, dR, wR;
    pick(0, kLeftBins - 1, kLeftWeights, &dL, &wL);
    pick(kLeftBins, kBins - 1, kRightWeights, &dR, &wR);
    const bool tank = m_style == Style::kTank;
    if (tank) {
        // The timer and the flag were set by an earlier pass. A tank with no thrust wanted stays
        // put instead of backing away.
        if (m_reversingTimer > 0.0f && m_controls.GetAbsolute(AICONTROL_THRUST) != 0.0f)
            m_controls.SetValue(AICONTROL_THRUST, -100.0f);
    } else if (m_reversingFlag) {
        m_controls.SetValue(AICONTROL_THRUST, -80.0f);
    }
    // Obstacles farther than 8 are dropped by clearing their weight.
    if (dL > kObstacleFar)
        wL = 0.0f;
    if (dR > kObstacleFar)
        wR = 0.0f;
    auto countDown = [this, seconds]() {
        m_reversingTimer -= seconds;
        if (m_reversingTimer < 0.0f)
            m_reversingTimer = 0.0f;
    };
    if (wL == 0.0f && wR == 0.0f) {
        if (tank)
            countDown();
        else
            m_reversingFlag = false;
        return;
    }
    // c grows with the weight and with nearness; the added 1 keeps it finite at short distances. A
    // weight of 12 at 0.5 gives 8.
    float c, near;
    if (std::fabs(dR) < std::fabs(dL)) {
        c = wR / (dR + 1.0f);
        near = dR;
    } else {
        c = wL / (dL + 1.0f);
        near = dL;
    }
    if (tank) {
        constexpr int kBackOffBin = 6;
        constexpr float kBackOffDistance = 0.8f;
        // Something closer than 0.8 in this bin restarts a full second of reversing, so the tank
        // goes on backing for a second after it was last seen there.
        if (m_bins[kBackOffBin] != 0.0f && m_bins[kBackOffBin] < kBackOffDistance)
            m_reversingTimer = 1.0f;
        else
            countDown();
        const float wanted = near < kObstacleNear ? 30.0f * c : 0.0f;
        // Avoidance takes the bank only when it is stronger than the turn toward the target; the
        // plain style below replaces that turn regardless.
        if (std::fabs(wanted) > std::fabs(m_controls.GetAbsolute(AICONTROL_BANK)))
            m_controls.SetValue(AICONTROL_BANK, wanted);
    } else {
        // Reversing starts below 0.8 and ends above 1.2; between them the flag keeps its state, so
        // the unit does not flicker between forward and back. A weak c ends it at any distance.
        if (std::fabs(c) < 5.0f)
            m_reversingFlag = false;
        else if (near < 0.8f)
            m_reversingFlag = true;
        else if (near > 1.2f)
            m_reversingFlag = false;
        if (near < kObstacleNear && c != 0.0f)
            m_controls.SetValue(AICONTROL_BANK, 30.0f * c);
    }
}
