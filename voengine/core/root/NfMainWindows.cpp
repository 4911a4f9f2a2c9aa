// The window lists: handles, lookup, closing, forced activation, drawing
// order and the deletion of closed windows.
#include "voengine/core/root/NfMain.h"

#include "ek/render/GtScreen.h"
#include "voengine/core/root/GtNullScreen.h"
#include "voengine/gui/VoWindow.h"

#include <vector>

unsigned NfMain::ReqNewWinHandle()
{
    const unsigned start = m_lastWinHandle;
    // 0 is never given out: it stands for "no parent" and "no handle".
    for (unsigned handle = start + 1; handle != start; ++handle)
        if (handle != 0 && !GetWindow(handle)) {
            m_lastWinHandle = handle;
            return handle;
        }
    return 0;
}

VoWindow* NfMain::GetWindow(unsigned handle) const
{
    if (m_activeWindow && m_activeWindow->GetHandle() == handle)
        return m_activeWindow;
    for (VoWindow* w = m_allWindows; w; w = w->GetNextWin())
        if (w->GetHandle() == handle)
            return w;
    return nullptr;
}

bool NfMain::CloseWindow(unsigned handle)
{
    VoWindow* w = GetWindow(handle);
    if (!w)
        return false;
    delete w;
    return true;
}

bool NfMain::CloseAllWindows()
{
    const bool any = m_topWindows != nullptr;
    // Each window takes itself out of the list.
    while (m_topWindows)
        delete m_topWindows;
    return any;
}

void NfMain::ForceActiveWindow(VoWindow* window, bool centre)
{
    if (!window) {
        m_activeWindow = nullptr;
        return;
    }
    if (window->GetParentWin())
        return;
    m_activeWindow = window;
    window->LoadLayout(nullptr, nullptr);
    if (centre && m_screen) {
        GtNullScreen measure;
        window->RenderWindow(&measure);
        const EkCoord2d size = window->GetOuterSize();
        window->SetPos(EkCoord2d((float(m_screen->width) - size.x) * 0.5f, (float(m_screen->height) - size.y) * 0.5f));
    }
    // Input may come before the next frame draws the window: it must find
    // the window and its children where they will be drawn, not where the
    // layout or the measuring left them.
    window->PlaceOnScreen(WindowScreenPos(window));
}

EkCoord2d NfMain::WindowScreenPos(const VoWindow* window) const
{
    return EkCoord2d(float(int(window->GetPos().x + m_originX)), float(int(window->GetPos().y + m_originY)));
}

void NfMain::RenderWindows(GtScreen* screen)
{
    if (!screen)
        return;
    if (m_activeWindow && m_activeWindow->IsDimming())
        screen->Fill(EkColorInt(0x7F000000u), 0.0f, 0.0f, float(screen->width), float(screen->height), GT_ALPHA(3));
    // Back to front: the list holds the front window first.
    std::vector<VoWindow*> order;
    for (VoWindow* w = m_topWindows; w; w = w->GetSibblingWin())
        order.push_back(w);
    for (auto i = order.rbegin(); i != order.rend(); ++i) {
        VoWindow* w = *i;
        w->SetWinScreenPos(WindowScreenPos(w));
        w->RenderWindow(screen);
    }
    DeleteClosedWindows();
}

void NfMain::DeleteClosedWindows()
{
    // The walk starts again after each deletion: a window's destructor may
    // take other windows with it.
    for (;;) {
        VoWindow* w = m_topWindows;
        while (w && w->IsAlive())
            w = w->GetSibblingWin();
        if (!w)
            return;
        if (w == m_activeWindow)
            for (VoWindow* later = w->GetSibblingWin(); later; later = later->GetSibblingWin())
                if (later->IsAlive() && later->ReqActivate()) {
                    m_activeWindow = later;
                    break;
                }
        delete w;
    }
}
