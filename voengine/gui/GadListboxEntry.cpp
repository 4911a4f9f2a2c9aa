/*
 * Ties a child window to a list box: it joins the chain on construction, leaves it on destruction
 * and draws the bar behind a selected row. The list box owns the selection. A press on the entry
 * goes to the list box's Select, which calls the entry's own Select to send the event.
 */
#include "voengine/gui/GadListboxEntry.h"
#include "voengine/gui/VoWindowEvent.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/gui/GadListbox.h"

#include <algorithm>

GadListboxEntry::GadListboxEntry(GadListbox* listbox, VoWindowCallback* callback, unsigned parentHandle)
    : VoWindow(VOWINDOWSTYLE_PLAIN, callback, parentHandle)
{
    SetSize(EkCoord2d(100.0f, 10.0f));
    m_layoutCoversChildren = false;
    m_layoutName = "GadListboxEntry";
    if (listbox) {
        m_listbox = listbox;
        // Hidden first, so that the selection made by Attach sees an entry not yet laid out and
        // scrolls to it if needed.
        Hide();
        // Runs while the object is still only a GadListboxEntry, so overrides of GetSortString and
        // Select in a subclass are not reached from here.
        listbox->Attach(this);
    }
}

GadListboxEntry::~GadListboxEntry()
{
    if (m_listbox)
        m_listbox->Detach(this);
}

const char* GadListboxEntry::GetSortString() { return nullptr; }

void GadListboxEntry::Select() { SendWindowEvent(VOWINDOWEVENT_ENTRY, this); }

void GadListboxEntry::Deselect() {}

void GadListboxEntry::RestrictWidth(float) {}

bool GadListboxEntry::IsSelected() const { return m_listbox && m_listbox->GetSelected() == this; }

void GadListboxEntry::RenderSelectionBar(GtScreen* screen)
{
    if (!screen || !m_showsBar || !IsSelected())
        return;
    GtTexture* bar = GtTextureReference::GetTexture(GetWindowTexture(VOWINDOWTEXTURE_LISTBOX_BAR, "listbox_bar"));
    if (!bar)
        return;
    // Dimmed while the list box itself is not active.
    const EkColorInt colour(m_listbox->IsActive() ? 0xFFFFFFFFu : 0xFF9F9F9Fu);
    const EkCoord2d at = GetClientScreenPos(), size = GetSize(), list = m_listbox->GetSize();
    const float x = at.x, y = at.y, w = size.x, h = size.y;
    const float tw = float(bar->GetOriginalWidth()), th = float(bar->GetOriginalHeight());
    if (m_listbox->IsVertical()) {
        const float W = std::max(w, list.x);
        // The first 5 columns keep their width and only the rest is stretched: for a bar texture
        // 64 wide in a list 200 wide, 59 columns cover 195.
        screen->BlitStretch(bar, x, y, 5.0f, h, 0.0f, 0.0f, 5.0f, th, colour);
        screen->BlitStretch(bar, x + 5.0f, y, W - 5.0f, h, 5.0f, 0.0f, tw - 5.0f, th, colour);
    } else {
        // The bar turned by a quarter covers the entry's column.
        const float H = std::max(h, list.y);
        screen->BlitStretchRotated(bar, x + w, y, 0.0f, 1.0f, H, w, 0.0f, 0.0f, tw, th, colour);
    }
}

void GadListboxEntry::Render(GtScreen* screen) { RenderSelectionBar(screen); }

void GadListboxEntry::Input(InputEvent* event)
{
    if (!m_listbox || !event)
        return;
    // Other input goes to the list, so its keys and wheel still work when an entry receives them.
    if (event->kind == INPUT_MOUSE_DOWN)
        m_listbox->Select(this, true);
    else
        m_listbox->Input(event);
}

bool GadListboxEntry::ReqActivate() { return m_selectable; }

bool GadListboxEntry::ReqDeactivate() { return true; }
