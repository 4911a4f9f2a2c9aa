#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <functional>

// "Leave the editor?" with Yes and No; Yes runs leave.
class HeExit : public VoWindow, public VoWindowCallback {
public:
    static constexpr float kWidth = 160, kHeight = 70;

    explicit HeExit(std::function<void()> leave);
    bool WindowEvent(VoWindowEvent* event) override;

    unsigned GetYesHandle() const { return m_yes; }
    unsigned GetNoHandle() const { return m_no; }

private:
    std::function<void()> m_leave;
    unsigned m_yes = 0, m_no = 0;
};
