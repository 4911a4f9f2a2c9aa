/*
 * Turns queued mouse items into events, one per GetEvent call, once Create has found the manager's
 * buffer and the device is acquired. An item's offset decides its kind: a button or a movement.
 */
#include "app/input/MouseDevice.h"

#include "app/input/InputManager.h"

#include "platform/input/InputBuffer.h"
#include "voengine/core/root/VoRoot.h"

MouseDevice::MouseDevice(InputManager* manager) : InputDevice(manager) { Create(); }

bool MouseDevice::Create()
{
    if (!m_manager || !m_manager->GetBuffer()) {
        Release();
        return false;
    }
    m_source = m_manager->GetBuffer();
    Acquire();
    return true;
}

bool MouseDevice::GetEvent(InputEvent* event)
{
    if (!m_source || !IsAcquired())
        return false;
    pl::InputItem item;
    if (!m_source->NextMouse(&item))
        return false;
    const uint32_t offset = item.offset;
    if (offset >= pl::kMouseButton0 && offset < pl::kMouseButton0 + pl::kMouseButtons) {
        event->kind = (item.data & pl::kPressed) ? INPUT_MOUSE_DOWN : INPUT_MOUSE_UP;
        // Buttons are numbered from kMouseButton0, which itself becomes code 0.
        event->code = int32_t(offset - pl::kMouseButton0);
        event->pointed = item.pointed;
        event->x = item.x;
        event->y = item.y;
    } else if (offset == pl::kMouseX || offset == pl::kMouseY || offset == pl::kMouseWheel) {
        event->kind = offset == pl::kMouseX ? INPUT_MOUSE_X : offset == pl::kMouseY ? INPUT_MOUSE_Y : INPUT_WHEEL;
        event->code = int32_t(item.data);
        // Movements carry no pointer position; clearing these fields keeps values from an earlier
        // event in the caller's structure from passing for one.
        event->pointed = false;
        event->x = event->y = 0;
    } else {
        return false;
    }
    event->time = item.time;
    return true;
}
