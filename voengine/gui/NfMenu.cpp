/*
 * Runs a tree of menu items, of which one level is shown at a time, the one holding the current
 * item. Input moves the current item or chooses one, and Render draws the level and finds the item
 * under the pointer, which the next mouse press and release rely on. Items learn of being chosen,
 * entered or left through OnEvent. Choosing an item of type 2 is put off until Render has shown a
 * loading screen. Deleted items are unlinked but kept until the menu goes, so code still holding
 * one after an event can check m_linked.
 */
#include "voengine/gui/NfMenu.h"

#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/gui/GuiTextWidth.h"

#include <algorithm>
#include <string>

namespace {
constexpr int kEscape = 1, kEnter = 28, kUp = 200, kLeft = 203, kRight = 205, kDown = 208;
} // namespace

NfMenu::NfMenu() = default;

NfMenu::~NfMenu()
{
    Close();
    // Both loops rely on an item's destructor to take it off the list being emptied.
    while (m_first)
        delete m_first;
    while (!m_removed.empty())
        delete m_removed.back();
}

bool NfMenu::Open(NfMain* main)
{
    m_main = main;
    Close();
    if (!main || !main->GetTextureBank())
        return false;
    m_font = std::make_unique<GtFont>(main->GetTextureBank(), "Graphics\\Fonts");
    if (!m_font->Load("Graphics\\Fonts\\glow.fnt")) {
        m_font.reset();
    } else {
        std::string all;
        for (int c = 1; c < 256; ++c)
            all += char(c);
        // One height, measured over all characters from 1 to 255, serves every row. The string
        // goes through "%s" because it contains a percent sign itself.
        m_lineHeight = m_font->GetStringHeight("%s", all.c_str());
    }
    m_pointerGroup = std::make_unique<GtTextureGroup>(main->GetTextureBank());
    m_pointerGroup->AddSearchPath("Graphics\\Frontend\\Cursors");
    m_pointer = m_pointerGroup->AddTexture("mousepek", false, false);
    m_pointerX = m_pointerY = 0.0f;
    if (GtScreen* screen = main->GetScreen()) {
        m_screenWidth = screen->width;
        m_screenHeight = screen->height;
    }
    // Without its font the menu still works; it draws nothing but the
    // pointer.
    return true;
}

void NfMenu::Close()
{
    m_font.reset();
    m_pointerGroup.reset();
    // The pointer texture came from the group just released, so the reference goes with it.
    m_pointer = nullptr;
}

NfMenuItem* NfMenu::AddItem(const char* text, NfMenuItem* parent, NfMenuItem* after, NFMENUITEMTYPE type,
                            bool enabled)
{
    return new NfMenuItem(text, this, parent, after, type, enabled);
}

// Takes an item out of the menu without freeing it. Event 5 and the choice of a new current item
// come before Unlink, because stepping to a sibling needs the links.
void NfMenu::DeleteItem(NfMenuItem* item)
{
    if (!item || !item->m_linked || item->m_menu != this)
        return;
    item->FreeChildren();
    item->OnEvent(5);
    if (m_current == item || (m_current && item->IsParentTo(m_current))) {
        // SelectNextItem gives the item itself back when it finds no other to move to.
        NfMenuItem* next = SelectNextItem(item);
        // With no other selectable sibling the parent level takes over.
        m_current = next != item ? next : FindFirstItem(item->m_parent);
        if (m_current == item)
            m_current = nullptr;
    }
    for (NfMenuItem*& key : m_keys)
        if (key == item)
            key = nullptr;
    if (m_hover == item)
        m_hover = nullptr;
    if (m_pressed == item)
        m_pressed = nullptr;
    // The splash state is reset too, or Render would show the loading screen for an item that is
    // gone.
    if (m_pending == item) {
        m_pending = nullptr;
        m_splash = 0;
    }
    item->SetColor(nullptr);
    item->Unlink();
    m_removed.push_back(item);
}

// Drops the pointers to an item for good, from the list of removed ones and as the current item.
void NfMenu::ForgetRemoved(NfMenuItem* item)
{
    m_removed.erase(std::remove(m_removed.begin(), m_removed.end(), item), m_removed.end());
    if (m_current == item)
        m_current = nullptr;
}

