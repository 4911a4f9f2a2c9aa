#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

// What the keyboard, mouse and joystick devices hand the game, in the form
// the game's input layer reads: buffered items per device (offset, data,
// time stamp in milliseconds), the typed characters, and the polled state
// of one joystick. The SDL2 backend (SdlInput) and the scripted backend for
// tests (InputScript) both fill a buffer; the game drains it.
namespace pl {

struct InputItem {
    uint32_t offset = 0; // keyboard: the key code; mouse: the item offsets below
    uint32_t data = 0;   // keys and buttons: 0x80 pressed, 0 released; moves: the signed step
    uint32_t time = 0;   // milliseconds
    // Buttons: where the system's pointer stood in the window when the
    // button went down or up (pointed), as Pointer reported it. Several
    // presses and moves may wait for one frame, which sees only the
    // latest pointer.
    bool pointed = false;
    int32_t x = 0, y = 0;
};

// Mouse item offsets: the X, Y and wheel axes, then buttons 0 to 3.
constexpr uint32_t kMouseX = 0;
constexpr uint32_t kMouseY = 4;
constexpr uint32_t kMouseWheel = 8;
constexpr uint32_t kMouseButton0 = 12;
constexpr int kMouseButtons = 4;
constexpr uint32_t kPressed = 0x80;

// One joystick's state: axes 0 (one end) to 10000 (the other, 5000 at
// rest), the two sliders, four point-of-view hats (hundredths of a degree
// clockwise from forward, 0xFFFFFFFF centred) and 32 buttons (bit 7 set
// while held). 80 bytes, as the game reads it.
struct JoystickState {
    int32_t x = 5000, y = 5000, z = 5000;
    int32_t rx = 5000, ry = 5000, rz = 5000;
    int32_t slider[2] = {5000, 5000};
    uint32_t pov[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint8_t buttons[32] = {};
};
static_assert(sizeof(JoystickState) == 80, "the joystick state is 80 bytes");

class InputBuffer {
public:
    static constexpr size_t kKeyboardItems = 256;
    static constexpr size_t kMouseItems = 4096;
    static constexpr size_t kCharacters = 256;

    InputBuffer() = default;
    InputBuffer(const InputBuffer&) = delete;
    InputBuffer& operator=(const InputBuffer&) = delete;

    // Adding to a full buffer loses the new item (the ones waiting stay)
    // and marks the buffer as overflowed until its next read.
    void Key(uint8_t code, bool down, uint32_t time);
    // axis: kMouseX, kMouseY or kMouseWheel.
    void MouseMove(uint32_t axis, int32_t step, uint32_t time);
    // The item carries the pointer last reported, when one was.
    void MouseButton(int button, bool down, uint32_t time);
    // A typed character. A system hands a key's press before the text the
    // press types, so the character is taken as typed by the key pressed
    // last while that key is still down (none: 0).
    void Character(uint32_t character);
    // Where the system's pointer stands in a window, in the window's
    // pixels: the latest position wins. A windowed game's cursor follows
    // it instead of the relative moves.
    void Pointer(int32_t x, int32_t y);
    // The position reported since the last call; false when none was.
    bool TakePointer(int32_t* x, int32_t* y);
    // Whether a pointer position was ever reported.
    bool HasPointer() const { return m_hasPointer; }

    // The oldest waiting item, taken out; false when none waits. overflowed
    // (optional) tells whether items were lost since the previous read.
    bool NextKey(InputItem* out, bool* overflowed = nullptr);
    bool NextMouse(InputItem* out, bool* overflowed = nullptr);
    // key (optional): the key code that typed the character, 0 when none.
    bool NextCharacter(uint32_t* out, uint8_t* key = nullptr);
    size_t PendingKeys() const { return m_keys.size(); }
    size_t PendingMouse() const { return m_mouse.size(); }

    // Whether a key is down after the items added so far.
    bool IsKeyDown(uint8_t code) const { return m_down[code]; }

    // The joystick: attached or not, and its current state.
    void SetJoystick(bool attached, bool forceFeedback);
    bool HasJoystick() const { return m_joystick; }
    // Which of the state's axes the joystick has: bit n for axis n in the
    // order x, y, z, rx, ry, rz, slider 0, slider 1 (all eight unless told
    // otherwise).
    static constexpr uint32_t kAllAxes = 0xFF;
    static uint32_t AxisBit(int n) { return 1u << n; }
    void SetJoystickAxes(uint32_t mask) { m_joyAxes = mask & kAllAxes; }
    uint32_t JoystickAxes() const { return m_joystick ? m_joyAxes : 0; }
    bool HasForceFeedback() const { return m_joystick && m_forceFeedback; }
    JoystickState& Joystick() { return m_joyState; }
    const JoystickState& Joystick() const { return m_joyState; }

    // Drops every waiting item and character, releases every key.
    void Clear();

private:
    std::deque<InputItem> m_keys;
    std::deque<InputItem> m_mouse;
    struct Typed {
        uint32_t character;
        uint8_t key;
    };
    std::deque<Typed> m_chars;
    uint8_t m_typingKey = 0;
    bool m_keysLost = false;
    bool m_mouseLost = false;
    bool m_down[256] = {};
    int32_t m_pointerX = 0, m_pointerY = 0;
    bool m_pointerMoved = false;
    bool m_hasPointer = false;
    bool m_joystick = false;
    bool m_forceFeedback = false;
    uint32_t m_joyAxes = kAllAxes;
    JoystickState m_joyState;
};

} // namespace pl
