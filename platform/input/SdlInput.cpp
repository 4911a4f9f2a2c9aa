/*
 * Turns SDL2 events and joystick readings into the calls and state of an InputBuffer. Keyboard,
 * mouse and text are pushed in by HandleEvent as events arrive, while the joystick is pulled by
 * PollJoystick, which overwrites the buffer's joystick state with a fresh snapshot. OpenJoystick
 * must succeed before polling gives anything, and it chooses whether a device is read raw or
 * through SDL2's gamepad layout. CloseJoystick undoes whatever part of the opening took place, and
 * it also runs on unplugging, on reopening and on destruction.
 */
#include "platform/input/SdlInput.h"

#include "platform/input/Haptic.h"
#include "platform/input/InputBuffer.h"
#include "platform/input/KeyCodes.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"

#include <SDL.h>

namespace pl {
namespace {

// One notch of a wheel, in the units the game reads.
constexpr int32_t kWheelNotch = 120;

// The joystick's axes run 0 to 10000 for the game.
int32_t AxisValue(SDL_Joystick* joystick, int axis)
{
    // An axis the device lacks reads as centred, not as 0, which would be full deflection to one
    // side.
    if (axis >= SDL_JoystickNumAxes(joystick))
        return 5000;
    const int v = SDL_JoystickGetAxis(joystick, axis);
    // Shifts SDL's -32768..32767 to 0..65535 before scaling: -32768 gives 0, 0 gives 5000 and
    // 32767 gives 10000.
    return int32_t((int64_t(v) + 32768) * 10000 / 65535);
}

// Hundredths of a degree, clockwise from up. All bits set means centred, and impossible
// combinations such as up with down fall there too.
uint32_t HatAngle(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
    }
}

// Typed text comes as UTF-8; the game's texts are 8-bit, so characters up
// to 255 are passed on and others dropped.
void AddText(InputBuffer* target, const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p++;
        int more = 0;
        if (c >= 0xF0)
            c &= 0x07, more = 3;
        else if (c >= 0xE0)
            c &= 0x0F, more = 2;
        else if (c >= 0xC0)
            c &= 0x1F, more = 1;
        else if (c >= 0x80)
            continue; // a stray continuation byte
        // Stops at the first byte that is no continuation byte, the closing zero included, so a
        // cut-off sequence never reads past the text and the next character is decoded afresh.
        for (; more > 0 && (*p & 0xC0) == 0x80; --more)
            c = (c << 6) | (*p++ & 0x3F);
        // A count left over means a broken sequence, which is dropped. The bytes C3 A9 give 3 * 64
        // + 0x29 = 233 and pass; E2 82 AC gives 0x20AC and does not.
        if (more == 0 && c < 256)
            target->Character(c);
    }
}

int32_t PadAxis(SDL_GameController* pad, SDL_GameControllerAxis axis)
{
    // SDL2 reports triggers as 0 to 32767, so a released trigger reads 5000 and a fully pulled one
    // 10000.
    const int v = SDL_GameControllerGetAxis(pad, axis);
    return int32_t((int64_t(v) + 32768) * 10000 / 65535);
}

// The standard layout of a gamepad as the joystick state the game reads.
void PollGamepad(SDL_GameController* pad, JoystickState& s)
{
    s.x = PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    s.y = PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    s.z = PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY);
    s.rx = PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    s.ry = PadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    s.rz = PadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    s.slider[0] = s.slider[1] = 5000;
    const bool up = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0;
    const bool down = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0;
    const bool left = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
    const bool right = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
    // SDL's diagonal hat values are the two directions combined bitwise, so the d-pad can share
    // HatAngle: up and right together give 4500.
    Uint8 hat = SDL_HAT_CENTERED;
    hat |= up ? SDL_HAT_UP : 0;
    hat |= down ? SDL_HAT_DOWN : 0;
    hat |= left ? SDL_HAT_LEFT : 0;
    hat |= right ? SDL_HAT_RIGHT : 0;
    s.pov[0] = HatAngle(hat);
    s.pov[1] = s.pov[2] = s.pov[3] = 0xFFFFFFFFu;
    for (int b = 0; b < 32; ++b)
        s.buttons[b] = (b < SDL_CONTROLLER_BUTTON_MAX &&
                        SDL_GameControllerGetButton(pad, SDL_GameControllerButton(b)))
                           ? uint8_t(kPressed)
                           : 0;
}

} // namespace

uint32_t InputTime() { return TimeMs(); }

SdlInput::SdlInput(InputBuffer* target) : m_target(target) {}

SdlInput::~SdlInput() { CloseJoystick(); }

void SdlInput::EventHandler(const void* sdlEvent, void* user)
{
    if (user)
        static_cast<SdlInput*>(user)->HandleEvent(sdlEvent);
}

