#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

class HouseLevelSession;

// Shown instead of the save window while the level has no player start
// marker: Yes places one (to be dropped where the player starts), No
// closes.
class HePlrStartPos : public VoWindow, public VoWindowCallback {
public:
    static constexpr float kWidth = 300, kHeight = 90;

    explicit HePlrStartPos(HouseLevelSession& session);
    bool WindowEvent(VoWindowEvent* event) override;

    unsigned GetYesHandle() const { return m_yes; }
    unsigned GetNoHandle() const { return m_no; }

private:
    HouseLevelSession& m_session;
    unsigned m_yes = 0, m_no = 0;
};
