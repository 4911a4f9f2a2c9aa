/*
 * Polls the joystick once per pass and hands the snapshot out one event per GetEvent call. The six
 * axes come first, counted by m_step, then the buttons whose state differs from m_reported. A
 * false return after the buttons resets m_step, so the next call polls again.
 */
#include "app/input/JoystickDevice.h"

#include "app/input/InputManager.h"

#include "platform/input/SdlInput.h"
#include "voengine/core/root/VoRoot.h"

JoystickDevice::JoystickDevice(InputManager* manager) : InputDevice(manager) { Create(); }

int32_t JoystickDevice::Scaled(int32_t raw, bool flip)
{
    // The state comes from a device: values outside its range are held.
    const int64_t v = raw < 0 ? 0 : raw > 10000 ? 10000 : raw;
    // Without flip, 0 gives -255, 5000 gives 0 and 7500 gives 127, since the division truncates
    // toward zero; flip reverses the sign.
    return int32_t(flip ? (5000 - v) * 255 / 5000 : (v - 5000) * 255 / 5000);
}

bool JoystickDevice::Create()
{
    pl::InputBuffer* buffer = m_manager ? m_manager->GetBuffer() : nullptr;
    if (!buffer || !buffer->HasJoystick()) {
        Release();
        return false;
    }
    // X and Y must exist; the throttle is Z, else slider 0 when there is
    // one.
    const uint32_t axes = buffer->JoystickAxes();
    const auto has = [axes](int n) { return (axes & pl::InputBuffer::AxisBit(n)) != 0; };
    enum { kX, kY, kZ, kRx, kRy, kRz, kSlider0 };
    if (!has(kX) || !has(kY)) {
        Release();
        return false;
    }
    m_useSlider = !has(kZ) && has(kSlider0);
    m_source = buffer;
    m_step = 0;
    // With the flags cleared, a button already held at creation comes out as a press on the first
    // pass.
    for (uint8_t& b : m_reported)
        b = 0;
    Acquire();
    return true;
}

bool JoystickDevice::GetEvent(InputEvent* event)
{
    if (!m_source || !IsAcquired() || !m_manager->IsJoystickEnabled())
        return false;
    // Polling at step 0 alone keeps the axes and buttons of one pass from the same snapshot.
    if (m_step == 0) {
        if (!m_source->HasJoystick() || !m_manager->PollJoystick())
            return false;
        m_state = m_source->Joystick();
    }
    if (m_step < kSteps) {
        static const uint32_t kinds[kSteps] = {INPUT_JOY_X,  INPUT_JOY_Y,  INPUT_THROTTLE,
                                               INPUT_JOY_RX, INPUT_JOY_RY, INPUT_JOY_RZ};
        const int32_t raw[kSteps] = {m_state.x,  m_state.y,  m_useSlider ? m_state.slider[0] : m_state.z,
                                     m_state.rx, m_state.ry, m_state.rz};
        event->kind = kinds[m_step];
        event->code = Scaled(raw[m_step], m_step == 1);
        event->time = pl::InputTime();
        ++m_step;
        return true;
    }
    // The scan starts at button 0 again on each call; changes already reported now match
    // m_reported and are passed over.
    for (int b = 0; b < kButtons; ++b) {
        const uint8_t pressed = (m_state.buttons[b] & pl::kPressed) ? 1 : 0;
        if (pressed == m_reported[b])
            continue;
        m_reported[b] = pressed;
        event->kind = pressed ? INPUT_JOY_DOWN : INPUT_JOY_UP;
        event->code = b;
        event->time = pl::InputTime();
        return true;
    }
    m_step = 0;
    return false;
}
