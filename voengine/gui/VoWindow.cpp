/*
 * Runs a tree of windows and gadgets: links them to the root's desk, routes input to the focused
 * one, draws frames and contents, and caches the textures and fonts they share. Input starts at
 * the top-level window and follows m_activeChild downwards; each level may first move the focus or
 * stop the event, and the last window reached handles it. Drawing goes the same way down the child
 * lists, and also works out the outer size and client position that hit tests read later. A window
 * that moves between two frames must therefore go through PlaceOnScreen. Closing only marks the
 * top-level window; the desk deletes it afterwards.
 */
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoDesk.h"

#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/console/NfText.h"
#include "voengine/gui/GadHorizDragbar.h"
#include "voengine/gui/GadVertiDragbar.h"
#include "voengine/gui/GuiPixels.h"
#include "voengine/gui/VoWindowEvent.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Client size of a window made without a parent handle; the constructor that takes a rectangle
// replaces it.
constexpr float kDefaultWidth = 400.0f;
constexpr float kDefaultHeight = 200.0f;
constexpr uint32_t kDefaultFill = 0xEF000010u;

// The shared textures and fonts, cached by id; new entries at the head.
// Each list owns its first entry, each entry the next.
struct WindowTexture {
    WindowTexture(VOWINDOWTEXTURE id, GtTextureReference* reference, std::unique_ptr<WindowTexture> next)
        : id(id), reference(reference), next(std::move(next)) {}
    VOWINDOWTEXTURE id;
    GtTextureReference* reference; // s_pTextureGroup's
    std::unique_ptr<WindowTexture> next;
};
struct WindowFont {
    WindowFont(VOWINDOWFONT id, std::unique_ptr<GtFont> font, std::unique_ptr<WindowFont> next)
        : id(id), font(std::move(font)), next(std::move(next)) {}
    VOWINDOWFONT id;
    std::unique_ptr<GtFont> font;
    std::unique_ptr<WindowFont> next;
};

// Shared by every window. The first window made while the root has a texture bank creates the
// group, and FreeStaticData drops all three.
std::unique_ptr<GtTextureGroup> s_pTextureGroup;
std::unique_ptr<WindowTexture> s_pTextures;
std::unique_ptr<WindowFont> s_pFonts;

// Lets a list go from its head on, without a call per entry on the stack.
template <class Entry> void FreeList(std::unique_ptr<Entry>& head)
{
    // The move takes the rest of the list out of the old head before that head is deleted, so its
    // destructor finds no successor to delete in turn.
    while (head)
        head = std::move(head->next);
}

int Whole(float v) { return GuiWhole(v); }

} // namespace

VoWindow::VoWindow(VOWINDOWSTYLE style, VoWindowCallback* callback, unsigned parentHandle)
{
    Construct(style, callback, parentHandle);
}

VoWindow::VoWindow(float x, float y, float w, float h, VOWINDOWSTYLE style, VoWindowCallback* callback,
                   unsigned parentHandle)
{
    // Construct comes first because it fills the position and size with defaults or the parent's
    // values, which the caller's rectangle must then replace.
    Construct(style, callback, parentHandle);
    m_pos = EkCoord2d(x, y);
    m_clientSize = EkCoord2d(w, h);
}

void VoWindow::ResetMembers()
{
    m_handle = 0;
    m_prevWin = m_nextWin = m_parent = m_firstChild = m_sibling = m_activeChild = nullptr;
    m_dragging = false;
    m_visible = true;
    m_alive = true;
    m_dim = false;
    m_layoutCoversChildren = true;
    m_layoutName = "VoWindow";
    m_fill = EkColorInt(kDefaultFill);
    m_hScroll = nullptr;
    m_vScroll = nullptr;
    m_caption.reset();
}

