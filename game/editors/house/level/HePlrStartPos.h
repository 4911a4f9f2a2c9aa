#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <functional>

// Shown instead of the save window while the level has no player start
// marker: Yes runs place (which hands over a marker to be dropped where
// the player starts), No closes. The window is at least kWidth wide and
// wider when a line of its question needs it, its buttons kept centred.
class HePlrStartPos : public VoWindow, public VoWindowCallback {
public:
    static constexpr float kWidth = 300, kHeight = 90;

    explicit HePlrStartPos(std::function<void()> place);
    bool WindowEvent(VoWindowEvent* event) override;

    unsigned GetYesHandle() const { return m_yes; }
    unsigned GetNoHandle() const { return m_no; }

private:
    std::function<void()> m_place;
    unsigned m_yes = 0, m_no = 0;
};