void NfMenu::BindKey(int code, NfMenuItem* item)
{
    if (code >= 0 && code < 256)
        m_keys[code] = item;
}

bool NfMenu::IsConnected() const
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    return server && server->IsConnected();
}

bool NfMenu::Movable(NfMenuItem* item) const
{
    return item && item->m_type != 0 && item->m_type != 7 && item->IsShown(IsConnected());
}

// Searches from the given item onward, not from the start of its level. If all are of type 0 it
// returns the given item, so callers that must not land on one test the type again. Null gives
// null.
NfMenuItem* NfMenu::FindFirstItem(NfMenuItem* item)
{
    for (NfMenuItem* i = item; i; i = i->m_next)
        if (i->m_type != 0)
            return i;
    return item;
}

// Sends event 2 to the item left and then event 1 to the one entered; disabled items get neither.
void NfMenu::Handover(NfMenuItem* from, NfMenuItem* to)
{
    if (from && from->m_enabled && from->m_type != 0)
        from->OnEvent(2);
    if (to && to->m_enabled)
        to->OnEvent(1);
}

// Walks the level in a circle past items that are not movable, and returns the starting item if it
// comes round to it. The events are sent here but m_current is not changed, so the caller has to
// store the result.
NfMenuItem* NfMenu::Step(NfMenuItem* item, bool forward)
{
    if (!item || (!item->m_next && !item->m_prev))
        return item;
    for (NfMenuItem* p = item;;) {
        p = forward ? (p->m_next ? p->m_next : item->GetFirstItem()) : (p->m_prev ? p->m_prev : item->GetLastItem());
        if (p == item)
            return item;
        if (Movable(p)) {
            Handover(item, p);
            return p;
        }
    }
}

NfMenuItem* NfMenu::SelectNextItem(NfMenuItem* item) { return Step(item, true); }

NfMenuItem* NfMenu::SelectPrevItem(NfMenuItem* item) { return Step(item, false); }

// Returns the item itself when there is no level above; callers compare the two to notice the top.
NfMenuItem* NfMenu::SelectParentItem(NfMenuItem* item)
{
    NfMenuItem* p = item ? FindFirstItem(item->m_parent) : nullptr;
    if (!p || p->m_type == 0)
        return item;
    Handover(item, p);
    return p;
}

NfMenuItem* NfMenu::SelectChildItem(NfMenuItem* item)
{
    NfMenuItem* p = item ? FindFirstItem(item->m_firstChild) : nullptr;
    if (!p || p->m_type == 0)
        return item;
    Handover(item, p);
    return p;
}

void NfMenu::EnsureCurrent()
{
    if (!m_current && m_first)
        m_current = FindFirstItem(m_first);
}

void NfMenu::Activate()
{
    // A button pressed before the menu opened must not count as a click when it is released.
    m_buttonHeld = false;
    m_hover = nullptr;
    m_active = true;
    EnsureCurrent();
    // A level with nothing selectable leaves the current item as it is.
    const bool connected = IsConnected();
    // Leaves an item of type 0 or one not shown in the present connection state. It stops when
    // stepping gives the same item back or returns to the start.
    for (NfMenuItem* start = m_current; m_current && (m_current->m_type == 0 || !m_current->IsShown(connected));) {
        NfMenuItem* next = SelectNextItem(m_current);
        if (next == m_current || next == start)
            break;
        m_current = next;
    }
}

NfMenuItem* NfMenu::GotoTopItem()
{
    // Up to the parent's level; nothing is current above the top.
    if (m_current)
        m_current = FindFirstItem(m_current->m_parent);
    return m_current;
}

NfMenuItem* NfMenu::GotoParentItem(bool twoLevels)
{
    if (!m_current) {
        EnsureCurrent();
        return m_current;
    }
    if (!m_active)
        return m_current;
    NfMenuItem* p = SelectParentItem(m_current);
    // With twoLevels the move goes one level further up if there is one, and otherwise stays at
    // the parent. At the top the menu closes instead.
    if (p && p != m_current)
        m_current = twoLevels ? FindFirstItem(p->m_parent) ? FindFirstItem(p->m_parent) : p : p;
    else
        Deactivate();
    return m_current;
}

