/*
 * Keeps one entry of a menu tree: its place among its siblings, its text, its colour and whether
 * it shows. Siblings form a doubly linked list whose head is held by the item they sit under, or
 * by the menu for the top level. The constructor links a new item in; the destructor frees the
 * children first and then takes the item out, so its neighbours stay joined. Option text is a
 * snapshot: it changes only when MakeOptionName runs again.
 */
#include "voengine/gui/NfMenuItem.h"

#include "voengine/core/console/NfText.h"
#include "voengine/gui/NfMenu.h"

#include <cassert>
#include <cstdio>
#include <cstring>

NfMenuItem::NfMenuItem(const char* text, NfMenu* menu, NfMenuItem* parent, NfMenuItem* after, NFMENUITEMTYPE type,
                       bool enabled)
    : m_type(type), m_enabled(enabled), m_menu(menu)
{
    m_text.reset(nftext::CopyText(text));
    m_parent = parent;
    m_holder = parent;
    // A linked `after` decides the list, whatever parent was given; m_parent still records that
    // parent. An `after` that was already taken out of the tree is ignored, and the parent or the
    // menu decides instead.
    if (after && after->m_linked) {
        m_holder = after->m_holder;
        m_prev = after;
        m_next = after->m_next;
        if (m_next)
            m_next->m_prev = this;
        after->m_next = this;
    } else if (parent && parent->m_firstChild) {
        NfMenuItem* before = nullptr;
        NfMenuItem* last = parent->m_firstChild;
        // A sorted parent takes the new item before its first child that is no heading and whose
        // text is not smaller, ignoring case: "Charlie" goes between "Alpha" and "Delta", and
        // ahead of an existing "charlie". A heading or an item without text goes to the end.
        if (parent->m_sorted && type != 0 && text) {
            for (NfMenuItem* c = parent->m_firstChild; c; c = c->m_next) {
                if (c->m_type == 0 || (c->m_text && nftext::CompareNoCase(c->m_text.get(), text) < 0))
                    continue;
                before = c;
                break;
            }
        }
        while (last->m_next)
            last = last->m_next;
        if (before) {
            m_next = before;
            m_prev = before->m_prev;
            if (m_prev)
                m_prev->m_next = this;
            else
                parent->m_firstChild = this;
            before->m_prev = this;
        } else {
            m_prev = last;
            last->m_next = this;
        }
    } else if (parent) {
        parent->m_firstChild = this;
    } else if (menu) {
        NfMenuItem* last = menu->m_first;
        while (last && last->m_next)
            last = last->m_next;
        if (last) {
            last->m_next = this;
            m_prev = last;
        } else {
            menu->m_first = this;
        }
    }
}

NfMenuItem::~NfMenuItem()
{
    FreeChildren();
    m_colour.reset();
    m_text.reset();
    if (m_linked)
        Unlink();
    else if (m_menu)
        m_menu->ForgetRemoved(this);
}

void NfMenuItem::Unlink()
{
    assert(m_linked);
    // An item without a predecessor heads its list, so the head pointer in the holder or the menu
    // has to move on. FreeChildren relies on this to reach its end.
    if (m_prev)
        m_prev->m_next = m_next;
    else if (m_holder && m_holder->m_firstChild == this)
        m_holder->m_firstChild = m_next;
    else if (m_menu && m_menu->m_first == this)
        m_menu->m_first = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    m_next = m_prev = nullptr;
    m_linked = false;
}

bool NfMenuItem::OnEvent(NFMENUEVENT) { return true; }

void NfMenuItem::SetText(const char* text)
{
    m_text.reset(nftext::CopyText(text));
}

void NfMenuItem::SetColor(const uint32_t* argb)
{
    if (argb)
        m_colour = *argb;
    else
        m_colour.reset();
}

uint32_t NfMenuItem::GetColor() const
{
    // Disabled grey wins even over a colour set with SetColor.
    if (!m_enabled)
        return 0xFF7F7F7Fu;
    if (m_colour)
        return *m_colour;
    return m_type == 0 ? 0xFFFF6F6Fu : 0xFFFFFFFFu;
}

void NfMenuItem::MakeOptionName()
{
    if (!m_option)
        return;
    const NfMenuOption& o = *m_option;
    const char* name = o.name ? o.name : "";
    // snprintf cuts a longer result to 1023 characters and the closing zero.
    char text[1024];
    switch (o.kind) {
    case 1: std::snprintf(text, sizeof text, "%s = %s", name, o.value.b ? "yes" : "no"); break;
    case 2: std::snprintf(text, sizeof text, "%s = %i", name, o.value.i); break;
    case 3: std::snprintf(text, sizeof text, "%s = %.2f", name, double(o.value.f)); break;
    case 4: std::snprintf(text, sizeof text, "%s = %s", name, o.text ? o.text : ""); break;
    // Value 3 with the range 1 to 9 and the name "Lives" gives "Lives = 3 (1-9)".
    case 5: std::snprintf(text, sizeof text, "%s = %i (%i-%i)", name, o.value.i, o.minimum.i, o.maximum.i); break;
    case 6:
        std::snprintf(text, sizeof text, "%s = %.2f (%.2f-%.2f)", name, double(o.value.f), double(o.minimum.f),
                      double(o.maximum.f));
        break;
    case 7: {
        // A value without a name shows as a number rather than reading
        // outside the names.
        const bool named = o.valueNames && o.value.i >= 0 && o.value.i < o.valueCount && o.valueNames[o.value.i];
        if (named)
            std::snprintf(text, sizeof text, "%s = %s", name, o.valueNames[o.value.i]);
        else
            std::snprintf(text, sizeof text, "%s = %i", name, o.value.i);
        break;
    }
    // An unknown kind leaves the present text as it is.
    default: return;
    }
    SetText(text);
}

void NfMenuItem::FreeChildren()
{
    while (m_firstChild)
        delete m_firstChild;
}

NfMenuItem* NfMenuItem::GetFirstItem()
{
    NfMenuItem* i = this;
    while (i->m_prev)
        i = i->m_prev;
    return i;
}

NfMenuItem* NfMenuItem::GetLastItem()
{
    NfMenuItem* i = this;
    while (i->m_next)
        i = i->m_next;
    return i;
}

bool NfMenuItem::IsShown(bool connected) const
{
    switch (m_type) {
    case 7: return false;
    case 1:
    case 2: return !connected;
    case 4: return connected;
    default: return true;
    }
}

unsigned long NfMenuItem::GetPrevItemCount() const
{
    const bool connected = m_menu && m_menu->IsConnected();
    unsigned long n = 0;
    for (const NfMenuItem* i = m_prev; i; i = i->m_prev)
        n += i->IsShown(connected);
    return n;
}

unsigned long NfMenuItem::GetNextItemCount() const
{
    const bool connected = m_menu && m_menu->IsConnected();
    unsigned long n = 0;
    for (const NfMenuItem* i = m_next; i; i = i->m_next)
        n += i->IsShown(connected);
    return n;
}

// The item counts itself even when the visibility rule hides it.
unsigned long NfMenuItem::GetTotalItemCount() const { return GetPrevItemCount() + GetNextItemCount() + 1; }

bool NfMenuItem::IsParentTo(NfMenuItem* item) const
{
    // Climbs by m_parent, not m_holder, and finds an ancestor at any depth. An item is not its own
    // parent, and null gives false.
    for (NfMenuItem* p = item ? item->m_parent : nullptr; p; p = p->m_parent)
        if (p == this)
            return true;
    return false;
}
