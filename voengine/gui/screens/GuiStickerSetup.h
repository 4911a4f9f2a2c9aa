#pragma once
#include "voengine/gui/GadFolder.h"

class GadFileListbox;
class GadImage;
class GuiMultiplayer;

// The multiplayer window's sticker page: one sub-page per sticker slot
// (top, bottom, tail), each listing the sticker files of
// "user\save\stickers" with a picture of the chosen one.
class GuiStickerSetup : public GadFolder {
public:
    GuiStickerSetup(GuiMultiplayer* multiplayer, GadFolderGroup* group, GadFolderButton* tab);
    ~GuiStickerSetup() override;

    // Each slot's list selects the sticker its console variable names (as
    // it was when that names none listed), or the first sticker when the
    // variable is not set; each selection puts the sticker on.
    void SelectStickers();
    bool WindowEvent(VoWindowEvent* event) override;

    GadFileListbox* GetList(int slot) const;
    GadImage* GetPicture(int slot) const;

private:
    GuiMultiplayer* m_multiplayer;
    bool m_adding = false;
    GadFileListbox* m_lists[3] = {};
    GadImage* m_pictures[3] = {};
    unsigned m_listHandles[3] = {};
};
