#pragma once

// How the integer values of a vehicle's control events become its
// controls. Keys, AI pilots and scripts send whole numbers; the vehicle
// keeps them as fractions of a full deflection or of full throttle.
namespace vocontrol {

// EVENT_TURN_SET, EVENT_PITCH_SET and EVENT_BANK_SET: one unit of
// deflection (a held key sends 32 of them).
constexpr float kAxisPerUnit = 0.043f;
// EVENT_THRUST_SET: the throttle as a byte, 255 for full throttle.
constexpr float kThrottlePerUnit = 0.003921569f;
// EVENT_THRUST_APPLY: a held key pushes the thrust by a fiftieth of what
// the same value would set the throttle to.
constexpr float kThrustApplyShare = 0.02f;

} // namespace vocontrol