// Common part of both constructors. Without a root the window keeps handle 0 and is linked
// nowhere; the later steps all need the root.
void VoWindow::Construct(VOWINDOWSTYLE style, VoWindowCallback* callback, unsigned parentHandle)
{
    ResetMembers();
    m_style = style;
    m_callback = callback;
    NfMain* main = NfMain::Get();
    if (!main)
        return;
    m_handle = main->ReqNewWinHandle();
    if (!s_pTextureGroup && main->GetTextureBank()) {
        s_pTextureGroup = std::make_unique<GtTextureGroup>(main->GetTextureBank());
        s_pTextureGroup->AddSearchPath("Graphics\\Frontend\\Window");
    }
    // A child goes to the head of its parent's list, so every walk over the children meets the
    // newest first. It starts out with the parent's position and sizes until its maker sets
    // others.
    if (parentHandle != 0) {
        if (VoWindow* parent = main->GetWindow(parentHandle)) {
            assert(parent != this && parent->m_handle == parentHandle);
            m_parent = parent;
            m_sibling = parent->m_firstChild;
            parent->m_firstChild = this;
            m_pos = parent->m_pos;
            m_outerSize = parent->m_outerSize;
            m_clientSize = parent->m_clientSize;
            m_clientScreenPos = parent->m_pos;
        }
    } else {
        m_pos = EkCoord2d(0.0f, 0.0f);
        m_clientSize = EkCoord2d(kDefaultWidth, kDefaultHeight);
    }
    // Link asserts that both list pointers are null, which ResetMembers has seen to.
    VoDesk::Of(main)->Link(this, parentHandle == 0);
}

VoWindow::~VoWindow()
{
    m_caption.reset();
    VoDesk* desk = VoDesk::Of(NfMain::Get());
    // Out of the list of all windows.
    if (desk)
        desk->Unlink(this);
    // A window owns its children: each unlinks itself, so the loop ends.
    while (m_firstChild) {
        // The child's own destructor moves m_firstChild on and clears m_activeChild if it pointed
        // there, so this window must still be intact while its children go.
        VoWindow* child = m_firstChild;
        assert(child->m_parent == this);
        delete child;
        assert(m_firstChild != child);
    }
    if (m_parent) {
        bool listed = false;
        // Walking the links instead of the windows lets the head and a middle entry be taken out
        // by the same assignment.
        for (VoWindow** link = &m_parent->m_firstChild; *link; link = &(*link)->m_sibling)
            if (*link == this) {
                *link = m_sibling;
                listed = true;
                break;
            }
        assert(listed && "a child is in its parent's list until it goes");
        (void)listed;
        if (m_parent->m_activeChild == this)
            m_parent->m_activeChild = nullptr;
    } else if (desk) {
        desk->UnlinkTop(this);
    }
    m_parent = nullptr;
    m_sibling = nullptr;
}

void VoWindow::SaveUserdata(FILE*, int) {}

void VoWindow::OnScaling() {}

void VoWindow::OnMovement() {}

// Moves the focus to the child under the pointer, the newest first. The result says whether the
// event may go on: false only if nothing takes the hit, clearOnMiss is set and the active child
// refuses to let go.
bool VoWindow::FocusChildAt(const EkCoord2d& pointer, bool clearOnMiss)
{
    for (VoWindow* child = m_firstChild; child; child = child->m_sibling) {
        if (!child->IsInside(pointer))
            continue;
        if (child == m_activeChild)
            return true;
        // If the active child refuses, the walk goes on, since the active child itself may lie
        // under the same point. If the new child refuses, the old one stays active and the event
        // still goes on.
        if (!m_activeChild || m_activeChild->ReqDeactivate()) {
            if (child->ReqActivate())
                m_activeChild = child;
            return true;
        }
    }
    if (!clearOnMiss || !m_activeChild)
        return true;
    if (m_activeChild->ReqDeactivate()) {
        m_activeChild = nullptr;
        return true;
    }
    return false;
}

