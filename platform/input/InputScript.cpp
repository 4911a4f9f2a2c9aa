/*
 * Plays a text script into an InputBuffer as if a person were at the devices. Run cuts the text
 * into commands and hands them one by one to RunLine, which splits a command into words, checks
 * them and calls the target. Events are stamped with m_now, a script clock that moves only on
 * "wait", so commands between two waits share one time stamp. The first bad command stops the run
 * with a message, and what the earlier commands did stays in the target.
 */
#include "platform/input/InputScript.h"

#include "platform/input/InputBuffer.h"
#include "platform/input/KeyCodes.h"
#include "platform/sys/NoCase.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace pl {
namespace {

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

// A whole decimal number within [low, high].
bool Number(const std::string& text, long low, long high, long* out)
{
    // strtol turns an empty string into 0 with the end pointer on the terminator, which the check
    // below would accept as a number.
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // errno catches values too large for a long, and a character left at end rejects input such as
    // "12a".
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    *out = v;
    return true;
}

bool UpDown(const std::string& word, bool* down)
{
    if (EqualNoCase(word.c_str(), "down"))
        *down = true;
    else if (EqualNoCase(word.c_str(), "up"))
        *down = false;
    else
        return false;
    return true;
}

uint8_t KeyOf(const std::string& word)
{
    // A number is tried before a name, so "30" means key code 30. Zero is outside the range
    // because callers take a result of 0 as an unknown key.
    long code = 0;
    if (Number(word, 1, 255, &code))
        return uint8_t(code);
    return KeyCodeByName(word.c_str());
}

// The axes by name, in the order of the joystick's axis mask.
const char* const kAxisNames[] = {"x", "y", "z", "rx", "ry", "rz", "slider0", "slider1"};

int AxisIndex(const std::string& name)
{
    for (int i = 0; i < 8; ++i)
        if (EqualNoCase(kAxisNames[i], name.c_str()))
            return i;
    return -1;
}

// Returns a pointer into the given state, so the caller's write changes the joystick directly;
// null means an unknown name. The names must match kAxisNames, or an axis could be attached but
// never moved.
int32_t* AxisOf(JoystickState& s, const std::string& name)
{
    const struct {
        const char* name;
        int32_t JoystickState::*field;
    } axes[] = {{"x", &JoystickState::x},   {"y", &JoystickState::y},   {"z", &JoystickState::z},
                {"rx", &JoystickState::rx}, {"ry", &JoystickState::ry}, {"rz", &JoystickState::rz}};
    for (const auto& a : axes)
        if (EqualNoCase(a.name, name.c_str()))
            return &(s.*a.field);
    if (EqualNoCase(name.c_str(), "slider0"))
        return &s.slider[0];
    if (EqualNoCase(name.c_str(), "slider1"))
        return &s.slider[1];
    return nullptr;
}

} // namespace