NfMenuItem* NfMenu::GotoChildItem()
{
    if (!m_current) {
        EnsureCurrent();
        return m_current;
    }
    // Event 0 comes first, and its result decides whether the menu goes down a level.
    if (m_current->m_enabled && m_current->OnEvent(0))
        if (NfMenuItem* c = SelectChildItem(m_current))
            m_current = c;
    return m_current;
}

void NfMenu::Choose(NfMenuItem* item)
{
    if (!item)
        return;
    // Only noted here: Render sends event 0 once the loading screen has been drawn.
    if (item->m_type == 2) {
        m_pending = item;
        m_splash = 1;
        return;
    }
    // The handler may delete the item; m_linked can still be read because DeleteItem keeps the
    // object.
    if (item->OnEvent(0) && item->m_linked)
        m_current = SelectChildItem(item);
}

bool NfMenu::Input(InputEvent* event)
{
    if (!event)
        return true;
    switch (event->kind) {
    case INPUT_KEY_DOWN: {
        // A closed menu ignores every key but Escape, which opens it.
        if (!m_first || (!m_active && event->code != kEscape))
            break;
        EnsureCurrent();
        switch (event->code) {
        case kEscape:
            if (!m_active) {
                m_active = true;
            } else {
                NfMenuItem* p = SelectParentItem(m_current);
                if (p && p != m_current)
                    m_current = p;
                else
                    Deactivate();
            }
            break;
        case kEnter:
            if (m_current && m_current->m_enabled)
                Choose(m_current);
            break;
        case kUp:
        case kDown:
            // Otherwise a pointer resting on a row would take the selection back at the next
            // Render.
            m_pointerMoved = false;
            m_current = event->code == kUp ? SelectPrevItem(m_current) : SelectNextItem(m_current);
            break;
        case kLeft:
        case kRight:
            if (m_current)
                m_current->OnEvent(event->code == kLeft ? 3 : 4);
            break;
        default:
            break;
        }
        break;
    }
    case INPUT_MOUSE_DOWN:
        m_pointerMoved = true;
        m_buttonHeld = true;
        // The release counts as a click only over the same item.
        if (event->code == 0)
            m_pressed = m_hover;
        break;
    case INPUT_MOUSE_UP:
        m_pointerMoved = true;
        if (!m_buttonHeld)
            break;
        m_buttonHeld = false;
        if (event->code == 0) {
            NfMenuItem* p = m_hover;
            if (!m_active || !p || p != m_pressed)
                break;
            // A negative timer means no click is waiting. An item of type 5 needs two: the first
            // makes it current and sets the timer to 500, and the second, while the timer is not
            // negative, chooses it. Clicking another item of type 5 in between selects that one
            // and starts again.
            if (m_clickTimer < 0) {
                if (p->m_type == 5)
                    m_current = p;
                else if (m_current && m_current->m_enabled)
                    Choose(p);
                m_clickTimer = 500;
            } else if (p->m_type != 5 || p == m_current) {
                Choose(p);
                m_clickTimer = -1;
            } else {
                m_current = p;
                m_clickTimer = 500;
            }
        } else if (m_active && m_current && m_current->m_type != 5) {
            NfMenuItem* p = SelectParentItem(m_current);
            if (p)
                m_current = p;
        }
        break;
    case INPUT_MOUSE_X:
    case INPUT_MOUSE_Y: {
        // The code is a movement, not a position. The inner max keeps the upper bound from falling
        // below zero while the screen size is 0.
        m_pointerMoved = true;
        if (event->kind == INPUT_MOUSE_X)
            m_pointerX = std::clamp(m_pointerX + float(event->code), 0.0f, float(std::max(0, m_screenWidth - 1)));
        else
            m_pointerY = std::clamp(m_pointerY + float(event->code), 0.0f, float(std::max(0, m_screenHeight - 1)));
        break;
    }
    default:
        break;
    }
    return true;
}

void NfMenu::Refresh(float elapsed)
{
    // An elapsed value of 16000 takes the timer from 500 to 484; below -1 it is held at -1.
    const float t = float(m_clickTimer) - elapsed * 0.001f;
    m_clickTimer = t < -1.0f ? -1 : int(t);
}