// Moves the focus among the direct children. False means that the key is used up here; true passes
// it on to the active child.
bool VoWindow::TabFocus(bool alongList)
{
    // The focus is deeper down, so the Tab is left to the active child, whose own PreprocessInput
    // then moves it among its children.
    if (m_activeChild && m_activeChild->m_activeChild)
        return true;
    if (m_activeChild && !m_activeChild->ReqDeactivate())
        return false;
    // The children in list order (newest first).
    std::vector<VoWindow*> list;
    int active = -1;
    for (VoWindow* c = m_firstChild; c; c = c->m_sibling) {
        if (c == m_activeChild)
            active = int(list.size());
        list.push_back(c);
    }
    const int count = int(list.size());
    VoWindow* chosen = nullptr;
    if (alongList) {
        // After the active child in list order, then from the first child
        // up to it; the active child is no candidate.
        for (int k = 1; k <= count && !chosen; ++k) {
            // With four children and number 2 active this asks 3, 0 and 1 and stops at 2; with
            // none active it asks 0 to 3.
            const int i = active < 0 ? k - 1 : (active + k) % count;
            if (i == active)
                break;
            if (list[size_t(i)]->ReqActivate())
                chosen = list[size_t(i)];
        }
    } else {
        // The predecessors, going on from the last child, the active child
        // asked last; without one, every child once from the last.
        const int start = active < 0 ? count : active;
        for (int k = 1; k <= count && !chosen; ++k) {
            // The remainder of a negative number is not positive in C++, hence the added count.
            // With four children and number 1 active the order is 0, 3, 2, 1; with none active it
            // is 3, 2, 1, 0. An empty list never gets here, so count is not zero.
            const int i = ((start - k) % count + count) % count;
            if (list[size_t(i)]->ReqActivate())
                chosen = list[size_t(i)];
        }
    }
    // Nobody accepted: m_activeChild is unchanged and the key goes on to it.
    if (!chosen)
        return true;
    m_activeChild = chosen;
    // A focus left over inside the chosen child would catch the next Tab through the first test
    // above, so it is dropped if it agrees. Returning false keeps this Tab from moving the focus
    // again one level down.
    if (chosen->m_activeChild && chosen->m_activeChild->ReqDeactivate())
        chosen->m_activeChild = nullptr;
    return false;
}

// Gives a window the chance to move its focus before the event goes further down. False stops the
// event in InputWindow; a null event passes.
bool VoWindow::PreprocessInput(InputEvent* event)
{
    if (!event)
        return true;
    NfMain* main = NfMain::Get();
    switch (event->kind) {
    case INPUT_KEY_DOWN:
        // Tab; with Shift the focus moves along the child list, that is
        // against the order the children were made in.
        if (event->code == 15)
            return TabFocus(main && main->IsShiftDown());
        return true;
    case INPUT_MOUSE_DOWN:
        return FocusChildAt(main ? main->GetMousePos() : EkCoord2d(), true);
    case INPUT_MOUSE_X:
    case INPUT_MOUSE_Y:
        // With a button held the focus stays put, so a gadget being dragged keeps receiving moves
        // after the pointer has left it. Otherwise the focus follows the pointer, and a miss
        // leaves it where it was.
        if (main && (main->IsLeftButtonDown() || main->IsRightButtonDown()))
            return true;
        FocusChildAt(main ? main->GetMousePos() : EkCoord2d(), false);
        return true;
    default:
        return true;
    }
}

void VoWindow::Render(GtScreen*) {}

// Lets the user drag a top-level window by its frame. Children return at once, so a gadget that
// wants input overrides this.
void VoWindow::Input(InputEvent* event)
{
    if (!event || m_parent)
        return;
    NfMain* main = NfMain::Get();
    const EkCoord2d pointer = main ? main->GetMousePos() : EkCoord2d();
    switch (event->kind) {
    case INPUT_MOUSE_DOWN:
        // Outside the client area means on the frame, given that the press was on the window at
        // all.
        if (!IsInsideClient(pointer)) {
            m_dragging = true;
            m_dragStartPos = m_pos;
            m_dragStartPointer = pointer;
        }
        break;
    case INPUT_MOUSE_UP:
        m_dragging = false;
        break;
    case INPUT_MOUSE_X:
    case INPUT_MOUSE_Y:
        if (!m_dragging)
            break;
        // Measured from where the drag began, so rounding cannot add up: a window at 100 pressed
        // at 130 stands at 120 once the pointer is at 150. Each event kind moves its own axis
        // only.
        if (event->kind == INPUT_MOUSE_X)
            m_pos.x = m_dragStartPos.x - m_dragStartPointer.x + pointer.x;
        else
            m_pos.y = m_dragStartPos.y - m_dragStartPointer.y + pointer.y;
        // The next press may come before the next frame: hit tests must
        // already find the window, and its gadgets, where it now is.
        if (VoDesk* desk = VoDesk::Of(main))
            PlaceOnScreen(desk->ScreenPos(this));
        break;
    default:
        break;
    }
}

bool VoWindow::ReqActivate() { return true; }

// A window being dragged keeps the focus, so that the button release which ends the drag still
// reaches it.
bool VoWindow::ReqDeactivate() { return !m_dragging; }

