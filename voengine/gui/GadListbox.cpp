/*
 * Keeps a doubly linked chain of entries with a first, a top and a selected one. Attach and Detach
 * change the chain and mark the layout dirty; CalculateList, run from Render or Select, places the
 * entries from the top one on and shows those that fit. Keys, wheel, presses on entries and scroll
 * bars all lead to Select, which scrolls and notifies the entry. Select and the bars drive each
 * other, and m_scrollSync keeps that from going round in a circle.
 */
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadText.h"

#include "voengine/core/root/InputEvent.h"
#include "voengine/core/console/NfText.h"
#include "voengine/gui/GadHorizDragbar.h"
#include "voengine/gui/GadListboxEntry.h"
#include "voengine/gui/GadVertiDragbar.h"

#include <cmath>

GadListbox::GadListbox(float x, float y, float w, float h, VoWindowCallback* callback, unsigned parentHandle,
                       VOWINDOWSTYLE style)
    : VoWindow(style, callback, parentHandle)
{
    SetPos(EkCoord2d(x, y));
    SetSize(EkCoord2d(w, h));
    SetFillColor(EkColorInt(0x7F101010u));
    m_layoutCoversChildren = false;
    m_layoutName = "GadListbox";
}

// The entries must go while the chain still exists: each one calls Detach from its destructor,
// which would be too late once the window base deletes its children.
GadListbox::~GadListbox() { ClearList(); }

void GadListbox::Attach(GadListboxEntry* entry)
{
    if (!entry || entry->m_listbox != this)
        return;
    // The first entry is tested by itself, because a lone entry has no links although it is in the
    // chain.
    if (entry == m_first || entry->m_prevEntry || entry->m_nextEntry)
        return; // already in the chain
    GadListboxEntry* last = m_first;
    while (last && last->m_nextEntry)
        last = last->m_nextEntry;
    GadListboxEntry* after = nullptr;
    // The front is the default, used in normal mode and for an entry without a sort string in
    // sorted mode.
    bool front = true;
    if (m_postalAttach) {
        after = last;
        front = last == nullptr;
    } else if (m_sortedAttach) {
        if (const char* key = entry->GetSortString()) {
            GadListboxEntry* before = m_first;
            // Stops at the first entry whose string is not below the key, passing over those
            // without one. With "a" and "c" listed, "b" stops at "c" and goes after "a"; an equal
            // string ends up behind the new entry.
            for (; before; before = before->m_nextEntry) {
                const char* s = before->GetSortString();
                if (s && nftext::CompareNoCase(s, key) >= 0)
                    break;
            }
            if (before) {
                after = before->m_prevEntry;
                front = before == m_first;
            } else {
                after = last;
                front = last == nullptr;
            }
        }
    }
    ++m_count;
    m_layoutDirty = true;
    if (front) {
        entry->m_nextEntry = m_first;
        if (m_first)
            m_first->m_prevEntry = entry;
        m_first = entry;
        m_top = entry;
        Select(entry, false);
    } else {
        entry->m_prevEntry = after;
        entry->m_nextEntry = after->m_nextEntry;
        if (after->m_nextEntry)
            after->m_nextEntry->m_prevEntry = entry;
        after->m_nextEntry = entry;
        // Select scrolls forward until the entry shows, so the search starts from the beginning of
        // the list.
        m_top = m_first;
        Select(entry, true);
    }
}

void GadListbox::Detach(GadListboxEntry* entry)
{
    if (!entry || entry->m_listbox != this)
        return;
    if (entry != m_first && !entry->m_prevEntry && !entry->m_nextEntry)
        return; // not in the chain
    if (entry->m_prevEntry)
        entry->m_prevEntry->m_nextEntry = entry->m_nextEntry;
    else
        m_first = entry->m_nextEntry;
    if (entry->m_nextEntry)
        entry->m_nextEntry->m_prevEntry = entry->m_prevEntry;
    // The top passes to the next entry, or to the previous one at the end of the chain; it becomes
    // null when the last entry goes.
    if (m_top == entry)
        m_top = entry->m_nextEntry ? entry->m_nextEntry : entry->m_prevEntry;
    if (m_selected == entry)
        m_selected = nullptr;
    // Cleared links let Attach accept the entry again, as m_listbox stays set.
    entry->m_prevEntry = entry->m_nextEntry = nullptr;
    --m_count;
    m_layoutDirty = true;
}

void GadListbox::ClearList()
{
    // The entries are the list's children; each detaches itself.
    while (m_first)
        delete m_first;
}

void GadListbox::KeepSizeMarkingCutRows()
{
    // The mark needs the fixed size: with dynamic scale on, CalculateList would widen the list
    // instead of restricting the rows.
    m_marksCutRows = true;
    SetDynamicScale(false);
}

