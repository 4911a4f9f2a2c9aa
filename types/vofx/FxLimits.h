#pragma once
#include <algorithm>
#include <cmath>

// The bounds of every value an effect takes from an event. Effect events
// come from peers too, and several values size what an effect builds
// (sprites, particles, pieces), so each is cut into its range and a value
// that is not a number is refused.
namespace fxlimits {

// World units; the largest effect the game makes is the chain explosion
// (radius 8), its scenery fires and lights are far smaller.
constexpr float kMaxRadius = 32.0f;
// Seconds; a fire sizes nothing by its time, and the scenery's fires burn
// for the whole mission.
constexpr float kMaxLifetime = 600.0f;
constexpr float kMaxBurnTime = 1.0e6f;
// Pieces, particles or flame sprites per unit of complexity.
constexpr float kMaxComplexity = 64.0f;
constexpr float kMaxSpeed = 100.0f;
constexpr float kMaxDamage = 1000.0f;

// Counts an effect builds, whatever its values.
constexpr int kMaxCloudSprites = 400;   // the atomic cloud and fire ball, each
constexpr int kMaxDebrisPieces = 48;
constexpr int kMaxDebrisSmoke = 14;
constexpr int kMaxSplashParticles = 64; // spray and bubbles, each
constexpr int kMaxTrailParticles = 200;
constexpr int kMaxSmokeParticles = 200;
constexpr int kMaxSparks = 6;

// A trail's refresh runs one 10 ms sub-step per 10 ms of the tick; a tick
// is at most the engine's longest simulated step (699 ms).
constexpr int kTrailSubStepMs = 10;
constexpr int kMaxTrailSubSteps = 70;

// Game seconds an effect may wait for its start event before it is
// dropped: creators send it right after the parameters.
constexpr float kStartGrace = 10.0f;

// Blast values a peer may give an explosion the host then deals: the
// largest the game's own creators use (animated: a level-4 bomb, radius 2.6
// and damage 52; sprite: the chain explosion's, radius 6 and damage 10; the
// atomic bomb: radius 2.4 and damage 80).
constexpr float kPeerBlastRadius = 2.6f;
constexpr float kPeerBlastDamage = 52.0f;
constexpr float kPeerSpriteRadius = 6.0f; // the chain explosion's secondaries
constexpr float kPeerSpriteDamage = 10.0f;
constexpr float kPeerAtomicRadius = 2.4f;
constexpr float kPeerAtomicDamage = 80.0f;
constexpr float kPeerComplexity = 6.0f;

// v cut into lo..hi.
inline float Clamp(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

// A count from a value: truncated, never below 0, at most max; a value that
// is not a number counts 0.
inline int Count(float v, int max)
{
    if (!(v > 0.0f))
        return 0;
    return v >= float(max) ? max : int(v);
}

} // namespace fxlimits