void VoWindow::Hide() { m_visible = false; }

void VoWindow::Unhide() { m_visible = true; }

// m_activeChild is read only after PreprocessInput, which may have just changed it: a press that
// moves the focus to a gadget is delivered to that gadget in the same call. Only the last window
// of the chain gets Input.
void VoWindow::InputWindow(InputEvent* event)
{
    if (!PreprocessInput(event))
        return;
    VoWindow* w = this;
    while (w->m_activeChild) {
        w = w->m_activeChild;
        if (!w->PreprocessInput(event))
            return;
    }
    w->Input(event);
}

// Fills the background and draws the eight border pieces around it. All pieces are fetched first,
// so a missing one gives false with nothing drawn. `inset` counts for the window set alone; the
// frame set has fixed margins.
bool VoWindow::DrawFrame(GtScreen* screen, VOWINDOWTEXTURE first, int x, int y, int w, int h, int inset)
{
    static const char* const kNames[2][8] = {
        {"frame_top", "frame_topleft", "frame_topright", "frame_low", "frame_lowleft", "frame_lowright",
         "frame_left", "frame_right"},
        {"window_top", "window_topleft", "window_topright", "window_low", "window_lowleft", "window_lowright",
         "window_left", "window_right"}};
    assert(first == VOWINDOWTEXTURE_FRAME_TOP || first == VOWINDOWTEXTURE_WINDOW_TOP);
    GtTexture* t[8];
    for (int i = 0; i < 8; ++i) {
        // The names must stay in the order in which VoWindowTextureAt counts from `first`. A name
        // matters only until its texture is cached.
        t[i] = GtTextureReference::GetTexture(
            GetWindowTexture(VoWindowTextureAt(first, i), kNames[first == VOWINDOWTEXTURE_FRAME_TOP ? 0 : 1][i]));
        if (!t[i])
            return false;
    }
    // The background inside the frame comes first.
    const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
    // The fill leaves 10 pixels at each side, 28 at the top and 41 - 28 = 13 at the bottom.
    if (first == VOWINDOWTEXTURE_FRAME_TOP)
        screen->Fill(m_fill, fx + 10, fy + 28, fw - 20, fh - 41, GT_ALPHA(3));
    else
        screen->Fill(m_fill, fx + float(inset), fy + float(inset), fw - 2 * float(inset), fh - 2 * float(inset),
                     GT_ALPHA(3));
    GtTexture *top = t[0], *topLeft = t[1], *topRight = t[2], *low = t[3], *lowLeft = t[4], *lowRight = t[5],
              *left = t[6], *right = t[7];
    // The top-left piece sets the size for all four corners and the left piece the width of both
    // sides, so the pieces of a set have to match. With corners 32 wide, a frame of 424 gets a top
    // strip of 424 - 64 = 360.
    const float tw = float(topLeft->GetOriginalWidth()), th = float(topLeft->GetOriginalHeight());
    const float lw = float(left->GetOriginalWidth()), bh = float(low->GetOriginalHeight());
    screen->Blit(topLeft, fx, fy);
    screen->BlitStretch(top, fx + tw, fy, fw - 2 * tw, th);
    screen->Blit(topRight, fx + fw - tw, fy);
    screen->BlitStretch(left, fx, fy + th, lw, fh - 2 * th);
    screen->BlitStretch(right, fx + fw - lw, fy + th, lw, fh - 2 * th);
    screen->Blit(lowLeft, fx, fy + fh - th);
    screen->BlitStretch(low, fx + tw, fy + fh - bh, fw - 2 * tw, bh);
    screen->Blit(lowRight, fx + fw - tw, fy + fh - th);
    return true;
}

