/*
 * Converts screen positions to the 640 x 480 frame; without a screen, ToFrame returns the point
 * unchanged.
 */
#include "app/menus/FrontFrame.h"

#include "voengine/core/root/VoRoot.h"

EkCoord2d FrontFrame::ToFrame(const GtScreen* screen, EkCoord2d p)
{
    if (!screen)
        return p;
    return GtLayoutScreen::ToLayout(FitOf(screen->fwidth, screen->fheight), p);
}

EkCoord2d FrontFrame::Pointer(const NfMain* main)
{
    return main ? ToFrame(main->GetScreen(), main->GetMousePos()) : EkCoord2d(0, 0);
}
