#pragma once

class InputManager;
struct InputEvent;

namespace pl {
class InputBuffer;
}

// One input device of the manager: linked at the head of its list when
// made, out of it when deleted. A device whose Create failed stays in the
// list without a source and never yields.
class InputDevice {
public:
    explicit InputDevice(InputManager* manager);
    virtual ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    virtual bool Create() = 0;
    virtual void Release();
    virtual bool IsAcquired() { return m_acquired; }
    virtual void Acquire() { m_acquired = true; }
    virtual void Unacquire() { m_acquired = false; }
    // One event into *event; false when the device has none now.
    virtual bool GetEvent(InputEvent* event) = 0;

    InputDevice* GetNext() const { return m_next; }
    bool HasSource() const { return m_source != nullptr; }

protected:
    InputManager* m_manager;
    // What the device reads; null when it could not be made.
    pl::InputBuffer* m_source = nullptr;

private:
    InputDevice* m_prev = nullptr;
    InputDevice* m_next = nullptr;
    bool m_acquired = false;
};
