#pragma once
#include <cstdint>
#include <string>

// The scripted backend of the game's input, for tests and unattended runs:
// lines of text that stand for what a player does, added to an InputBuffer
// with time stamps from the script's own clock (starting at 0).
//
//   key <key> down|up        a key, by name ("A", "Enter", "Pad7") or code
//   press <key>              down, then up
//   text <characters>        typed characters (the rest of the line)
//   move <dx> <dy>           the mouse, in mouse units
//   pointer <x> <y>          the system pointer at a pixel of the window
//   button <n> down|up       mouse button 0 to 3
//   click <n>                down, then up
//   wheel <steps>            wheel notches (120 units each)
//   joystick attach|detach   plugs one in; attach may name forcefeedback and
//                            the axes it has (x y z rx ry rz slider0 slider1;
//                            all eight when none is named)
//   axis <name> <value>      x, y, z, rx, ry, rz, slider0, slider1: 0..10000
//   joybutton <n> down|up    joystick button 0 to 31
//   wait <ms>                moves the script's clock on
//
// Blank lines and lines starting with '#' are skipped.
namespace pl {

class InputBuffer;

class InputScript {
public:
    explicit InputScript(InputBuffer* target) : m_target(target) {}

    // One line. A bad line adds nothing and returns false with the reason.
    bool RunLine(const char* line, std::string* error = nullptr);
    // Lines separated by '\n' or ';'; stops at the first bad one, whose
    // number is named in the reason.
    bool Run(const char* text, std::string* error = nullptr);

    uint32_t Now() const { return m_now; }

private:
    InputBuffer* m_target;
    uint32_t m_now = 0;
};

} // namespace pl