void GadListbox::CalculateList()
{
    m_layoutDirty = false;
    for (GadListboxEntry* e = m_first; e; e = e->m_nextEntry)
        e->Hide();
    // A selection above the top entry becomes the top.
    for (GadListboxEntry* e = m_first; e && m_selected; e = e->m_nextEntry) {
        if (e == m_top)
            break;
        if (e == m_selected) {
            m_top = m_selected;
            break;
        }
    }
    if (!m_top)
        m_top = m_first;
    float x = 0.0f, y = 0.0f;
    for (GadListboxEntry* e = m_top; e; e = e->m_nextEntry) {
        e->SetPos(EkCoord2d(x, y));
        EkCoord2d size = GetSize();
        if (m_vertical) {
            // With dynamic scale the list only grows here, to the widest row placed; it is not
            // narrowed again when that row goes.
            if (m_dynamicScale) {
                if (e->GetSize().x > size.x)
                    size.x = e->GetSize().x;
            } else {
                if (auto* text = dynamic_cast<GadText*>(e)) {
                    if (m_marksCutRows)
                        text->SetMarksCut(true);
                    // The cut mark and the narrowing floor are set before RestrictWidth, which
                    // fits the row.
                    text->SetNarrowsToFit(m_rowNarrowFloor);
                }
                e->RestrictWidth(size.x);
            }
            y += e->GetSize().y;
        } else {
            x += e->GetSize().x;
            if (e->GetSize().y > size.y)
                size.y = e->GetSize().y;
        }
        SetSize(size);
        // An entry that fits exactly is shown. In a list 50 high with rows of 20, the ends are at
        // 20, 40 and 60, so the third row stays hidden and the pass stops.
        if (x > size.x || y > size.y)
            break;
        e->Unhide();
    }
    if (GadHorizDragbar* bar = GetHorizScrollbar())
        bar->SetSteps(float(m_count));
    if (GadVertiDragbar* bar = GetVertiScrollbar())
        bar->SetSteps(float(m_count));
}

void GadListbox::Select(GadListboxEntry* entry, bool updateBars)
{
    if (!entry)
        entry = m_first;
    if (!entry || entry->m_listbox != this)
        return;
    if (m_selected) {
        // Brings the visibility flags up to date for the test further down; the old selection
        // still counts in this pass.
        CalculateList();
        m_selected->Deselect();
    }
    // Set before the notification, so a callback that asks the list gets the new entry. If the
    // callback deletes the entry, Detach clears m_selected and the check below returns before the
    // pointer is used.
    m_selected = entry;
    entry->Select();
    // The entry may have gone from the list in its own notification.
    if (m_selected != entry)
        return;
    if (!entry->IsVisible()) {
        // Scrolls until the selection is shown; a selection above the top
        // becomes the top with the first layout.
        while (m_top && m_top != entry && !entry->IsVisible()) {
            // The top is already the last entry, so the selection must lie above it and no step
            // forward can reach it.
            if (!m_top->m_nextEntry) {
                m_top = entry;
                CalculateList();
                break;
            }
            m_top = m_top->m_nextEntry;
            CalculateList();
        }
    }
    if (updateBars && m_count > 0) {
        int index = 0;
        for (GadListboxEntry* e = m_first; e && e != entry; e = e->m_nextEntry)
            ++index;
        if (m_count != 1) {
            // Moving a bar may send a drag event back to WindowEvent, which ignores it while this
            // is off.
            m_scrollSync = false;
            // The first entry gives 0 and the last 1; the third of five gives 2 / 4 = 0.5. A
            // single entry is left out above, as it would divide by zero.
            const float v = float(index) / float(m_count - 1);
            if (GadVertiDragbar* bar = GetVertiScrollbar())
                bar->SetValue(v);
            if (GadHorizDragbar* bar = GetHorizScrollbar())
                bar->SetValue(v);
            m_scrollSync = true;
        }
    }
}

void GadListbox::SelectNeighbour(bool next)
{
    if (!m_selected) {
        Select(m_first, true);
        return;
    }
    // There is no wrapping: at either end the selection stays where it is.
    if (GadListboxEntry* n = next ? m_selected->m_nextEntry : m_selected->m_prevEntry)
        Select(n, true);
}

void GadListbox::Render(GtScreen*)
{
    // Layout waits until drawing, so several changes in a row can share one pass.
    if (m_layoutDirty)
        CalculateList();
}

void GadListbox::Input(InputEvent* event)
{
    if (!event)
        return;
    switch (event->kind) {
    case INPUT_KEY_DOWN:
    case INPUT_KEY_REPEAT:
        if (event->code == 28) {
            if (m_selected)
                SetActiveChild(m_selected);
        } else if (m_vertical ? event->code == 200 : event->code == 203) {
            SelectNeighbour(false);
        } else if (m_vertical ? event->code == 208 : event->code == 205) {
            SelectNeighbour(true);
        }
        break;
    case INPUT_MOUSE_DOWN:
        // A press on no entry: the list is left without a selection.
        m_selected = nullptr;
        break;
    case INPUT_WHEEL:
        SelectNeighbour(event->code < 0);
        break;
    default:
        break;
    }
}

bool GadListbox::ReqActivate() { return true; }

bool GadListbox::ReqDeactivate() { return true; }

bool GadListbox::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    if (const float* value = event->GetDragValue()) {
        if (m_count == 0 || !m_scrollSync)
            return true;
        const float v = *value;
        // To the nearest entry; an exact half goes down.
        const double at = std::ceil(double(v) * double(m_count - 1) - 0.5);
        // Values outside 0 to 1 end at the first or last entry. With five entries, 0.6 gives 2.4
        // and index 2, and 0.625 gives 2.5 and also index 2.
        const int index = at < 0.0 ? 0 : at > double(m_count - 1) ? m_count - 1 : int(at);
        GadListboxEntry* e = m_first;
        for (int i = 0; i < index && e; ++i)
            e = e->m_nextEntry;
        // The bars are not updated, so the dragged marker is not pulled back to the entry's exact
        // step.
        if (e)
            Select(e, false);
        return true;
    }
    // The handle is replaced so that the receiver sees the list box as the sender.
    event->handle = GetHandle();
    ForwardWindowEvent(event);
    return true;
}
