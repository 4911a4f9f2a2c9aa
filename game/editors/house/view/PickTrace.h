#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <cstdint>
#include <functional>

class EkRoom;

// What lies under the pointer in the house view: a ray from the camera
// traced through the house, passing see-through surfaces, until it meets a
// placed or interactive object or anything that hides what is behind it.
class PickTrace {
public:
    // Passes of one trace at most (each past a surface it sees through).
    static constexpr int kMaxPasses = 64;
    // A pass restarts this fraction of the ray past the surface it passed.
    static constexpr float kNudge = 0.001f;

    struct Hit {
        // The owning node's object id; 0 for none.
        uint32_t id = 0;
        // The ray met an open doorway into another room the view may enter.
        EkRoom* doorway = nullptr;
        bool any = false;
    };

    // The click's trace: through open portals, objects and walls; the first
    // surface of an object that is not see-through gives its id.
    static Hit Click(const EkCoord3d& from, const EkCoord3d& to, EkRoom* room);
    // The tooltip's trace: through portals only when followPortals (the free
    // camera); an open portal into another room the view may enter stops
    // it with that room.
    static Hit Hover(const EkCoord3d& from, const EkCoord3d& to, EkRoom* room, bool followPortals,
                     const std::function<bool(EkRoom*)>& viewable);
    // The right click's trace: portals not followed; the first open portal
    // of a visible object leading to another room.
    static EkRoom* Doorway(const EkCoord3d& from, const EkCoord3d& to, EkRoom* room);
};
