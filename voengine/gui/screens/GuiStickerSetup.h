#pragma once
#include "voengine/core/files/VoStickerName.h"
#include "voengine/gui/GadFolder.h"

class GadFileListbox;
class GadImage;
class GadText;
class GuiMultiplayer;

// The multiplayer window's sticker page: one sub-page per sticker slot
// (top, bottom, tail), each listing the sticker files of
// "user\save\stickers" with a picture of the chosen one.
class GuiStickerSetup : public GadFolder {
public:
    // The page's label, and the slots' panel below it (at kPanelY, or lower
    // when the label's font is taller).
    static constexpr float kLabelX = 15.0f, kLabelGap = 3.0f;
    static constexpr float kPanelX = 10.0f, kPanelY = 16.0f, kPanelWidth = 420.0f, kPanelHeight = 105.0f;
    // In each slot's page: the list of sticker files and the picture.
    static constexpr float kListX = 5.0f, kListWidth = 290.0f, kPictureX = 340.0f;

    GuiStickerSetup(GuiMultiplayer* multiplayer, GadFolderGroup* group, GadFolderButton* tab);
    ~GuiStickerSetup() override;

    // Each slot's list selects the sticker its console variable names (as
    // it was when that names none listed), or the first sticker when the
    // variable is not set; each selection puts the sticker on.
    void SelectStickers();
    bool WindowEvent(VoWindowEvent* event) override;

    GadFileListbox* GetList(int slot) const;
    GadImage* GetPicture(int slot) const;
    GadText* GetLabel() const { return m_label; }
    VoWindow* GetPanel() const { return m_panel; }
    // How wide the longest name a sticker may have is in the rows' font:
    // VoStickerName::kMaxLength of the widest character the rule accepts
    // as a name of one (0 when it accepts none).
    static float LongestNameWidth(bool (*accepts)(const char*) = VoStickerName::IsValid);

private:
    GadText* m_label = nullptr;
    VoWindow* m_panel = nullptr;
    GuiMultiplayer* m_multiplayer;
    bool m_adding = false;
    GadFileListbox* m_lists[3] = {};
    GadImage* m_pictures[3] = {};
    unsigned m_listHandles[3] = {};
};
