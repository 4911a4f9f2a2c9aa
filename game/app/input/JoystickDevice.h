#pragma once
#include "app/input/InputDevice.h"

#include "platform/input/InputBuffer.h"

#include <cstdint>

// The joystick (a gamepad reads as one): polled, then reported as six axis
// events (X, Y, the throttle, the three rotations; -255..255) and one event
// for each button whose state changed since it was last reported. The
// throttle is the Z axis, or slider 0 on a joystick without Z.
class JoystickDevice : public InputDevice {
public:
    static constexpr int kSteps = 6;
    static constexpr int kButtons = 32;

    explicit JoystickDevice(InputManager* manager);
    bool Create() override;
    bool GetEvent(InputEvent* event) override;

    bool UsesSlider() const { return m_useSlider; }

    // An axis of 0..10000 as -255..255 (Y runs the other way: forward is
    // positive).
    static int32_t Scaled(int32_t raw, bool flip);

private:
    int m_step = 0;
    pl::JoystickState m_state;
    uint8_t m_reported[kButtons] = {};
    bool m_useSlider = false;
};