void SdlInput::HandleEvent(const void* sdlEvent)
{
    if (!sdlEvent || !m_target)
        return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    // Taken when the event is handled, not from SDL's own stamp, so all items share the InputTime
    // clock and both halves of one mouse move carry the same time.
    const uint32_t now = InputTime();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat)
            break;
        m_target->Key(KeyCodeFromSdl(e.key.keysym.scancode), e.type == SDL_KEYDOWN, now);
        break;
    case SDL_TEXTINPUT:
        AddText(m_target, e.text.text);
        break;
    case SDL_MOUSEMOTION:
        m_target->MouseMove(kMouseX, e.motion.xrel, now);
        m_target->MouseMove(kMouseY, e.motion.yrel, now);
        m_target->Pointer(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL numbers the middle button before the right one; here right is 1 and middle 2, so the
        // values need mapping.
        int button = -1;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: button = 0; break;
        case SDL_BUTTON_RIGHT: button = 1; break;
        case SDL_BUTTON_MIDDLE: button = 2; break;
        case SDL_BUTTON_X1: button = 3; break;
        default: break;
        }
        // The button's own place, not the one of the last move.
        m_target->Pointer(e.button.x, e.button.y);
        m_target->MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, now);
        break;
    }
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports reversed signs, which are turned back first. Two notches then
        // make 240 units.
        int32_t y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        m_target->MouseMove(kMouseWheel, y * kWheelNotch, now);
        break;
    }
    case SDL_JOYDEVICEREMOVED:
        // For a removal, SDL gives the instance id rather than the device index, so unplugging
        // some other joystick leaves this one open.
        if (m_joystick && e.jdevice.which == SDL_JoystickInstanceID(static_cast<SDL_Joystick*>(m_joystick)))
            CloseJoystick();
        break;
    default:
        break;
    }
}

bool SdlInput::OpenJoystick()
{
    // Also shuts the joystick subsystem down, so every call starts it again and looks at the
    // devices attached now.
    CloseJoystick();
    if (!m_joystickSystem) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
            Log("Input: no joystick support (%s)", SDL_GetError());
            return false;
        }
        m_joystickSystem = true;
    }
    SDL_Joystick* chosen = nullptr;
    int chosenIndex = -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        SDL_Joystick* j = SDL_JoystickOpen(i);
        if (!j)
            continue;
        // At most one earlier candidate is held open, and it is let go as soon as a later device
        // opens.
        if (chosen)
            SDL_JoystickClose(chosen);
        chosen = j;
        chosenIndex = i;
        if (SDL_JoystickIsHaptic(j) == SDL_TRUE)
            break;
    }
    // The subsystem stays up here; the next CloseJoystick releases it.
    if (!chosen)
        return false;
    m_joystick = chosen;
    if (SDL_IsGameController(chosenIndex) == SDL_TRUE && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        m_gamepad = SDL_GameControllerOpen(chosenIndex);
        // Balances the start above, because CloseJoystick stops this subsystem only when m_gamepad
        // is set. The device is then read as a plain joystick.
        if (!m_gamepad)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    m_haptic = Haptic::OpenFromJoystick(chosen);
    if (m_target) {
        m_target->SetJoystick(true, m_haptic != nullptr);
        const int axes = m_gamepad ? 6 : SDL_JoystickNumAxes(chosen);
        // One bit per axis, in the order PollJoystick reads them: two axes give 3, a gamepad's six
        // give 0x3F. Sliders are left out for a gamepad, since PollGamepad only centres them.
        m_target->SetJoystickAxes(axes >= 8 ? InputBuffer::kAllAxes : axes <= 0 ? 0u : (1u << axes) - 1u);
    }
    return true;
}

void SdlInput::CloseJoystick()
{
    // Released in reverse order of opening: the haptic device and the gamepad are built on the
    // joystick, and the joystick on its subsystem. Each step has its own guard, so repeated calls
    // do nothing.
    delete m_haptic;
    m_haptic = nullptr;
    if (m_gamepad) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(m_gamepad));
        m_gamepad = nullptr;
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    if (m_joystick) {
        SDL_JoystickClose(static_cast<SDL_Joystick*>(m_joystick));
        m_joystick = nullptr;
        if (m_target)
            m_target->SetJoystick(false, false);
    }
    if (m_joystickSystem) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        m_joystickSystem = false;
    }
}

bool SdlInput::PollJoystick()
{
    if (!m_joystick || !m_target)
        return false;
    auto* j = static_cast<SDL_Joystick*>(m_joystick);
    // Refreshes SDL's readings for both paths below; without it they would depend on when events
    // were last pumped.
    SDL_JoystickUpdate();
    JoystickState& s = m_target->Joystick();
    if (m_gamepad) {
        PollGamepad(static_cast<SDL_GameController*>(m_gamepad), s);
        return true;
    }
    s.x = AxisValue(j, 0);
    s.y = AxisValue(j, 1);
    s.z = AxisValue(j, 2);
    s.rx = AxisValue(j, 3);
    s.ry = AxisValue(j, 4);
    s.rz = AxisValue(j, 5);
    s.slider[0] = AxisValue(j, 6);
    s.slider[1] = AxisValue(j, 7);
    const int hats = SDL_JoystickNumHats(j);
    // Hats and buttons the device lacks are written as centred and released, so nothing stays
    // behind from a device used before.
    for (int h = 0; h < 4; ++h)
        s.pov[h] = h < hats ? HatAngle(SDL_JoystickGetHat(j, h)) : 0xFFFFFFFFu;
    const int buttons = SDL_JoystickNumButtons(j);
    for (int b = 0; b < 32; ++b)
        s.buttons[b] = (b < buttons && SDL_JoystickGetButton(j, b)) ? uint8_t(kPressed) : 0;
    return true;
}

} // namespace pl
