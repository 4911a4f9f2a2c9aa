/*
 * Draws the two ends of a tab row and sets the tabs between them, working out their positions from
 * their current widths on each render.
 */
#include "voengine/gui/GadFolderGroup.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/gui/GadButton.h"

GadFolderGroup::GadFolderGroup(float, float, unsigned parentHandle, VoWindowCallback* callback)
    : VoWindow(VOWINDOWSTYLE_PLAIN, callback, parentHandle), GadButtonGroup(0, 0, 1, 1)
{
    if (VoWindow* parent = GetParentWin())
        SetSize(parent->GetSize());
    SetPos(EkCoord2d(0.0f, 0.0f));
    SetFillColor(EkColorInt(0u));
    m_layoutName = "GadFolderGroup";
}

// The loop relies on RemReference unlinking the first button each time.
GadFolderGroup::~GadFolderGroup()
{
    // The tabs go with the children; they must not reach back to the group.
    while (GetFirstButton())
        RemReference(GetFirstButton());
}

void GadFolderGroup::Render(GtScreen* screen)
{
    GtTexture* left = GtTextureReference::GetTexture(GetWindowTexture(VOWINDOWTEXTURE_FLAP_END_LEFT, "flap_end_left"));
    GtTexture* right =
        GtTextureReference::GetTexture(GetWindowTexture(VOWINDOWTEXTURE_FLAP_END_RIGHT, "flap_end_right"));
    // Checked before any tab moves: if an end texture is missing, the tabs keep their last
    // positions.
    if (!left || !right || !screen)
        return;
    const EkCoord2d at = GetClientScreenPos();
    screen->Blit(left, at.x, at.y);
    float offset = float(left->GetOriginalWidth());
    for (GadButton* tab = GetFirstButton(); tab; tab = tab->GetNextButton()) {
        // Tabs are placed relative to the group, the ends in screen coordinates. A left end 8 wide
        // and tabs of 40 and 50 give 8, 48 and a right end at 98.
        tab->SetPos(EkCoord2d(offset, 0.0f));
        offset += tab->GetSize().x;
    }
    screen->Blit(right, at.x + offset, at.y);
}
