#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

class GadFileListbox;
class GadImage;
class GadTextbox;

// A window of its own listing the weapons (one per picture in
// "graphics\frontend\modelinfo\weapons"), with the selected weapon's
// picture and information text.
class GuiWeaponInfo : public VoWindow, public VoWindowCallback {
public:
    GuiWeaponInfo();
    ~GuiWeaponInfo() override;

    // Appended after the operations of VoWindow.
    virtual void ShowWeapon(const char* file);
    bool WindowEvent(VoWindowEvent* event) override;

    GadFileListbox* GetList() const { return m_list; }
    GadTextbox* GetTextbox() const { return m_text; }
    GadImage* GetPicture() const { return m_picture; }
    unsigned GetCloseButton() const { return m_close; }

private:
    bool m_adding = false;
    unsigned m_close = 0;
    unsigned m_listHandle = 0;
    GadFileListbox* m_list = nullptr;
    GadTextbox* m_text = nullptr;
    GadImage* m_picture = nullptr;
};