// Draws the window and its children, and on the way sets m_outerSize and m_clientScreenPos. The
// desk or the parent must have set m_screenPos before. The desk also calls this with a measuring
// screen just to learn the outer size, so the sizes are set before the textures are needed.
void VoWindow::RenderWindow(GtScreen* screen)
{
    if (!screen || !m_visible)
        return;
    const int x = Whole(m_screenPos.x), y = Whole(m_screenPos.y);
    const int w = Whole(m_clientSize.x), h = Whole(m_clientSize.y);
    switch (m_style) {
    case VOWINDOWSTYLE_PLAIN:
        m_outerSize = EkCoord2d(float(w), float(h));
        if (m_fill.GetValue() != 0)
            screen->Fill(m_fill, float(x), float(y), float(w), float(h), GT_ALPHA(3));
        m_clientScreenPos = EkCoord2d(float(x), float(y));
        break;
    case VOWINDOWSTYLE_CAPTION: {
        // A client area of 400 by 200 gives an outer size of 424 by 247: 12 pixels at each side,
        // 32 above and 15 below.
        const int W = w + 24, H = h + 47;
        m_outerSize = EkCoord2d(float(W), float(H));
        if (!DrawFrame(screen, VOWINDOWTEXTURE_FRAME_TOP, x, y, W, H, 0))
            break;
        // No name is needed: DrawFrame has just succeeded, so this texture is in the cache and not
        // null.
        GtTexture* left = GtTextureReference::GetTexture(GetWindowTexture(VOWINDOWTEXTURE_FRAME_LEFT, nullptr));
        if (m_caption)
            if (GtFont* font = GetWindowFont(VOWINDOWFONT_AEROPLANE, "Graphics\\Fonts\\aeroplane.fnt")) {
                font->SetScreen(screen);
                font->SetColor(EkColorInt(IsActive() ? 0xFFFFFFFFu : 0x7FFFFFFFu));
                font->Print(left->GetOriginalWidth() + x, y + 10, m_caption.get());
            }
        m_clientScreenPos = EkCoord2d(float(x + 12), float(y + 32));
        break;
    }
    case VOWINDOWSTYLE_PANEL: {
        int W = w + 10, H = h + 10;
        // The bars are fitted again on each drawing, as the client size may have changed.
        // Positions count from the client origin, which lies 5 pixels inside the frame, so -5 is
        // the outer edge. With a client width of 100, a bar 16 wide starts at 102 and the outer
        // width grows from 110 to 128.
        if (m_vScroll) {
            m_vScroll->SetPos(EkCoord2d(float(w + 2), -5.0f));
            m_vScroll->SetSize(EkCoord2d(m_vScroll->GetSize().x, float(h + 8)));
            W += Whole(m_vScroll->GetSize().x) + 2;
        }
        if (m_hScroll) {
            m_hScroll->SetPos(EkCoord2d(-5.0f, float(h + 2)));
            m_hScroll->SetSize(EkCoord2d(float(w + 8), m_hScroll->GetSize().y));
            H += Whole(m_hScroll->GetSize().y) + 2;
        }
        m_outerSize = EkCoord2d(float(W), float(H));
        if (DrawFrame(screen, VOWINDOWTEXTURE_WINDOW_TOP, x, y, W, H, 3))
            m_clientScreenPos = EkCoord2d(float(x + 5), float(y + 5));
        break;
    }
    default:
        break;
    }
    // The window's own content comes after the client position is known and before the children,
    // which are drawn over it.
    Render(screen);
    for (VoWindow* child = m_firstChild; child; child = child->m_sibling) {
        // Hidden children are placed too, so their position is up to date when they are shown
        // again.
        child->SetWinScreenPos(
            EkCoord2d(child->m_pos.x + m_clientScreenPos.x, child->m_pos.y + m_clientScreenPos.y));
        if (child->m_visible)
            child->RenderWindow(screen);
    }
}

// Closes the whole window even when called on a gadget. Nothing is deleted here: the desk does
// that in DeleteClosed, so a gadget may call this from its own Input and still return through it.
void VoWindow::Destroy()
{
    TopLevel()->m_alive = false;
}

VoWindow* VoWindow::TopLevel()
{
    VoWindow* w = this;
    while (w->m_parent)
        w = w->m_parent;
    return w;
}

// Cuts towards zero, so 10.7 becomes 10 and -0.5 becomes 0. The client position and the children
// stay behind; PlaceOnScreen moves those as well.
void VoWindow::SetWinScreenPos(EkCoord2d pos) { m_screenPos = EkCoord2d(std::trunc(pos.x), std::trunc(pos.y)); }

