/*
 * Links a device into its manager's doubly linked list on construction and unlinks it on
 * destruction.
 */
#include "app/input/InputDevice.h"

#include "app/input/InputManager.h"

InputDevice::InputDevice(InputManager* manager) : m_manager(manager)
{
    if (!m_manager)
        return;
    m_next = m_manager->m_devices;
    if (m_next)
        m_next->m_prev = this;
    m_manager->m_devices = this;
}

InputDevice::~InputDevice()
{
    // In a destructor this runs InputDevice's own Release and Unacquire, not an override; a
    // derived class must do its extra cleanup in its own destructor.
    if (m_source)
        Release();
    if (!m_manager)
        return;
    if (m_prev)
        m_prev->m_next = m_next;
    else
        m_manager->m_devices = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
}

void InputDevice::Release()
{
    if (!m_source)
        return;
    Unacquire();
    m_source = nullptr;
}
