#include "voengine/gui/VoDesk.h"

#include "ek/render/device/GtScreen.h"
#include "voengine/core/root/GtNullScreen.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/VoWindow.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace {

// The point lies on the window, every value cut to a whole number first.
bool Covers(const VoWindow* w, float x, float y)
{
    const EkCoord2d pos = w->GetWinScreenPos(), size = w->GetOuterSize();
    const int dx = int(x) - int(pos.x), dy = int(y) - int(pos.y);
    return dx >= 0 && dx < int(size.x) && dy >= 0 && dy < int(size.y);
}

} // namespace

VoDesk::~VoDesk() { CloseAll(); }

VoDesk* VoDesk::Of(NfMain* main)
{
    // The root's layers make no other desk.
    return main ? static_cast<VoDesk*>(main->GetDesk()) : nullptr;
}

unsigned VoDesk::NewHandle()
{
    const unsigned start = m_lastHandle;
    // 0 is never given out: it stands for "no parent" and "no handle".
    for (unsigned handle = start + 1; handle != start; ++handle)
        if (handle != 0 && !Find(handle)) {
            m_lastHandle = handle;
            return handle;
        }
    return 0;
}

VoWindow* VoDesk::Find(unsigned handle) const
{
    if (m_active && m_active->GetHandle() == handle)
        return m_active;
    for (VoWindow* w = m_all; w; w = w->GetNextWin())
        if (w->GetHandle() == handle)
            return w;
    return nullptr;
}

bool VoDesk::Close(unsigned handle)
{
    VoWindow* w = Find(handle);
    if (!w)
        return false;
    delete w;
    return true;
}

bool VoDesk::CloseAll()
{
    const bool any = m_top != nullptr;
    // Each window takes itself out of the list.
    while (m_top)
        delete m_top;
    return any;
}

void VoDesk::ForceActive(VoWindow* window, bool centre, const GtScreen* screen)
{
    if (!window) {
        m_active = nullptr;
        return;
    }
    if (window->GetParentWin())
        return;
    m_active = window;
    window->LoadLayout(nullptr, nullptr);
    if (centre && screen) {
        GtNullScreen measure;
        window->RenderWindow(&measure);
        const EkCoord2d size = window->GetOuterSize();
        window->SetPos(EkCoord2d((float(screen->width) - size.x) * 0.5f, (float(screen->height) - size.y) * 0.5f));
    }
    // Input may come before the next frame draws the window: it must find
    // the window and its children where they will be drawn, not where the
    // layout or the measuring left them.
    window->PlaceOnScreen(ScreenPos(window));
}

void VoDesk::ScreenResized(int oldWidth, int oldHeight, int newWidth, int newHeight)
{
    // Whole pixels, so that a window's text stays on the pixel grid.
    const float dx = float((newWidth - oldWidth) / 2), dy = float((newHeight - oldHeight) / 2);
    if (dx == 0.0f && dy == 0.0f)
        return;
    for (VoWindow* w = m_top; w; w = w->GetSibblingWin()) {
        // On a smaller screen a window by the old one's edge would be moved
        // past the new one's: kept inside it, its top-left corner first.
        const EkCoord2d pos = w->GetPos(), size = w->GetOuterSize();
        const float x = std::max(0.0f, std::min(pos.x + dx, float(newWidth) - size.x));
        const float y = std::max(0.0f, std::min(pos.y + dy, float(newHeight) - size.y));
        w->SetPos(EkCoord2d(x, y));
        w->PlaceOnScreen(ScreenPos(w));
    }
}

EkCoord2d VoDesk::ScreenPos(const VoWindow* window) const
{
    return EkCoord2d(float(int(window->GetPos().x + m_originX)), float(int(window->GetPos().y + m_originY)));
}

void VoDesk::Render(GtScreen* screen)
{
    if (!screen)
        return;
    if (m_active && m_active->IsDimming())
        screen->Fill(EkColorInt(0x7F000000u), 0.0f, 0.0f, float(screen->width), float(screen->height), GT_ALPHA(3));
    // Back to front: the list holds the front window first.
    std::vector<VoWindow*> order;
    for (VoWindow* w = m_top; w; w = w->GetSibblingWin())
        order.push_back(w);
    for (auto i = order.rbegin(); i != order.rend(); ++i) {
        VoWindow* w = *i;
        w->SetWinScreenPos(ScreenPos(w));
        w->RenderWindow(screen);
    }
    DeleteClosed();
}

bool VoDesk::HitTest(float x, float y, bool deactivate)
{
    for (VoWindow* w = m_top; w; w = w->GetSibblingWin()) {
        if (!w->IsVisible() || !Covers(w, x, y))
            continue;
        if (w == m_active)
            return true;
        if (m_active && !m_active->ReqDeactivate())
            continue;
        if (!w->ReqActivate())
            return true;
        // To the front of the top-level list (the walk found it there).
        bool listed = false;
        for (VoWindow** link = &m_top; *link; link = &(*link)->m_sibling)
            if (*link == w) {
                *link = w->m_sibling;
                listed = true;
                break;
            }
        assert(listed);
        (void)listed;
        w->m_sibling = m_top;
        m_top = w;
        m_active = w;
        return true;
    }
    if (deactivate && m_active && m_active->ReqDeactivate())
        m_active = nullptr;
    return false;
}

bool VoDesk::Deliver(InputEvent* event)
{
    if (!m_active)
        return false;
    m_active->InputWindow(event);
    return true;
}

void VoDesk::DeleteClosed()
{
    // The walk starts again after each deletion: a window's destructor may
    // take other windows with it.
    for (;;) {
        VoWindow* w = m_top;
        while (w && w->IsAlive())
            w = w->GetSibblingWin();
        if (!w)
            return;
        if (w == m_active)
            for (VoWindow* later = w->GetSibblingWin(); later; later = later->GetSibblingWin())
                if (later->IsAlive() && later->ReqActivate()) {
                    m_active = later;
                    break;
                }
        delete w;
    }
}

void VoDesk::FreeShared() { VoWindow::FreeStaticData(); }

void VoDesk::Link(VoWindow* window, bool topLevel)
{
    assert(window && !window->m_nextWin && !window->m_prevWin);
    if (topLevel) {
        window->m_sibling = m_top;
        m_top = window;
    }
    window->m_nextWin = m_all;
    if (window->m_nextWin)
        window->m_nextWin->m_prevWin = window;
    m_all = window;
}

void VoDesk::Unlink(VoWindow* window)
{
    if (window->m_prevWin)
        window->m_prevWin->m_nextWin = window->m_nextWin;
    else if (m_all == window)
        m_all = window->m_nextWin;
    if (window->m_nextWin)
        window->m_nextWin->m_prevWin = window->m_prevWin;
    window->m_prevWin = window->m_nextWin = nullptr;
}

void VoDesk::UnlinkTop(VoWindow* window)
{
    for (VoWindow** link = &m_top; *link; link = &(*link)->m_sibling)
        if (*link == window) {
            *link = window->m_sibling;
            break;
        }
    Deactivate(window);
}

void VoDesk::Deactivate(VoWindow* window)
{
    if (m_active == window)
        m_active = nullptr;
}
