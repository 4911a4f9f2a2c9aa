/*
 * Draws a button as a strip of three textures: the ends keep their own widths and the middle is
 * stretched over what is left.
 */
#include "voengine/gui/GadGfxButton.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/gui/GuiPixels.h"

GadGfxButton::GadGfxButton(float x, float y, GadButtonGroup* group, unsigned parentHandle, VoWindowCallback* callback)
    : GadButton(x, y, group, parentHandle, callback)
{
    SetSize(EkCoord2d(20.0f, 16.0f));
}

void GadGfxButton::Render(GtScreen* screen)
{
    static const char* const kNames[6] = {"button_left",        "button_middle",        "button_right",
                                          "button_pushed_left", "button_pushed_middle", "button_pushed_right"};
    if (!screen)
        return;
    // The pushed names start three places after the plain ones, and the texture slots are offset
    // alike: while on, i = 1 gives index 4, button_pushed_middle.
    const int first = m_state ? 3 : 0;
    GtTexture* t[3];
    // All three are fetched before the first blit, so a missing one leaves no half-drawn button.
    for (int i = 0; i < 3; ++i)
        if (!(t[i] = GtTextureReference::GetTexture(
                  GetWindowTexture(VoWindowTextureAt(VOWINDOWTEXTURE_BUTTON_LEFT, first + i), kNames[first + i]))))
            return;
    const EkColorInt colour(m_state || IsActive() ? 0xFFFFFFFFu : 0xFF9F9F9Fu);
    const EkCoord2d at = GetClientScreenPos();
    const float x = at.x, y = at.y, w = float(GuiWhole(GetSize().x));
    const float lw = float(t[0]->GetOriginalWidth()), rw = float(t[2]->GetOriginalWidth());
    screen->Blit(t[0], x, y, colour);
    // A width of 100 with ends of 8 leaves 84 for the middle.
    screen->BlitStretch(t[1], x + lw, y, w - lw - rw, float(t[1]->GetOriginalHeight()), colour);
    screen->Blit(t[2], x + w - rw, y, colour);
}
