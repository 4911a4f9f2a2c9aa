#include "voengine/core/root/NfUnsyncedFrame.h"

#include "ek/render/device/GtScreen.h"
#include "voengine/core/root/NfMain.h"

NfUnsyncedFrame::NfUnsyncedFrame(NfMain* main) : m_main(main)
{
    GtScreen* screen = main ? main->GetScreen() : nullptr;
    if (screen && screen->GetSynch()) {
        screen->SetSynch(false);
        m_screen = screen;
    }
}

NfUnsyncedFrame::~NfUnsyncedFrame()
{
    // A frame that changed the screen mode left a new screen, which took
    // its setting from the device; the old one is gone.
    if (m_screen && m_main->GetScreen() == m_screen)
        m_screen->SetSynch(true);
}
