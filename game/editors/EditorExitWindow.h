#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <functional>

// The editors' "Leave ...?" window: a question with Yes and No, Yes runs
// leave. Each editor gives its texts and where its buttons stand.
class EditorExitWindow : public VoWindow, public VoWindowCallback {
public:
    static constexpr float kWidth = 160, kHeight = 70;

    struct Layout {
        const char* name;   // the window's layout name
        int caption, question, yes, no; // language entries
        float yesX, noX;    // the buttons' places on their row
        float buttonWidth;  // 0: as wide as their text
    };

    EditorExitWindow(const Layout& layout, std::function<void()> leave);
    bool WindowEvent(VoWindowEvent* event) override;

    unsigned GetYesHandle() const { return m_yes; }
    unsigned GetNoHandle() const { return m_no; }

private:
    std::function<void()> m_leave;
    unsigned m_yes = 0, m_no = 0;
};
