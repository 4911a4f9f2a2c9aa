#pragma once
#include <cstdint>

// The SDL2 backend of the game's input: keyboard, mouse and typed text from
// the window's events (hand every event the window's pump takes to
// HandleEvent), and one joystick polled through SDL2. Everything lands in
// an InputBuffer.
namespace pl {

class Haptic;
class InputBuffer;

class SdlInput {
public:
    explicit SdlInput(InputBuffer* target);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // One SDL event (an SDL_Event*). Key repeats of the system are dropped:
    // the framework repeats held keys itself.
    void HandleEvent(const void* sdlEvent);
    // Fits Window::SetEventHandler with this object as the user pointer.
    static void EventHandler(const void* sdlEvent, void* user);

    // Opens a joystick: the first attached one with force feedback, else
    // the last attached one that opens. False when there is none. A gamepad
    // reads as a joystick through its standard layout: the left stick is X
    // and Y, the right stick's Y the throttle (Z) and its X the X rotation,
    // the triggers the Y and Z rotations, the d-pad the first hat, and the
    // buttons in the order A, B, X, Y, Back, Guide, Start, the stick
    // presses, the shoulders, then the d-pad.
    bool OpenJoystick();
    void CloseJoystick();
    bool HasJoystick() const { return m_joystick != nullptr; }
    // Reads the joystick's axes, hats and buttons into the buffer's state;
    // false without a joystick.
    bool PollJoystick();
    // The joystick's force feedback; null when it has none.
    Haptic* GetHaptic() const { return m_haptic; }

private:
    InputBuffer* m_target;
    void* m_joystick = nullptr; // SDL_Joystick*
    void* m_gamepad = nullptr;  // SDL_GameController* over m_joystick, when it is one
    Haptic* m_haptic = nullptr;
    bool m_joystickSystem = false;
};

// Time stamps of the items: milliseconds of the platform clock.
uint32_t InputTime();

} // namespace pl
