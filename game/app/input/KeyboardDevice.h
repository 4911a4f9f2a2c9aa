#pragma once
#include "app/input/InputDevice.h"

// The keyboard: buffered key presses and releases by DirectInput scan code.
class KeyboardDevice : public InputDevice {
public:
    // Creates itself at once.
    explicit KeyboardDevice(InputManager* manager);
    bool Create() override;
    bool GetEvent(InputEvent* event) override;
};
