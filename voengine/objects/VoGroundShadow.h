#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkProjector;
class EkRoom;
class EkSRT;
class EkWorld;
class GtTexture;

// The ground shadow an actor throws away from the lights of its room onto
// the static geometry below: one partial-mode projector per actor, placed
// anew each frame.
namespace vo_ground_shadow {

// How far the shadow is thrown from the body, and the depth beyond the
// ground it still reaches.
constexpr float kReach = 4.0f;
constexpr float kMargin = 0.5f;

// A projector in the world's own room that lays `texture` over what it
// reaches; null without a world or a texture. The world owns it until the
// actor deletes it.
EkProjector* Make(EkWorld* world, GtTexture* texture);

// Whether the world still holds the projector (a world deleted first
// deleted it with its rooms).
bool Holds(EkWorld* world, const EkProjector* projector);

// Places the shadow of a body at world transform `body` in `room` with the
// box half extents `half`, turned with the body's heading about the light
// axis and as wide as the box seen along it. Without a lit light in range
// or ground within reach the shadow is disabled for the frame. Only the
// room's static geometry is queried. Returns whether it is shown.
bool Place(EkProjector& shadow, EkRoom* room, const EkSRT& body, const EkCoord3d& half);

} // namespace vo_ground_shadow
