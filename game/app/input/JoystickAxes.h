#pragma once
#include "voengine/core/event/NfEvents.h"

#include <cstdint>

// The joystick's flight axes: X banks, Y pitches, the throttle sets the
// thrust. Each remembers the last value sent and sends again only after a
// change of 10 or more; X and Y have a dead zone of 20 round the centre.
class JoystickAxes {
public:
    static constexpr int kDeadZone = 20;
    static constexpr int kThreshold = 10;

    enum Axis { kBank, kPitch, kThrottle };

    struct Output {
        NFEVENT event;
        int32_t value;
    };

    // The event an axis value (-255..255) asks for; false when nothing is
    // sent (the change is too small).
    bool Move(Axis axis, int32_t value, Output* out);

    // The formulas: min(v * v / 200, 32) and min(v * v / 150, 32) with the
    // sign of v, and 255 - (v + 255) / 2.
    static int32_t Bank(int32_t v);
    static int32_t Pitch(int32_t v);
    static int32_t Thrust(int32_t v);

private:
    int32_t m_last[3] = {};
};
