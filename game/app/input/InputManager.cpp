/*
 * Owns the list of input devices and passes acquire, unacquire and event requests along it.
 */
#include "app/input/InputManager.h"

#include "app/input/InputDevice.h"

#include <utility>

InputManager::InputManager(pl::InputBuffer* buffer, std::function<bool()> poll, std::function<bool()> enabled)
    : m_buffer(buffer), m_poll(std::move(poll)), m_enabled(std::move(enabled))
{
}

InputManager::~InputManager() { Release(); }

bool InputManager::Create()
{
    // This deletes devices already in the list, so they must be made after Create.
    Release();
    m_open = m_buffer != nullptr;
    return m_open;
}

void InputManager::Release()
{
    // Each device's destructor moves m_devices on to the next one, which is what ends the loop.
    while (m_devices)
        delete m_devices;
    m_open = false;
}

void InputManager::AcquireAll()
{
    for (InputDevice* d = m_devices; d; d = d->GetNext())
        d->Acquire();
}

void InputManager::UnacquireAll()
{
    for (InputDevice* d = m_devices; d; d = d->GetNext())
        d->Unacquire();
}

bool InputManager::GetEvent(InputEvent* event)
{
    for (InputDevice* d = m_devices; d; d = d->GetNext())
        if (d->GetEvent(event))
            return true;
    return false;
}
