#include "Tour.h"

#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkPortalType.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace viewkit {

namespace {

constexpr float kTourPi = 3.14159265f;
// Ring points per room, the share of the room's half size the ring keeps
// from its centre, and how far before and behind a portal the flight
// straightens out to pass it square on.
constexpr int kRingPoints = 12;
constexpr float kRingShare = 0.42f;
constexpr float kPortalApproach = 1.5f;
// How far beyond a portal the view looks while passing it.
constexpr float kPortalView = 6.0f;
// Eye height as a share of the room's height.
constexpr float kEyeShare = 0.4f;
// Samples per spline segment.
constexpr int kSteps = 24;

float Distance(const EkCoord3d& a, const EkCoord3d& b) { return std::sqrt((b - a).LengthSq()); }

// Centripetal Catmull-Rom between p1 and p2 at t in [0, 1]: it never
// overshoots into loops or cusps where control points bunch up.
EkCoord3d CatmullRom(const EkCoord3d& p0, const EkCoord3d& p1, const EkCoord3d& p2, const EkCoord3d& p3, float t)
{
    auto knot = [](const EkCoord3d& a, const EkCoord3d& b) { return std::fmax(std::sqrt(Distance(a, b)), 1e-3f); };
    const float t0 = 0.0f, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    const float u = t1 + (t2 - t1) * t;
    auto lerp = [](const EkCoord3d& a, const EkCoord3d& b, float ta, float tb, float x) {
        return a * ((tb - x) / (tb - ta)) + b * ((x - ta) / (tb - ta));
    };
    const EkCoord3d a1 = lerp(p0, p1, t0, t1, u), a2 = lerp(p1, p2, t1, t2, u), a3 = lerp(p2, p3, t2, t3, u);
    const EkCoord3d b1 = lerp(a1, a2, t0, t2, u), b2 = lerp(a2, a3, t1, t3, u);
    return lerp(b1, b2, t1, t2, u);
}

} // namespace

