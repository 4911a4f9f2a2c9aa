#pragma once
// A closed, smooth flight through every room of a world: around each room
// on a ring inside its walls, and through the portals (doorways, windows)
// into the rooms behind them and back, as one spline at eye height that
// the camera can follow at an even speed.
#include "ek/scene/math/EkCoord3d.h"

#include <cstddef>
#include <set>
#include <vector>

class EkRoom;
class EkWorld;

namespace viewkit {

// The box of a room's ordinary objects (its walls and furniture); false
// when the room holds none.
bool RoomBounds(EkRoom* room, EkCoord3d* min, EkCoord3d* max);
// The room whose box (RoomBounds) holds p most tightly; null when none
// does.
EkRoom* RoomAround(EkWorld* world, const EkCoord3d& p);

class Tour {
public:
    // Plans the flight from the first room of the world through every room
    // its ordinary portals lead to. False when there is no room with
    // geometry to fly through.
    bool Build(EkWorld* world);

    // Length of one round in world units.
    float Length() const { return m_lengths.empty() ? 0.0f : m_lengths.back(); }
    // The point at distance s along the flight (any s: the flight is a loop).
    EkCoord3d At(float s) const;
    // What the flight looks at there: the middle of the room it circles,
    // or the room beyond the portal it is passing.
    EkCoord3d FocusAt(float s) const;
    // The rooms the flight passes through, in the order first entered.
    const std::vector<EkRoom*>& Rooms() const { return m_rooms; }
    // The first room, where the flight starts.
    EkRoom* Start() const { return m_rooms.empty() ? nullptr : m_rooms.front(); }

private:
    void Visit(EkRoom* room, const EkCoord3d* entry);
    void Add(const EkCoord3d& point, const EkCoord3d& focus);
    void Sample();
    // The sample index and share of the way to the next at distance s.
    size_t Locate(float s, float* t) const;

    std::vector<EkRoom*> m_rooms;
    std::set<EkRoom*> m_seen;
    std::vector<EkCoord3d> m_points;  // the spline's control points, a loop
    std::vector<EkCoord3d> m_focus;   // what each control point looks at
    std::vector<EkCoord3d> m_samples; // the spline, finely sampled
    std::vector<EkCoord3d> m_sampledFocus;
    std::vector<float> m_lengths;     // distance along the flight at each sample
};

} // namespace viewkit
