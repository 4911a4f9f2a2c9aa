/*
 * Replays a script against the run's clock. Load splits and checks the steps, then Feed runs them
 * in order until a wait moves m_due past the current time.
 */
#include "app/input/ScriptedInput.h"

#include "platform/input/InputBuffer.h"

#include <cstdlib>

bool ScriptedInput::Load(const char* steps, std::string* error)
{
    m_lines.clear();
    m_next = 0;
    m_due = 0;
    std::string line;
    for (const char* p = steps ? steps : "";; ++p) {
        // The terminator also ends a line, so the last step needs no separator.
        if (*p == ';' || *p == '\n' || *p == 0) {
            m_lines.push_back(line);
            line.clear();
            if (*p == 0)
                break;
        } else {
            line += *p;
        }
    }
    // Checked on a buffer of their own, so a bad script gives nothing.
    pl::InputBuffer scratch;
    pl::InputScript check(&scratch);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        std::string reason;
        if (!check.RunLine(m_lines[i].c_str(), &reason)) {
            *error = "step " + std::to_string(i + 1) + ": " + reason;
            m_lines.clear();
            return false;
        }
    }
    return true;
}

void ScriptedInput::Feed(int64_t nowMs)
{
    while (m_next < m_lines.size() && nowMs >= m_due) {
        const std::string& line = m_lines[m_next++];
        const size_t start = line.find_first_not_of(" \t");
        // The wait counts from this call's time, not from when the line fell due: "wait 100" read
        // at 1016 sets m_due to 1116.
        if (start != std::string::npos && line.compare(start, 4, "wait") == 0)
            m_due = nowMs + std::atoll(line.c_str() + start + 4);
        m_script.RunLine(line.c_str());
    }
}
