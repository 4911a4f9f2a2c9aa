/*
 * Turns raw axis readings into flight event values. Move filters a reading by dead zone and
 * threshold, keeping the last value sent per axis in m_last, then applies that axis's static
 * formula.
 */
#include "app/input/JoystickAxes.h"

#include <cstdlib>

namespace {

int32_t Saturated(int32_t v, int32_t divisor)
{
    // Axis values come from the devices: keep the square in range whatever
    // they hand over.
    const int64_t square = int64_t(v) * v / divisor;
    // Bank reaches the cap at 80 (6400 / 200 = 32), Pitch at 70 (4900 / 150 = 32 after
    // truncation).
    const int32_t magnitude = square > 32 ? 32 : int32_t(square);
    return v < 0 ? -magnitude : magnitude;
}

} // namespace

int32_t JoystickAxes::Bank(int32_t v) { return Saturated(v, 200); }

int32_t JoystickAxes::Pitch(int32_t v) { return Saturated(v, 150); }

int32_t JoystickAxes::Thrust(int32_t v) { return int32_t(255 - (int64_t(v) + 255) / 2); }

bool JoystickAxes::Move(Axis axis, int32_t value, Output* out)
{
    if (axis != kThrottle && std::abs(int64_t(value)) < kDeadZone)
        value = 0;
    int32_t& last = m_last[axis];
    // Compared with the last value sent, so slow drift adds up: after 100, readings 104 and 108
    // are dropped and 110 goes out.
    if (std::abs(int64_t(last) - value) < kThreshold)
        return false;
    last = value;
    switch (axis) {
    case kBank: *out = {EVENT_BANK_SET, Bank(value)}; break;
    case kPitch: *out = {EVENT_PITCH_SET, Pitch(value)}; break;
    case kThrottle: *out = {EVENT_THRUST_SET, Thrust(value)}; break;
    }
    return true;
}
