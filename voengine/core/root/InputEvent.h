#pragma once
#include <cstdint>

// One input event as the game program hands it to NfMain::Input and the
// framework hands it down the window tree.
enum INPUTKIND : uint32_t {
    INPUT_KEY_DOWN = 1,
    INPUT_KEY_REPEAT = 2, // made by NfMain for a held key
    INPUT_KEY_UP = 3,
    INPUT_CHAR = 4,
    INPUT_MOUSE_DOWN = 5,
    INPUT_MOUSE_UP = 6,
    INPUT_MOUSE_X = 7,
    INPUT_MOUSE_Y = 8,
    INPUT_WHEEL = 9,
    INPUT_JOY_DOWN = 10,
    INPUT_JOY_UP = 11,
    INPUT_JOY_X = 12,
    INPUT_JOY_RX = 13,
    INPUT_JOY_Y = 14,
    INPUT_JOY_RY = 15,
    INPUT_THROTTLE = 16,
    INPUT_JOY_RZ = 17,
};

struct InputEvent {
    uint32_t time = 0; // milliseconds, as the game program stamps it
    uint32_t kind = 0; // INPUTKIND
    // A key code, a character, a button number (mouse: 0 left, any other
    // right), or a signed movement or axis value.
    int32_t code = 0;
    // Mouse buttons of a windowed game: the pointer in the window's pixels
    // when the button went down or up (pointed false: not known).
    bool pointed = false;
    int32_t x = 0, y = 0;
};
