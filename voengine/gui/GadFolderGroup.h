#pragma once
#include "voengine/gui/GadButtonGroup.h"
#include "voengine/gui/VoWindow.h"

// A tabbed area: a row of tab buttons along the top (the newest tab on the
// left) and one page per tab below it; the tabs form a radio group, so
// pressing one shows its page and hides the others. It fills its parent.
class GadFolderGroup : public VoWindow, public GadButtonGroup {
public:
    // The two floats are not used: the group takes its parent's client area.
    GadFolderGroup(float, float, unsigned parentHandle, VoWindowCallback* callback);
    ~GadFolderGroup() override;

    // Places the tabs from left to right between the two row ends.
    void Render(GtScreen* screen) override;
};
