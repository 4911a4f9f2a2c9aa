#pragma once
#include "platform/input/InputScript.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pl {
class InputBuffer;
}

// Scripted input for unattended runs, fed frame by frame: the lines of an
// input script (see pl::InputScript) up to a "wait" are given at once, the
// lines after it once the run's time has passed the wait.
class ScriptedInput {
public:
    explicit ScriptedInput(pl::InputBuffer* target) : m_script(target) {}

    // Takes the steps (lines separated by ';' or newlines) after checking
    // every one of them; false with the reason for the first bad one.
    bool Load(const char* steps, std::string* error);
    // Gives what is due at the run's time (milliseconds).
    void Feed(int64_t nowMs);
    bool IsDone() const { return m_next >= m_lines.size(); }

private:
    pl::InputScript m_script;
    std::vector<std::string> m_lines;
    size_t m_next = 0;
    int64_t m_due = 0;
};
