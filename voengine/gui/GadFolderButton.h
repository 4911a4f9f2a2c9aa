#pragma once
#include "voengine/gui/GadButton.h"

#include <string>

class GadFolder;
class GadFolderGroup;

// A tab of a folder group; while on it shows its page below the tab row.
class GadFolderButton : public GadButton {
public:
    // The caption is copied.
    GadFolderButton(const char* caption, GadFolderGroup* group);

    // Draws the tab and places its page under the tab row.
    void Render(GtScreen* screen) override;

    GadFolder* GetFolder() const { return m_folder; }
    const char* GetCaption() const { return m_hasCaption ? m_caption.c_str() : nullptr; }

private:
    friend class GadFolder;
    std::string m_caption;
    bool m_hasCaption = false;
    GadFolder* m_folder = nullptr;
};
