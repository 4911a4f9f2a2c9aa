#pragma once
#include "app/input/InputManagerBase.h"

#include <functional>

class InputDevice;

namespace pl {
class InputBuffer;
}

// The devices of the game window: keyboard, mouse and joystick, each in a
// list headed by the newest. Their data comes from the platform's input
// buffer (filled by the SDL2 backend or by a script); the joystick is read
// through the poll function, and yields only while it is enabled.
class InputManager : public InputManagerBase {
public:
    // poll reads the joystick into the buffer's state (false: nothing to
    // read); enabled answers the console's option_joystick.
    InputManager(pl::InputBuffer* buffer, std::function<bool()> poll, std::function<bool()> enabled);
    ~InputManager() override;
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // Releases first; true when there is input to read.
    bool Create() override;
    // Deletes the devices, newest first.
    void Release() override;
    void AcquireAll() override;
    void UnacquireAll() override;
    // Asks the devices newest first; the first that yields wins.
    bool GetEvent(InputEvent* event) override;

    // What the devices read; null before Create and after Release.
    pl::InputBuffer* GetBuffer() const { return m_open ? m_buffer : nullptr; }
    bool PollJoystick() { return m_poll && m_poll(); }
    bool IsJoystickEnabled() { return m_enabled && m_enabled(); }
    InputDevice* GetFirstDevice() const { return m_devices; }

private:
    friend class InputDevice;

    pl::InputBuffer* m_buffer;
    std::function<bool()> m_poll;
    std::function<bool()> m_enabled;
    bool m_open = false;
    InputDevice* m_devices = nullptr;
};
