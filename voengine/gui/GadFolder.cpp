/*
 * Shows and hides a page as its tab switches on and off. The constructor makes the page the tab's
 * callback and hides it, so it stays hidden until an on event arrives.
 */
#include "voengine/gui/GadFolder.h"

#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadFolderGroup.h"
#include "voengine/core/root/NfMain.h"

GadFolder::GadFolder(GadFolderGroup* group, GadFolderButton* button)
    : VoWindow(VOWINDOWSTYLE_PLAIN, nullptr, group ? group->GetHandle() : 0)
{
    if (button) {
        m_buttonHandle = button->GetHandle();
        button->m_folder = this;
        button->SetCallback(this);
    }
    SetFillColor(EkColorInt(0u));
    Hide();
    m_layoutName = "GadFolder";
}

GadFolder::~GadFolder()
{
    NfMain* main = NfMain::Get();
    // The tab is looked up by handle because it may be gone already, and is left alone if it now
    // belongs to another page.
    if (auto* button = dynamic_cast<GadFolderButton*>(main ? main->GetWindow(m_buttonHandle) : nullptr))
        if (button->m_folder == this) {
            button->m_folder = nullptr;
            button->SetCallback(nullptr);
        }
}

bool GadFolder::WindowEvent(VoWindowEvent* event)
{
    if (event && event->handle == m_buttonHandle) {
        if (event->event == VOWINDOWEVENT_ON)
            Unhide();
        else if (event->event == VOWINDOWEVENT_OFF)
            Hide();
    }
    return true;
}
