#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <functional>

class EkRoom;

// The free camera's flight through the house: a small sphere moved in steps
// that slides along walls and furniture, passes open doorways into rooms the
// view may enter, and does not leave solid ground further below it than
// the house's floors.
class FreeCameraMover {
public:
    // A move shorter than this (squared length below 0.00001) does nothing.
    static constexpr float kMinMoveSq = 0.00001f;
    static constexpr float kStep = 0.4f;
    static constexpr float kRadius = 0.4f;
    // The floor probes below each step.
    static constexpr float kFloorProbe = 8.0f;
    static constexpr float kDropProbe = 28.0f;
    // One frame's move at most: a big jerk of the mouse or of the frame time
    // would take so many steps that the frame stalls.
    static constexpr float kMaxMove = 30.0f;

    struct Result {
        EkCoord3d pos;
        EkRoom* room = nullptr;
        // Steps tried.
        int steps = 0;
        // A wall or the floor probe stopped the move.
        bool stopped = false;
    };

    // Whether the view may enter a room (it has its camera nulls).
    explicit FreeCameraMover(std::function<bool(EkRoom*)> viewable) : m_viewable(std::move(viewable)) {}

    Result Move(const EkCoord3d& start, EkRoom* room, const EkCoord3d& delta) const;

private:
    // The sphere pushed out of what it touches; true when it was.
    bool PushOut(EkCoord3d& p, EkRoom* room) const;
    // Ground within the probes below p.
    bool OnGround(const EkCoord3d& p, EkRoom* room) const;

    std::function<bool(EkRoom*)> m_viewable;
};
