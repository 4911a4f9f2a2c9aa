#pragma once
#include "app/input/InputDevice.h"

// The mouse: buffered button presses and releases, and movements along X,
// Y and the wheel as deltas (the cursor is the framework's business).
class MouseDevice : public InputDevice {
public:
    explicit MouseDevice(InputManager* manager);
    bool Create() override;
    bool GetEvent(InputEvent* event) override;
};