bool RoomBounds(EkRoom* room, EkCoord3d* min, EkCoord3d* max)
{
    EkCoord3d mn(FLT_MAX, FLT_MAX, FLT_MAX), mx(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    bool any = false;
    for (EkObject* o = room ? room->objects : nullptr; o; o = o->nextInRoom) {
        // CalcBox widens the box it is given.
        EkCoord3d hi(-FLT_MAX, -FLT_MAX, -FLT_MAX), lo(FLT_MAX, FLT_MAX, FLT_MAX);
        o->CalcBox(hi, lo, false, true);
        if (hi.x < lo.x)
            continue;
        mn = EkCoord3d(std::fmin(mn.x, lo.x), std::fmin(mn.y, lo.y), std::fmin(mn.z, lo.z));
        mx = EkCoord3d(std::fmax(mx.x, hi.x), std::fmax(mx.y, hi.y), std::fmax(mx.z, hi.z));
        any = true;
    }
    if (any) {
        *min = mn;
        *max = mx;
    }
    return any;
}

EkRoom* RoomAround(EkWorld* world, const EkCoord3d& p)
{
    EkRoom* best = nullptr;
    float bestVolume = FLT_MAX;
    for (EkRoom* r = world ? world->GetFirstRoom() : nullptr; r; r = r->GetNextRoom()) {
        EkCoord3d mn, mx;
        if (!RoomBounds(r, &mn, &mx) || p.x < mn.x || p.y < mn.y || p.z < mn.z || p.x > mx.x || p.y > mx.y ||
            p.z > mx.z)
            continue;
        const float volume = (mx.x - mn.x) * (mx.y - mn.y) * (mx.z - mn.z);
        if (volume < bestVolume) {
            bestVolume = volume;
            best = r;
        }
    }
    return best;
}

bool Tour::Build(EkWorld* world)
{
    m_rooms.clear();
    m_seen.clear();
    m_points.clear();
    m_samples.clear();
    m_lengths.clear();
    m_focus.clear();
    m_sampledFocus.clear();
    // The flight starts in the world's first room that has geometry.
    EkRoom* first = nullptr;
    for (EkRoom* r = world ? world->GetFirstRoom() : nullptr; r && !first; r = r->GetNextRoom()) {
        EkCoord3d mn, mx;
        if (RoomBounds(r, &mn, &mx))
            first = r;
    }
    if (!first)
        return false;
    Visit(first, nullptr);
    // The ring of the first room ends where it began: the loop closes there.
    if (m_points.size() > 1 && Distance(m_points.front(), m_points.back()) < 1e-4f) {
        m_points.pop_back();
        m_focus.pop_back();
    }
    if (m_points.size() < 3)
        return false;
    Sample();
    return Length() > 0.0f;
}

void Tour::Visit(EkRoom* room, const EkCoord3d* entry)
{
    m_seen.insert(room);
    EkCoord3d mn, mx;
    if (!RoomBounds(room, &mn, &mx))
        return;
    m_rooms.push_back(room);
    const EkCoord3d centre = (mn + mx) * 0.5f;
    const float eye = mn.y + (mx.y - mn.y) * kEyeShare;
    const float rx = (mx.x - mn.x) * 0.5f * kRingShare, rz = (mx.z - mn.z) * 0.5f * kRingShare;
    const EkCoord3d middle(centre.x, eye, centre.z);
    auto ringAt = [&](float angle) {
        return EkCoord3d(centre.x + rx * std::cos(angle), eye, centre.z + rz * std::sin(angle));
    };
    auto angleOf = [&](const EkCoord3d& p) {
        return std::atan2((p.z - centre.z) / std::fmax(rz, 1e-3f), (p.x - centre.x) / std::fmax(rx, 1e-3f));
    };

    // The portals of the room, by where they lie around the ring.
    struct Exit {
        float offset; // angle from the ring's start, 0..2 pi
        EkObject* portal;
    };
    const float start = entry ? angleOf(*entry) : -0.5f * kTourPi;
    std::vector<Exit> exits;
    for (EkObject* p = room->portals; p; p = p->nextInRoom) {
        if (p->GetPortalType() != EK_PORTAL_NORMAL || !p->GetPortalRoom() || p->GetPortalRoom() == room)
            continue;
        p->GetWorldRelation();
        float offset = std::fmod(angleOf(p->world.pos) - start, 2.0f * kTourPi);
        if (offset < 0.0f)
            offset += 2.0f * kTourPi;
        exits.push_back({offset, p});
    }
    std::sort(exits.begin(), exits.end(), [](const Exit& a, const Exit& b) { return a.offset < b.offset; });

    // Portals passed on the way to a ring point are gone through first;
    // rooms already seen through another portal are not entered again.
    size_t next = 0;
    auto passExits = [&](float upTo) {
        while (next < exits.size() && exits[next].offset <= upTo) {
            EkObject* p = exits[next++].portal;
            EkRoom* behind = p->GetPortalRoom();
            if (m_seen.count(behind))
                continue;
            const EkCoord3d door = p->world.pos;
            EkCoord3d out = p->world.row2;
            const float len = std::sqrt(out.LengthSq());
            out = len > 0.0f ? out * (1.0f / len) : EkCoord3d(0, 0, 1);
            if (out.Dot(door - centre) < 0.0f)
                out = out.Negate();
            const EkCoord3d before = door - out * kPortalApproach, after = door + out * kPortalApproach;
            // Going through, the view leads into the room beyond; coming
            // back, into this one.
            const EkCoord3d beyond = door + out * kPortalView, back = door - out * kPortalView;
            Add(before, beyond);
            Add(after, beyond);
            Visit(behind, &door);
            Add(after, back);
            Add(before, back);
        }
    };
    // A room entered through a portal is flown round from the ring point
    // after the one facing that portal to the one before it, so that the
    // flight turns onto the ring and off it gently; the first room's ring
    // is closed.
    const int first = entry ? 1 : 0, last = entry ? kRingPoints - 1 : kRingPoints;
    for (int i = first; i <= last; ++i) {
        const float at = 2.0f * kTourPi * float(i) / float(kRingPoints);
        passExits(at);
        Add(ringAt(start + at), middle);
    }
    passExits(2.0f * kTourPi);
}

void Tour::Add(const EkCoord3d& point, const EkCoord3d& focus)
{
    m_points.push_back(point);
    m_focus.push_back(focus);
}

void Tour::Sample()
{
    const size_t n = m_points.size();
    m_samples.reserve(n * kSteps + 1);
    m_sampledFocus.reserve(n * kSteps + 1);
    for (size_t i = 0; i < n; ++i) {
        const EkCoord3d& p0 = m_points[(i + n - 1) % n];
        const EkCoord3d& p1 = m_points[i];
        const EkCoord3d& p2 = m_points[(i + 1) % n];
        const EkCoord3d& p3 = m_points[(i + 2) % n];
        const EkCoord3d& f1 = m_focus[i];
        const EkCoord3d& f2 = m_focus[(i + 1) % n];
        for (int k = 0; k < kSteps; ++k) {
            const float t = float(k) / float(kSteps);
            m_samples.push_back(CatmullRom(p0, p1, p2, p3, t));
            // Eased, so that the view settles at each control point instead
            // of turning at a constant rate through it.
            const float e = t * t * (3.0f - 2.0f * t);
            m_sampledFocus.push_back(f1 + (f2 - f1) * e);
        }
    }
    m_samples.push_back(m_samples.front());
    m_sampledFocus.push_back(m_sampledFocus.front());
    m_lengths.assign(m_samples.size(), 0.0f);
    for (size_t i = 1; i < m_samples.size(); ++i)
        m_lengths[i] = m_lengths[i - 1] + Distance(m_samples[i - 1], m_samples[i]);
}

size_t Tour::Locate(float s, float* t) const
{
    const float total = Length();
    s = std::fmod(s, total);
    if (s < 0.0f)
        s += total;
    size_t i = size_t(std::upper_bound(m_lengths.begin(), m_lengths.end(), s) - m_lengths.begin());
    i = std::max<size_t>(1, std::min(i, m_samples.size() - 1));
    const float seg = m_lengths[i] - m_lengths[i - 1];
    *t = seg > 0.0f ? std::fmin(1.0f, std::fmax(0.0f, (s - m_lengths[i - 1]) / seg)) : 0.0f;
    return i - 1;
}

EkCoord3d Tour::At(float s) const
{
    if (m_samples.size() < 2)
        return EkCoord3d();
    float t;
    const size_t i = Locate(s, &t);
    return m_samples[i] + (m_samples[i + 1] - m_samples[i]) * t;
}

EkCoord3d Tour::FocusAt(float s) const
{
    if (m_sampledFocus.size() < 2)
        return EkCoord3d();
    float t;
    const size_t i = Locate(s, &t);
    return m_sampledFocus[i] + (m_sampledFocus[i + 1] - m_sampledFocus[i]) * t;
}

} // namespace viewkit