void VoWindow::PlaceOnScreen(EkCoord2d pos)
{
    // The distance from window to client area is kept from the last drawing, because it depends on
    // the style. A window at (100, 50) with its client area at (112, 82), moved to (200, 60), gets
    // (212, 92).
    const EkCoord2d clientOffset(m_clientScreenPos.x - m_screenPos.x, m_clientScreenPos.y - m_screenPos.y);
    SetWinScreenPos(pos);
    m_clientScreenPos = EkCoord2d(m_screenPos.x + clientOffset.x, m_screenPos.y + clientOffset.y);
    // The same placing as RenderWindow's.
    for (VoWindow* child = m_firstChild; child; child = child->m_sibling)
        child->PlaceOnScreen(EkCoord2d(child->m_pos.x + m_clientScreenPos.x, child->m_pos.y + m_clientScreenPos.y));
}

// Tests against the placing and outer size of the last drawing. Only this window's own visible
// flag counts, not its parents'.
bool VoWindow::IsInside(const EkCoord2d& point) const
{
    if (!m_visible)
        return false;
    return GuiInside(point, m_screenPos, m_outerSize);
}

bool VoWindow::IsInsideClient(const EkCoord2d& point) const
{
    if (!m_visible)
        return false;
    return GuiInside(point, m_clientScreenPos, m_clientSize);
}

void VoWindow::SetCaption(const char* caption)
{
    m_caption.reset(nftext::CopyText(caption));
}

bool VoWindow::IsActive() const
{
    // Every window on the way up must be its parent's active child, and the top one the root's
    // active window. One break in the chain makes everything below it inactive.
    const VoWindow* w = this;
    for (; w->m_parent; w = w->m_parent)
        if (w->m_parent->m_activeChild != w)
            return false;
    NfMain* main = NfMain::Get();
    return main && main->GetActiveWindow() == w;
}

// Takes the focus away without asking ReqDeactivate, unlike the focus changes made by input.
void VoWindow::Deactivate()
{
    if (m_parent) {
        if (m_parent->m_activeChild == this)
            m_parent->m_activeChild = nullptr;
        return;
    }
    if (VoDesk* desk = VoDesk::Of(NfMain::Get()))
        desk->Deactivate(this);
}

void VoWindow::SendWindowEvent(VOWINDOWEVENT event, void* data)
{
    if (!m_callback)
        return;
    // The record lives on the stack, so a receiver must not keep its address after WindowEvent
    // returns.
    VoWindowEvent record(m_handle, event, data);
    m_callback->WindowEvent(&record);
}

// Passes on the same record, so the handle in it remains that of the window that first sent it.
void VoWindow::ForwardWindowEvent(VoWindowEvent* event)
{
    if (m_callback && event)
        m_callback->WindowEvent(event);
}

// The id alone is the key: once a texture is cached the name is ignored, and a null name only
// looks it up. A failed load is not remembered, so the next call tries again.
GtTextureReference* VoWindow::GetWindowTexture(VOWINDOWTEXTURE id, const char* name)
{
    for (const WindowTexture* t = s_pTextures.get(); t; t = t->next.get())
        if (t->id == id)
            return t->reference;
    if (!name || !s_pTextureGroup)
        return nullptr;
    GtTextureReference* reference = s_pTextureGroup->AddTexture(name, false, false);
    if (!reference)
        return nullptr;
    s_pTextures = std::make_unique<WindowTexture>(id, reference, std::move(s_pTextures));
    return reference;
}

// Works like GetWindowTexture, but each font loads through the root's texture bank and needs no
// texture group.
GtFont* VoWindow::GetWindowFont(VOWINDOWFONT id, const char* file)
{
    for (const WindowFont* f = s_pFonts.get(); f; f = f->next.get())
        if (f->id == id)
            return f->font.get();
    NfMain* main = NfMain::Get();
    if (!file || !main)
        return nullptr;
    auto font = std::make_unique<GtFont>(main->GetTextureBank(), "Graphics\\Fonts");
    if (!font->Load(file))
        return nullptr;
    GtFont* loaded = font.get();
    s_pFonts = std::make_unique<WindowFont>(id, std::move(font), std::move(s_pFonts));
    return loaded;
}

// Font pointers handed out before are invalid afterwards. Fonts load again on the next request,
// but textures only after a new window has made the group again.
void VoWindow::FreeStaticData()
{
    // The references go before the group that made them.
    FreeList(s_pTextures);
    FreeList(s_pFonts);
    s_pTextureGroup.reset();
}
