/*
 * Queues key, mouse and character events until the game takes them out, oldest first, and keeps
 * the latest key, pointer and joystick state beside the queues. Key remembers the last key pressed
 * so that Character can tag text with it, which is why a press must be added before its text.
 * Nothing here takes a lock.
 */
#include "platform/input/InputBuffer.h"

namespace pl {

void InputBuffer::Key(uint8_t code, bool down, uint32_t time)
{
    if (code == 0)
        return;
    // The key state is updated before the size check, so IsKeyDown and the typing key stay right
    // even when the item itself is lost.
    m_down[code] = down;
    if (down)
        m_typingKey = code;
    else if (code == m_typingKey)
        m_typingKey = 0;
    if (m_keys.size() >= kKeyboardItems) {
        m_keysLost = true;
        return;
    }
    m_keys.push_back({code, down ? kPressed : 0u, time});
}

void InputBuffer::MouseMove(uint32_t axis, int32_t step, uint32_t time)
{
    if ((axis != kMouseX && axis != kMouseY && axis != kMouseWheel) || step == 0)
        return;
    if (m_mouse.size() >= kMouseItems) {
        m_mouseLost = true;
        return;
    }
    // A negative step is kept as its 32-bit pattern: -3 is stored as 0xFFFFFFFD, and the reader
    // converts it back to a signed value.
    m_mouse.push_back({axis, uint32_t(step), time});
}

void InputBuffer::MouseButton(int button, bool down, uint32_t time)
{
    if (button < 0 || button >= kMouseButtons)
        return;
    if (m_mouse.size() >= kMouseItems) {
        m_mouseLost = true;
        return;
    }
    InputItem item;
    item.offset = kMouseButton0 + uint32_t(button);
    item.data = down ? kPressed : 0u;
    item.time = time;
    item.pointed = m_hasPointer;
    item.x = m_pointerX;
    item.y = m_pointerY;
    m_mouse.push_back(item);
}

void InputBuffer::Character(uint32_t character)
{
    if (m_chars.size() < kCharacters)
        m_chars.push_back({character, m_typingKey});
}

bool InputBuffer::NextKey(InputItem* out, bool* overflowed)
{
    if (overflowed)
        *overflowed = m_keysLost;
    // The mark is cleared even when overflowed is null or no item waits, so a loss is reported at
    // most once.
    m_keysLost = false;
    if (m_keys.empty())
        return false;
    if (out)
        *out = m_keys.front();
    m_keys.pop_front();
    return true;
}

bool InputBuffer::NextMouse(InputItem* out, bool* overflowed)
{
    if (overflowed)
        *overflowed = m_mouseLost;
    m_mouseLost = false;
    if (m_mouse.empty())
        return false;
    if (out)
        *out = m_mouse.front();
    m_mouse.pop_front();
    return true;
}

bool InputBuffer::NextCharacter(uint32_t* out, uint8_t* key)
{
    if (m_chars.empty())
        return false;
    if (out)
        *out = m_chars.front().character;
    if (key)
        *key = m_chars.front().key;
    m_chars.pop_front();
    return true;
}

void InputBuffer::SetJoystick(bool attached, bool forceFeedback)
{
    m_joystick = attached;
    m_forceFeedback = attached && forceFeedback;
    // The axis mask is reset too, so SetJoystickAxes has to be called after this.
    m_joyAxes = kAllAxes;
    m_joyState = JoystickState();
}

void InputBuffer::Pointer(int32_t x, int32_t y)
{
    m_pointerX = x;
    m_pointerY = y;
    m_pointerMoved = true;
    m_hasPointer = true;
}

bool InputBuffer::TakePointer(int32_t* x, int32_t* y)
{
    if (!m_pointerMoved)
        return false;
    m_pointerMoved = false;
    *x = m_pointerX;
    *y = m_pointerY;
    return true;
}

void InputBuffer::Clear()
{
    m_keys.clear();
    m_mouse.clear();
    m_chars.clear();
    m_keysLost = m_mouseLost = false;
    // Only the unread mark goes: the last position and m_hasPointer stay, so later button items
    // still carry that position.
    m_pointerMoved = false;
    m_typingKey = 0;
    for (bool& d : m_down)
        d = false;
}

} // namespace pl
