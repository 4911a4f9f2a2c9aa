// The one table between SDL2's keys and the game's key codes.
#include "platform/input/KeyCodes.h"
#include "platform/sys/NoCase.h"

#include <SDL.h>

namespace pl {
namespace {

// One row ties an SDL2 scan code to a key code and a name. A null name marks an extra scan code
// for a key that is already named in another row: it works for incoming SDL2 keys, but both name
// lookups pass over it.
struct KeyEntry {
    SDL_Scancode sdl;
    uint8_t code;
    const char* name;
};

// Order counts, because the lookups below scan from the top and take the first match. Backslash is
// the one code with two rows, and its named row must stay first, or code 0x2B would turn back into
// the NONUSHASH scan code. A new row needs a scan code that is not listed yet and a name that
// differs from the others by more than case, since a later duplicate would never be found. Code 0
// must stay out of the table, as the lookups use it for no key.
const KeyEntry kKeys[] = {
    {SDL_SCANCODE_ESCAPE, key::Escape, "Escape"},
    {SDL_SCANCODE_1, 0x02, "1"},
    {SDL_SCANCODE_2, 0x03, "2"},
    {SDL_SCANCODE_3, 0x04, "3"},
    {SDL_SCANCODE_4, 0x05, "4"},
    {SDL_SCANCODE_5, 0x06, "5"},
    {SDL_SCANCODE_6, 0x07, "6"},
    {SDL_SCANCODE_7, 0x08, "7"},
    {SDL_SCANCODE_8, 0x09, "8"},
    {SDL_SCANCODE_9, 0x0A, "9"},
    {SDL_SCANCODE_0, key::Digit0, "0"},
    {SDL_SCANCODE_MINUS, key::Minus, "Minus"},
    {SDL_SCANCODE_EQUALS, key::Equals, "Equals"},
    {SDL_SCANCODE_BACKSPACE, key::Backspace, "Backspace"},
    {SDL_SCANCODE_TAB, key::Tab, "Tab"},
    {SDL_SCANCODE_Q, key::Q, "Q"},
    {SDL_SCANCODE_W, key::W, "W"},
    {SDL_SCANCODE_E, key::E, "E"},
    {SDL_SCANCODE_R, key::R, "R"},
    {SDL_SCANCODE_T, key::T, "T"},
    {SDL_SCANCODE_Y, key::Y, "Y"},
    {SDL_SCANCODE_U, key::U, "U"},
    {SDL_SCANCODE_I, key::I, "I"},
    {SDL_SCANCODE_O, key::O, "O"},
    {SDL_SCANCODE_P, key::P, "P"},
    {SDL_SCANCODE_LEFTBRACKET, key::LeftBracket, "LeftBracket"},
    {SDL_SCANCODE_RIGHTBRACKET, key::RightBracket, "RightBracket"},
    {SDL_SCANCODE_RETURN, key::Enter, "Enter"},
    {SDL_SCANCODE_LCTRL, key::LeftControl, "LeftControl"},
    {SDL_SCANCODE_A, key::A, "A"},
    {SDL_SCANCODE_S, key::S, "S"},
    {SDL_SCANCODE_D, key::D, "D"},
    {SDL_SCANCODE_F, key::F, "F"},
    {SDL_SCANCODE_G, key::G, "G"},
    {SDL_SCANCODE_H, key::H, "H"},
    {SDL_SCANCODE_J, key::J, "J"},
    {SDL_SCANCODE_K, key::K, "K"},
    {SDL_SCANCODE_L, key::L, "L"},
    {SDL_SCANCODE_SEMICOLON, key::Semicolon, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, key::Apostrophe, "Apostrophe"},
    {SDL_SCANCODE_GRAVE, key::Grave, "Grave"},
    {SDL_SCANCODE_LSHIFT, key::LeftShift, "LeftShift"},
    {SDL_SCANCODE_BACKSLASH, key::Backslash, "Backslash"},
    // The key left of Enter on some layouts reports itself as this one.
    {SDL_SCANCODE_NONUSHASH, key::Backslash, nullptr},
    {SDL_SCANCODE_Z, key::Z, "Z"},
    {SDL_SCANCODE_X, key::X, "X"},
    {SDL_SCANCODE_C, key::C, "C"},
    {SDL_SCANCODE_V, key::V, "V"},
    {SDL_SCANCODE_B, key::B, "B"},
    {SDL_SCANCODE_N, key::N, "N"},
    {SDL_SCANCODE_M, key::M, "M"},
    {SDL_SCANCODE_COMMA, key::Comma, "Comma"},
    {SDL_SCANCODE_PERIOD, key::Period, "Period"},
    {SDL_SCANCODE_SLASH, key::Slash, "Slash"},
    {SDL_SCANCODE_RSHIFT, key::RightShift, "RightShift"},
    {SDL_SCANCODE_KP_MULTIPLY, key::PadMultiply, "PadMultiply"},
    {SDL_SCANCODE_LALT, key::LeftAlt, "LeftAlt"},
    {SDL_SCANCODE_SPACE, key::Space, "Space"},
    {SDL_SCANCODE_CAPSLOCK, key::CapsLock, "CapsLock"},
    {SDL_SCANCODE_F1, 0x3B, "F1"},
    {SDL_SCANCODE_F2, 0x3C, "F2"},
    {SDL_SCANCODE_F3, 0x3D, "F3"},
    {SDL_SCANCODE_F4, 0x3E, "F4"},
    {SDL_SCANCODE_F5, 0x3F, "F5"},
    {SDL_SCANCODE_F6, 0x40, "F6"},
    {SDL_SCANCODE_F7, 0x41, "F7"},
    {SDL_SCANCODE_F8, 0x42, "F8"},
    {SDL_SCANCODE_F9, 0x43, "F9"},
    {SDL_SCANCODE_F10, key::F10, "F10"},
    {SDL_SCANCODE_NUMLOCKCLEAR, key::NumLock, "NumLock"},
    {SDL_SCANCODE_SCROLLLOCK, key::ScrollLock, "ScrollLock"},
    {SDL_SCANCODE_KP_7, key::Pad7, "Pad7"},
    {SDL_SCANCODE_KP_8, key::Pad8, "Pad8"},
    {SDL_SCANCODE_KP_9, key::Pad9, "Pad9"},
    {SDL_SCANCODE_KP_MINUS, key::PadMinus, "PadMinus"},
    {SDL_SCANCODE_KP_4, key::Pad4, "Pad4"},
    {SDL_SCANCODE_KP_5, key::Pad5, "Pad5"},
    {SDL_SCANCODE_KP_6, key::Pad6, "Pad6"},
    {SDL_SCANCODE_KP_PLUS, key::PadPlus, "PadPlus"},
    {SDL_SCANCODE_KP_1, key::Pad1, "Pad1"},
    {SDL_SCANCODE_KP_2, key::Pad2, "Pad2"},
    {SDL_SCANCODE_KP_3, key::Pad3, "Pad3"},
    {SDL_SCANCODE_KP_0, key::Pad0, "Pad0"},
    {SDL_SCANCODE_KP_PERIOD, key::PadPeriod, "PadPeriod"},
    {SDL_SCANCODE_NONUSBACKSLASH, key::Oem102, "Oem102"},
    {SDL_SCANCODE_F11, key::F11, "F11"},
    {SDL_SCANCODE_F12, key::F12, "F12"},
    {SDL_SCANCODE_F13, key::F13, "F13"},
    {SDL_SCANCODE_F14, key::F14, "F14"},
    {SDL_SCANCODE_F15, key::F15, "F15"},
    {SDL_SCANCODE_KP_EQUALS, key::PadEquals, "PadEquals"},
    {SDL_SCANCODE_KP_ENTER, key::PadEnter, "PadEnter"},
    {SDL_SCANCODE_RCTRL, key::RightControl, "RightControl"},
    {SDL_SCANCODE_MUTE, key::Mute, "Mute"},
    {SDL_SCANCODE_VOLUMEDOWN, key::VolumeDown, "VolumeDown"},
    {SDL_SCANCODE_VOLUMEUP, key::VolumeUp, "VolumeUp"},
    {SDL_SCANCODE_KP_DIVIDE, key::PadDivide, "PadDivide"},
    {SDL_SCANCODE_PRINTSCREEN, key::PrintScreen, "PrintScreen"},
    {SDL_SCANCODE_RALT, key::RightAlt, "RightAlt"},
    {SDL_SCANCODE_PAUSE, key::Pause, "Pause"},
    {SDL_SCANCODE_HOME, key::Home, "Home"},
    {SDL_SCANCODE_UP, key::Up, "Up"},
    {SDL_SCANCODE_PAGEUP, key::PageUp, "PageUp"},
    {SDL_SCANCODE_LEFT, key::Left, "Left"},
    {SDL_SCANCODE_RIGHT, key::Right, "Right"},
    {SDL_SCANCODE_END, key::End, "End"},
    {SDL_SCANCODE_DOWN, key::Down, "Down"},
    {SDL_SCANCODE_PAGEDOWN, key::PageDown, "PageDown"},
    {SDL_SCANCODE_INSERT, key::Insert, "Insert"},
    {SDL_SCANCODE_DELETE, key::Delete, "Delete"},
    {SDL_SCANCODE_LGUI, key::LeftWindows, "LeftWindows"},
    {SDL_SCANCODE_RGUI, key::RightWindows, "RightWindows"},
    {SDL_SCANCODE_APPLICATION, key::Menu, "Menu"},
};

} // namespace

// Takes an int, so an unlisted or out-of-range value simply matches no row. Both backslash scan
// codes give 0x2B here, so two physical keys can report the same code.
uint8_t KeyCodeFromSdl(int sdlScancode)
{
    for (const KeyEntry& k : kKeys)
        if (int(k.sdl) == sdlScancode)
            return k.code;
    // Callers must expect 0 for real keys too: a key missing from the table still produces events,
    // and SdlInput passes its 0 on to the buffer.
    return 0;
}

// Not an exact inverse of KeyCodeFromSdl: NONUSHASH becomes 0x2B there, and 0x2B becomes
// SDL_SCANCODE_BACKSLASH here. Going from key code to scan code and back does return the same code
// for every listed key.
int SdlFromKeyCode(uint8_t code)
{
    if (code == 0)
        return SDL_SCANCODE_UNKNOWN;
    for (const KeyEntry& k : kKeys)
        if (k.code == code)
            return int(k.sdl);
    return SDL_SCANCODE_UNKNOWN;
}

// The text belongs to the table and lives as long as the program, so callers can keep the pointer
// and must not free it.
const char* KeyName(uint8_t code)
{
    if (code == 0)
        return nullptr;
    // Testing the name as well as the code lets the search go on past a nameless row, so the
    // result does not depend on whether such a row stands before or after the named one.
    for (const KeyEntry& k : kKeys)
        if (k.code == code && k.name)
            return k.name;
    return nullptr;
}

// Reads names only, not numbers. The digit keys are named by their digit, so "1" gives 0x02 and
// "0" gives 0x0B; a caller that also accepts numeric codes has to settle which reading of "1"
// comes first.
uint8_t KeyCodeByName(const char* name)
{
    if (!name)
        return 0;
    // The null test must come before the comparison, because the NONUSHASH row has no text to
    // compare. An empty or unknown name matches nothing and falls through to 0.
    for (const KeyEntry& k : kKeys)
        if (k.name && EqualNoCase(k.name, name))
            return k.code;
    return 0;
}

} // namespace pl
