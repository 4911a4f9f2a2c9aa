/*
 * Puts the address, join and host pages into one folder group and opens on the join page. The
 * window itself only arranges them and triggers the join page's pending refresh when drawn.
 */
#include "app/multiplayer/MmMultiplayer.h"

#include "app/multiplayer/MultiplayerAddressPage.h"
#include "app/multiplayer/MultiplayerHostPage.h"
#include "app/multiplayer/MultiplayerJoinPage.h"

#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

MmMultiplayer::MmMultiplayer(NfMain* main, unsigned parentHandle)
    : VoWindow(VOWINDOWSTYLE_CAPTION, nullptr, parentHandle)
{
    SetSize(EkCoord2d(465.0f, 300.0f));
    m_layoutName = "MmMultiplayer";
    const NfZone& zone = main->GetZone();
    SetCaption(zone.GetText(466));
    auto* group = new GadFolderGroup(0.0f, 0.0f, GetHandle(), nullptr);
    m_address = std::make_unique<MultiplayerAddressPage>(main, this, group);
    // Filled in by the join page; the tab is selected only after all three pages exist.
    GadFolderButton* joinTab = nullptr;
    m_join = std::make_unique<MultiplayerJoinPage>(main, this, group, &joinTab);
    m_host = std::make_unique<MultiplayerHostPage>(main, this, group);
    if (joinTab)
        joinTab->SetState(true);
}

MmMultiplayer::~MmMultiplayer() = default;

void MmMultiplayer::Render(GtScreen* screen)
{
    // Comes before the base class draws, so the request is already made when the window appears.
    if (m_join->IsRefreshPending())
        m_join->Refresh();
    VoWindow::Render(screen);
}

// The caller receives the tab through button, which must not be null.
GadFolder* MmMultiplayer::MakePage(GadFolderGroup* group, const char* tab, GadFolderButton** button)
{
    *button = new GadFolderButton(tab, group);
    auto* page = new GadFolder(group, *button);
    page->SetFillColor(EkColorInt(0u));
    return page;
}

void MmMultiplayer::AddCloseButton(VoWindow* page, const char* text, VoWindowCallback* callback, unsigned* handle)
{
    // The button belongs to the page through its handle, and the caller gets only the button's
    // handle back.
    auto* close = new GadTextButton(345.0f, kCloseY, text, nullptr, page->GetHandle(), callback);
    close->RestrictWidth(100.0f);
    *handle = close->GetHandle();
}
