/*
 * Turns the queued key items of the manager's input buffer into key events, one per GetEvent call.
 * GetEvent gives nothing until Create has found a buffer and the device is acquired.
 */
#include "app/input/KeyboardDevice.h"

#include "app/input/InputManager.h"

#include "platform/input/InputBuffer.h"
#include "voengine/core/root/VoRoot.h"

// In a constructor the virtual call runs this class's own Create.
KeyboardDevice::KeyboardDevice(InputManager* manager) : InputDevice(manager) { Create(); }

bool KeyboardDevice::Create()
{
    if (!m_manager || !m_manager->GetBuffer()) {
        Release();
        return false;
    }
    m_source = m_manager->GetBuffer();
    Acquire();
    return true;
}

bool KeyboardDevice::GetEvent(InputEvent* event)
{
    if (!m_source || !IsAcquired())
        return false;
    // Items lost to an overflow are not reported; the ones kept are.
    pl::InputItem item;
    if (!m_source->NextKey(&item))
        return false;
    event->kind = (item.data & pl::kPressed) ? INPUT_KEY_DOWN : INPUT_KEY_UP;
    event->code = int32_t(item.offset & 0xFF);
    event->time = item.time;
    return true;
}
