/*
 * Draws a folder tab from three pieces, with the middle one stretched to the caption's width, and
 * lays out the page that belongs to it. The button's state picks the bright or the disabled set of
 * pieces. Page layout happens in Render, so the page follows the group's size from frame to frame.
 */
#include "voengine/gui/GadFolderButton.h"

#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/gui/GadFolder.h"
#include "voengine/gui/GadFolderGroup.h"
#include "voengine/gui/GuiPixels.h"
#include "voengine/gui/GuiTextWidth.h"

GadFolderButton::GadFolderButton(const char* caption, GadFolderGroup* group)
    : GadButton(0, 0, group, group ? group->GetHandle() : 0, nullptr),
      m_caption(caption ? caption : ""),
      m_hasCaption(caption != nullptr)
{
    m_layoutName = "GadFolderButton";
}

void GadFolderButton::Render(GtScreen* screen)
{
    static const char* const kNames[6] = {"flap_left",          "flap_middle",          "flap_right",
                                          "flap_disabled_left", "flap_disabled_middle", "flap_disabled_right"};
    GtFont* font = GetWindowFont(VOWINDOWFONT_TYPEWRITER, "Graphics\\Fonts\\typewriter.fnt");
    if (!m_hasCaption || !font)
        return;
    // Offsets both the names and the texture ids, so the two must run in the same order.
    const int first = m_state ? 0 : 3;
    GtTexture* t[3];
    // A missing piece ends the method before the tab's size or the page is touched.
    for (int i = 0; i < 3; ++i)
        if (!(t[i] = GtTextureReference::GetTexture(
                  GetWindowTexture(VoWindowTextureAt(VOWINDOWTEXTURE_FLAP_LEFT, first + i), kNames[first + i]))))
            return;
    const float lw = float(t[0]->GetOriginalWidth()), rw = float(t[2]->GetOriginalWidth());
    const float mh = float(t[1]->GetOriginalHeight());
    const float cw = float(GuiTextWidth(font, m_caption.c_str()));
    // Set even without a screen, so such a call still measures the tab and lays out the page.
    SetSize(EkCoord2d(cw + lw + rw, mh));
    if (screen) {
        const EkCoord2d at = GetClientScreenPos();
        screen->Blit(t[0], at.x, at.y);
        screen->BlitStretch(t[1], at.x + lw, at.y, cw, mh);
        screen->Blit(t[2], at.x + lw + cw, at.y);
        font->SetScreen(screen);
        font->SetColor(EkColorInt(m_state ? 0xFFFFFFFFu : 0x9FFFFFFFu));
        font->Print(GuiWhole(at.x) + int(lw), GuiWhole(at.y) + 3, m_caption.c_str());
    }
    if (m_folder)
        if (VoWindow* group = GetParentWin()) {
            // The page takes what the tab leaves: in a group 300 high, a tab of 20 puts the page
            // at 20 with a height of 280.
            m_folder->SetPos(EkCoord2d(0.0f, mh));
            m_folder->SetSize(EkCoord2d(group->GetSize().x, group->GetSize().y - mh));
        }
}