// Gives the widest text of the item's whole level, hidden items included and type 7 left out. The
// cap of 1048576 keeps the position sums in Render within int.
int NfMenu::GetTotalWidth(NfMenuItem* item)
{
    if (!item || !m_font)
        return 0;
    int64_t width = 0;
    for (NfMenuItem* i = item->GetFirstItem(); i; i = i->m_next)
        if (i->m_type != 7 && i->m_text)
            width = std::max(width, GuiTextWidth(m_font.get(), i->GetText()));
    return int(std::min<int64_t>(width, 1 << 20));
}

void NfMenu::SplashLoadingScreen(GtScreen* screen)
{
    screen->ScreenClear();
    if (!m_font)
        return;
    m_font->SetScreen(screen);
    m_font->SetColor(EkColorInt(0xFFFFFFFFu));
    const char* text = "Loading . . .";
    m_font->Print((m_screenWidth - m_font->GetStringWidth("%s", text)) / 2, (m_screenHeight - m_lineHeight) / 2, text);
}

void NfMenu::Render(GtScreen* screen)
{
    if (!screen)
        return;
    m_screenWidth = screen->width;
    m_screenHeight = screen->height;
    // The splash runs over two frames, 1 to 2 to 0, even with the menu closed. The first only
    // draws; the second draws again and then sends event 0, so the loading screen has already had
    // a frame when a long handler starts.
    if (m_splash == 1) {
        m_splash = 2;
        SplashLoadingScreen(screen);
        return;
    }
    if (m_splash == 2) {
        m_splash = 0;
        SplashLoadingScreen(screen);
        // Cleared before the event, so that a handler may set a new pending item without losing
        // it.
        NfMenuItem* pending = m_pending;
        m_pending = nullptr;
        if (pending && pending->OnEvent(0) && pending->m_linked) {
            NfMenuItem* c = SelectChildItem(pending);
            if (c && c != pending)
                m_current = c;
        }
        return;
    }
    if (!m_active || !m_first || !m_font)
        return;
    EnsureCurrent();
    if (!m_current)
        return;
    m_font->SetScreen(screen);
    const int W = GetTotalWidth(m_current);
    const int n = int(m_current->GetTotalItemCount());
    const int h = m_lineHeight;
    int y = (m_screenHeight - n * h) / 2;
    const int x = (m_screenWidth - W) / 2;
    // Found afresh in each drawn frame, so it is null when the pointer is on no row.
    m_hover = nullptr;
    const bool connected = IsConnected();
    for (NfMenuItem* i = m_current->GetFirstItem(); i; i = i->m_next) {
        if (!i->IsShown(connected))
            continue;
        // On a 640 wide screen with W = 200, x is 220 and the bar runs from 218 to 422.
        if (i == m_current && i->m_type != 0)
            screen->Fill(EkColorInt(0x7F3F3FBFu), float(x - 2), float(y - 1), float(W + 4), float(h + 2),
                         GT_ALPHA(3));
        // The hit area has the level's common width, not that of the row's own text.
        if (i->m_enabled && i->m_type != 0 && m_pointerX >= float(x) && m_pointerX <= float(x + W) &&
            m_pointerY >= float(y) && m_pointerY <= float(y + h)) {
            m_hover = i;
            // Hovering changes the current item without sending events 1 and 2. This row's bar was
            // decided above, so it appears in the next frame.
            if (m_pointerMoved && i->m_type != 5)
                m_current = i;
        }
        if (i->m_text) {
            m_font->SetColor(EkColorInt(i->GetColor()));
            const int tw = int(std::min<int64_t>(GuiTextWidth(m_font.get(), i->GetText()), 1 << 20));
            m_font->Print(x + (W - tw) / 2, y, i->GetText());
        }
        // The step equals the bar's height, so the bars of neighbouring rows would touch without
        // overlapping.
        y += h + 2;
    }
}

void NfMenu::RenderMouse(GtScreen* screen)
{
    if (!screen || !m_active || !m_first)
        return;
    if (GtTexture* t = GtTextureReference::GetTexture(m_pointer))
        screen->Blit(t, m_pointerX, m_pointerY);
}

void NfMenu::SetMousePos(EkCoord2d pos)
{
    // An unchanged position does not count as movement, so repeated calls leave a selection made
    // by keys alone.
    if (pos.x != m_pointerX || pos.y != m_pointerY) {
        m_pointerX = pos.x;
        m_pointerY = pos.y;
        m_pointerMoved = true;
    }
}
