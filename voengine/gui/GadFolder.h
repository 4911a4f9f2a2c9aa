#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

class GadFolderButton;
class GadFolderGroup;

// One page of a folder group, shown while its tab is on. Pages of real
// dialogs are subclasses that make their gadgets as children of the page.
class GadFolder : public VoWindow, public VoWindowCallback {
public:
    // The page becomes the tab's page and hears its events.
    GadFolder(GadFolderGroup* group, GadFolderButton* button);
    // A tab that outlives its page forgets it.
    ~GadFolder() override;

    bool WindowEvent(VoWindowEvent* event) override;

    unsigned GetButtonHandle() const { return m_buttonHandle; }

private:
    unsigned m_buttonHandle = 0;
};
