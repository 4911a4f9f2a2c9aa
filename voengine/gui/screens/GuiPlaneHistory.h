#pragma once
#include "voengine/gui/GadFolder.h"

class GadImage;
class GadTextbox;

// The aircraft choice screen's history page: a picture of the aircraft and
// its history text, both found by the type name in
// "graphics\frontend\modelinfo\aeroplanes".
class GuiPlaneHistory : public GadFolder {
public:
    GuiPlaneHistory(GadFolderGroup* group, GadFolderButton* tab);
    ~GuiPlaneHistory() override;

    bool WindowEvent(VoWindowEvent* event) override;
    // A missing picture leaves the picture empty, a missing text the text
    // shown before.
    void ShowAircraft(const char* sceneFile);

    GadTextbox* GetTextbox() const { return m_text; }
    GadImage* GetPicture() const { return m_picture; }

private:
    GadTextbox* m_text = nullptr;
    GadImage* m_picture = nullptr;
};