bool InputScript::RunLine(const char* line, std::string* error)
{
    if (!line)
        return true;
    std::string text = line;
    // The carriage return of a CRLF script is removed here, since Run cuts only at the newline.
    // Trailing blanks go as well, so "text" cannot type them at the end of a command.
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] == '#')
        return true;
    text.erase(0, first);
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    const std::string& verb = words[0];
    // The argument count must match exactly: "key a" matches no branch and ends in the error on
    // the last line of this method.
    auto is = [&](const char* name, size_t args) {
        return EqualNoCase(verb.c_str(), name) && words.size() == args + 1;
    };
    bool down = false;
    long n = 0, m = 0;

    // Handled apart from the split words so that blanks inside the text survive. Only the one
    // blank after the verb is skipped: "text", two spaces and "hi" types a space, then "hi".
    if (EqualNoCase(verb.c_str(), "text")) {
        const size_t start = text.find_first_of(" \t");
        if (start == std::string::npos)
            return Fail(error, "text: nothing to type");
        // Characters go out one byte at a time. They are tied to a key only while it is held, as
        // in "key a down;text a;key a up"; after "press a" the key is already up and the character
        // gets key 0.
        for (size_t i = start + 1; i < text.size(); ++i)
            m_target->Character(static_cast<unsigned char>(text[i]));
        return true;
    }
    if (is("key", 2)) {
        const uint8_t code = KeyOf(words[1]);
        if (!code)
            return Fail(error, "key: unknown key \"" + words[1] + "\"");
        if (!UpDown(words[2], &down))
            return Fail(error, "key: \"" + words[2] + "\" is neither down nor up");
        m_target->Key(code, down, m_now);
        return true;
    }
    if (is("press", 1)) {
        const uint8_t code = KeyOf(words[1]);
        if (!code)
            return Fail(error, "press: unknown key \"" + words[1] + "\"");
        m_target->Key(code, true, m_now);
        m_target->Key(code, false, m_now);
        return true;
    }
    if (is("move", 2)) {
        if (!Number(words[1], -100000, 100000, &n) || !Number(words[2], -100000, 100000, &m))
            return Fail(error, "move: the steps must be whole numbers");
        // MouseMove ignores a step of 0, so "move 0 5" adds a single item, for the Y axis.
        m_target->MouseMove(kMouseX, int32_t(n), m_now);
        m_target->MouseMove(kMouseY, int32_t(m), m_now);
        return true;
    }
    if (is("pointer", 2)) {
        if (!Number(words[1], 0, 100000, &n) || !Number(words[2], 0, 100000, &m))
            return Fail(error, "pointer: the position must be whole numbers of 0 or more");
        m_target->Pointer(int32_t(n), int32_t(m));
        return true;
    }
    if (is("button", 2) || is("click", 1)) {
        if (!Number(words[1], 0, kMouseButtons - 1, &n))
            return Fail(error, verb + ": button \"" + words[1] + "\" is not 0 to 3");
        // Three words can only be "button" with its state; two words are "click", which sends the
        // press and the release with the same time.
        if (words.size() == 3) {
            if (!UpDown(words[2], &down))
                return Fail(error, "button: \"" + words[2] + "\" is neither down nor up");
            m_target->MouseButton(int(n), down, m_now);
        } else {
            m_target->MouseButton(int(n), true, m_now);
            m_target->MouseButton(int(n), false, m_now);
        }
        return true;
    }
    if (is("wheel", 1)) {
        if (!Number(words[1], -1000, 1000, &n))
            return Fail(error, "wheel: the notches must be a whole number");
        // One notch is 120 units, the Windows wheel step, so "wheel -2" sends -240.
        m_target->MouseMove(kMouseWheel, int32_t(n * 120), m_now);
        return true;
    }
    if (EqualNoCase(verb.c_str(), "joystick") && words.size() >= 2) {
        if (EqualNoCase(words[1].c_str(), "detach") && words.size() == 2) {
            m_target->SetJoystick(false, false);
            return true;
        }
        if (EqualNoCase(words[1].c_str(), "attach")) {
            // Then "forcefeedback" and the axes it has (all when none is named).
            bool feedback = false;
            // Bits gather in kAxisNames order: "joystick attach x rz" sets bits 0 and 5, giving
            // 0x21.
            uint32_t axes = 0;
            for (size_t w = 2; w < words.size(); ++w) {
                const int axis = AxisIndex(words[w]);
                if (EqualNoCase(words[w].c_str(), "forcefeedback"))
                    feedback = true;
                else if (axis >= 0)
                    axes |= InputBuffer::AxisBit(axis);
                else
                    return Fail(error, "joystick: \"" + words[w] + "\" is neither forcefeedback nor an axis");
            }
            // Reached only once every word has been accepted, so a bad word leaves the previous
            // joystick as it was. SetJoystick resets the axis mask and centres the state, so the
            // mask must be set after it.
            m_target->SetJoystick(true, feedback);
            m_target->SetJoystickAxes(axes ? axes : InputBuffer::kAllAxes);
            return true;
        }
        return Fail(error, "joystick: attach or detach");
    }
    if (is("axis", 2)) {
        if (!m_target->HasJoystick())
            return Fail(error, "axis: no joystick attached");
        // Any known axis can be set here, even one left out of the mask at attach, since the mask
        // is not consulted.
        int32_t* axis = AxisOf(m_target->Joystick(), words[1]);
        if (!axis)
            return Fail(error, "axis: unknown axis \"" + words[1] + "\"");
        if (!Number(words[2], 0, 10000, &n))
            return Fail(error, "axis: the value must be 0 to 10000");
        *axis = int32_t(n);
        return true;
    }
    if (is("joybutton", 2)) {
        if (!m_target->HasJoystick())
            return Fail(error, "joybutton: no joystick attached");
        if (!Number(words[1], 0, 31, &n))
            return Fail(error, "joybutton: button \"" + words[1] + "\" is not 0 to 31");
        if (!UpDown(words[2], &down))
            return Fail(error, "joybutton: \"" + words[2] + "\" is neither down nor up");
        // kPressed is 0x80, the bit 7 that JoystickState uses for a held button.
        m_target->Joystick().buttons[n] = down ? uint8_t(kPressed) : 0;
        return true;
    }
    if (is("wait", 1)) {
        if (!Number(words[1], 0, INT_MAX, &n))
            return Fail(error, "wait: the time must be a whole number of milliseconds");
        m_now += uint32_t(n);
        return true;
    }
    return Fail(error, "unknown or incomplete input line \"" + text + "\"");
}

bool InputScript::Run(const char* text, std::string* error)
{
    if (!text)
        return true;
    int number = 0;
    const char* p = text;
    while (*p) {
        // A command ends at a newline, a semicolon or the end of the text. Semicolons have no
        // escape, so one inside a "text" command or a comment also starts a new command.
        const char* end = p + std::strcspn(p, "\n;");
        ++number;
        std::string why;
        if (!RunLine(std::string(p, end).c_str(), &why))
            return Fail(error, "input script line " + std::to_string(number) + ": " + why);
        // Steps over the separator but stays on the terminator, so the loop ends there instead of
        // reading past the text.
        p = *end ? end + 1 : end;
    }
    return true;
}

} // namespace pl
