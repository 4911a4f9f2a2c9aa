#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <memory>

class GadButtonGroup;
class PaintTool;

// The brush-size window of a drawing tool: three choices that take effect
// at once, Ok to keep the choice and Cancel to go back to the size the tool
// had when the window opened.
class PaintSizeWindow : public VoWindow, public VoWindowCallback {
public:
    static constexpr float kWidth = 230, kHeight = 120;

    // The tool outlives the window (the editor closes it first).
    explicit PaintSizeWindow(PaintTool& tool);
    ~PaintSizeWindow() override;
    bool WindowEvent(VoWindowEvent* event) override;

    unsigned GetChoiceHandle(int size) const { return size >= 0 && size < 3 ? m_choices[size] : 0; }
    unsigned GetOkHandle() const { return m_ok; }
    unsigned GetCancelHandle() const { return m_cancel; }

private:
    PaintTool& m_tool;
    std::unique_ptr<GadButtonGroup> m_group;
    unsigned m_choices[3] = {};
    unsigned m_ok = 0, m_cancel = 0;
};
