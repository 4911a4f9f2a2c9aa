#pragma once
#include "ek/scene/math/EkColorInt.h"
#include "ek/scene/math/EkCoord2d.h"

#include <cassert>
#include <cstdio>
#include <memory>

class GadHorizDragbar;
class GadVertiDragbar;
class GtFont;
class GtScreen;
class GtTextureGroup;
class GtTextureReference;
class KpFile;
class NfMain;
class VoWindowCallback;
class VoWindowEvent;
enum VOWINDOWEVENT : int;
struct InputEvent;

// How a window's frame is drawn. The numbers are part of the toolkit's
// contract with its users: they stay as they are.
enum VOWINDOWSTYLE : int {
    // No frame: the fill colour covers the client area.
    VOWINDOWSTYLE_PLAIN = 0,
    // The frame textures with the caption in the aeroplane font.
    VOWINDOWSTYLE_CAPTION = 1,
    // The inner window textures, with room for attached scroll bars.
    VOWINDOWSTYLE_PANEL = 2,
};

// Slots of the textures all windows share (files in
// "Graphics\Frontend\Window"). Runs of slots that a gadget walks by
// offset stay in this order. Users registering textures of their own pick
// slots from VOWINDOWTEXTURE_FIRST_FREE on.
enum VOWINDOWTEXTURE : int {
    VOWINDOWTEXTURE_NONE = 0,
    // The caption frame, in drawing-piece order.
    VOWINDOWTEXTURE_FRAME_TOP = 1,
    VOWINDOWTEXTURE_FRAME_TOPLEFT,
    VOWINDOWTEXTURE_FRAME_TOPRIGHT,
    VOWINDOWTEXTURE_FRAME_LOW,
    VOWINDOWTEXTURE_FRAME_LOWLEFT,
    VOWINDOWTEXTURE_FRAME_LOWRIGHT,
    VOWINDOWTEXTURE_FRAME_LEFT,
    VOWINDOWTEXTURE_FRAME_RIGHT,
    // The panel frame, in the same order.
    VOWINDOWTEXTURE_WINDOW_TOP = 9,
    VOWINDOWTEXTURE_WINDOW_TOPLEFT,
    VOWINDOWTEXTURE_WINDOW_TOPRIGHT,
    VOWINDOWTEXTURE_WINDOW_LOW,
    VOWINDOWTEXTURE_WINDOW_LOWLEFT,
    VOWINDOWTEXTURE_WINDOW_LOWRIGHT,
    VOWINDOWTEXTURE_WINDOW_LEFT,
    VOWINDOWTEXTURE_WINDOW_RIGHT,
    // Buttons: left, middle, right; raised, then pushed.
    VOWINDOWTEXTURE_BUTTON_LEFT = 17,
    VOWINDOWTEXTURE_BUTTON_MIDDLE,
    VOWINDOWTEXTURE_BUTTON_RIGHT,
    VOWINDOWTEXTURE_BUTTON_PUSHED_LEFT,
    VOWINDOWTEXTURE_BUTTON_PUSHED_MIDDLE,
    VOWINDOWTEXTURE_BUTTON_PUSHED_RIGHT,
    VOWINDOWTEXTURE_CHECKBOX_UNCHECK = 24,
    VOWINDOWTEXTURE_CHECKBOX_CHECK,
    // Drag bars: the marker, the two arrows, the track.
    VOWINDOWTEXTURE_HORIZ_MARKER = 26,
    VOWINDOWTEXTURE_SCROLL_LEFT,
    VOWINDOWTEXTURE_SCROLL_RIGHT,
    VOWINDOWTEXTURE_HORIZ_TRACK,
    VOWINDOWTEXTURE_VERTI_MARKER = 30,
    VOWINDOWTEXTURE_SCROLL_UP,
    VOWINDOWTEXTURE_SCROLL_DOWN,
    VOWINDOWTEXTURE_VERTI_TRACK,
    // Folder tabs: left, middle, right; enabled, then disabled.
    VOWINDOWTEXTURE_FLAP_LEFT = 34,
    VOWINDOWTEXTURE_FLAP_MIDDLE,
    VOWINDOWTEXTURE_FLAP_RIGHT,
    VOWINDOWTEXTURE_FLAP_DISABLED_LEFT,
    VOWINDOWTEXTURE_FLAP_DISABLED_MIDDLE,
    VOWINDOWTEXTURE_FLAP_DISABLED_RIGHT,
    VOWINDOWTEXTURE_FLAP_END_LEFT = 40,
    VOWINDOWTEXTURE_FLAP_END_RIGHT,
    VOWINDOWTEXTURE_LISTBOX_BAR = 42,
    VOWINDOWTEXTURE_DIGITS = 43,
    // The first slot the toolkit leaves to its users.
    VOWINDOWTEXTURE_FIRST_FREE = 45,
};

// The slot offset steps from the first of a run of shared textures.
inline VOWINDOWTEXTURE VoWindowTextureAt(VOWINDOWTEXTURE first, int offset)
{
    return static_cast<VOWINDOWTEXTURE>(int(first) + offset);
}

// The fonts all windows share, by slot.
enum VOWINDOWFONT : int {
    VOWINDOWFONT_TYPEWRITER = 2, // text of gadgets
    VOWINDOWFONT_AEROPLANE = 3,  // window captions
};

// The base of every GUI element: top-level windows (dialogs, menus,
// screens) and the gadgets inside them, as a tree. NfMain keeps the list of
// all windows, the list of top-level windows (front first) and the active
// window; a window links itself into them when made and out when deleted.
//
// Ownership follows the tree. A child belongs to its parent from its
// construction on (so `new Gad...(..., parent->GetHandle())` hands the
// gadget over) and goes with the parent's destructor; a top-level window
// belongs to the desk, which deletes it when closed (Destroy, or the
// root's CloseWindow) and at shut-down. The code that made a window may
// delete it earlier itself: the window then unlinks itself, and its parent
// or the desk forgets it. A window made without a root, or under a handle
// that names no window, belongs to nobody but the code that made it.
class VoWindow {
public:
    // A top-level window when parentHandle is 0, else a child of the window
    // with that handle.
    VoWindow(VOWINDOWSTYLE style, VoWindowCallback* callback, unsigned parentHandle);
    VoWindow(float x, float y, float w, float h, VOWINDOWSTYLE style, VoWindowCallback* callback,
             unsigned parentHandle);
    VoWindow(const VoWindow&) = delete;
    VoWindow& operator=(const VoWindow&) = delete;

    // Virtual operations, in slot order.
    virtual void SaveUserdata(FILE* file, int depth);
    virtual void LoadSetting(const char* key, const char* value);
    virtual void OnScaling();
    virtual void OnMovement();
    virtual ~VoWindow();
    // Reads this window's block of a layout file and those of its children;
    // with neither, the window's own file "game\layout\<name>.txt".
    virtual void LoadLayout(const char* path, KpFile* file);
    // False consumes the event.
    virtual bool PreprocessInput(InputEvent* event);
    // Draws the client content.
    virtual void Render(GtScreen* screen);
    virtual void Input(InputEvent* event);
    virtual bool ReqActivate();
    virtual bool ReqDeactivate();
    virtual void Hide();
    virtual void Unhide();

    // Called by NfMain for the active top-level window: pre-processing down
    // the chain of active children, then the deepest one's Input.
    void InputWindow(InputEvent* event);
    // Draws the window and its children at its screen position.
    void RenderWindow(GtScreen* screen);

    // Deferred deletion: marks the top-level ancestor closed; NfMain deletes
    // it after the current input event or frame.
    void Destroy();
    void ResetMembers();

    unsigned GetHandle() const { return m_handle; }
    VoWindow* GetParentWin() const { return m_parent; }
    VoWindow* GetFirstChildWin() const { return m_firstChild; }
    VoWindow* GetSibblingWin() const { return m_sibling; }
    VoWindow* GetPrevWin() const { return m_prevWin; }
    VoWindow* GetNextWin() const { return m_nextWin; }
    VoWindow* GetActiveChild() const { return m_activeChild; }
    // One of this window's children, or null (or, without a root to link
    // them, a gadget made for it).
    void SetActiveChild(VoWindow* child)
    {
        assert(!child || child->m_parent == this || !child->m_parent);
        m_activeChild = child;
    }
    void SetCallback(VoWindowCallback* callback) { m_callback = callback; }
    void SetWindowStyle(VOWINDOWSTYLE style) { m_style = style; }
    VOWINDOWSTYLE GetWindowStyle() const { return m_style; }

    bool IsAlive() const { return m_alive; }
    bool IsVisible() const { return m_visible; }
    bool IsDimming() const { return m_dim; }
    void SetDim(bool on) { m_dim = on; }

    EkCoord2d GetPos() const { return m_pos; }
    void SetPos(EkCoord2d pos) { m_pos = pos; }
    EkCoord2d GetSize() const { return m_clientSize; }
    void SetSize(EkCoord2d size) { m_clientSize = size; }
    EkCoord2d GetWinScreenPos() const { return m_screenPos; }
    // Stores the position cut to whole pixels.
    void SetWinScreenPos(EkCoord2d pos);
    // Moves the window and everything in it to a new screen position
    // without drawing, so that hit tests see it where it will be drawn: the
    // client area keeps its place in the window and the children theirs in
    // the client area, as the last RenderWindow laid them out.
    void PlaceOnScreen(EkCoord2d pos);
    EkCoord2d GetOuterSize() const { return m_outerSize; }
    EkCoord2d GetClientScreenPos() const { return m_clientScreenPos; }

    // Hit tests of the outer rectangle and of the client area, in whole
    // pixels; false for a hidden window.
    bool IsInside(const EkCoord2d& point) const;
    bool IsInsideClient(const EkCoord2d& point) const;

    const char* GetCaption() const { return m_caption.get(); }
    void SetCaption(const char* caption);
    const char* GetLayoutName() const { return m_layoutName; }
    EkColorInt GetFillColor() const { return m_fill; }
    void SetFillColor(EkColorInt colour) { m_fill = colour; }

    // Every window on the way up is its parent's active child, and the
    // top-level ancestor is NfMain's active window.
    bool IsActive() const;
    void Deactivate();

    // The textures and fonts all windows share, made on first use.
    static GtTextureReference* GetWindowTexture(VOWINDOWTEXTURE id, const char* name);
    static GtFont* GetWindowFont(VOWINDOWFONT id, const char* file);
    // Frees them; NfMain calls it once at shut-down.
    static void FreeStaticData();

    // Scroll bars the owner made as children of this window; a style-2
    // window places them beside and below its client area. Not owned here
    // (they go with the children); a bar that is deleted detaches itself.
    void SetHorizScrollbar(GadHorizDragbar* bar) { m_hScroll = bar; }
    void SetVertiScrollbar(GadVertiDragbar* bar) { m_vScroll = bar; }
    GadHorizDragbar* GetHorizScrollbar() const { return m_hScroll; }
    GadVertiDragbar* GetVertiScrollbar() const { return m_vScroll; }

    // The longest layout file read; a larger one is refused.
    static constexpr unsigned kMaxLayoutBytes = 1u << 20;
    // What a layout may set: positions within +-kMaxLayoutCoord, sizes
    // from 0 to kMaxLayoutCoord.
    static constexpr int kMaxLayoutCoord = 65536;

protected:
    void SendWindowEvent(VOWINDOWEVENT event, void* data);
    void ForwardWindowEvent(VoWindowEvent* event);

    // Writes the block of this window and those of its children, each line
    // indented by depth blanks. Without a file, the window's own layout
    // file is written (in full, or not at all); a file given by the caller
    // stays open.
    void SaveLayout(FILE* file, int depth);
    // A setting line of the layout file being read has a value its key
    // cannot take: the file's reader reports it (once per file).
    void LayoutValueRefused();

    // The class's layout name; each class sets its own.
    const char* m_layoutName = "VoWindow";
    // Whether layout files carry blocks for the children.
    bool m_layoutCoversChildren = true;
    bool m_dragging = false;
    EkCoord2d m_dragStartPos;
    EkCoord2d m_dragStartPointer;

private:
    friend class VoDesk;

    // The state of one layout file being read: the reader that opened it
    // reports refused lines once, and the windows below read on in it.
    struct LayoutRead {
        KpFile* file = nullptr;
        const char* path = nullptr;
        int line = 0;
        int refused = 0;
        int firstRefused = 0;
    };
    LayoutRead* FindLayoutRead(KpFile* file);

    void Construct(VOWINDOWSTYLE style, VoWindowCallback* callback, unsigned parentHandle);
    // The background and the eight frame pieces; false (nothing drawn)
    // when a piece is missing.
    bool DrawFrame(GtScreen* screen, VOWINDOWTEXTURE first, int x, int y, int w, int h, int inset);
    VoWindow* TopLevel();
    // The child under the pointer that takes the focus (see PreprocessInput).
    bool FocusChildAt(const EkCoord2d& pointer, bool clearOnMiss);
    bool TabFocus(bool alongList);

    unsigned m_handle = 0;
    VOWINDOWSTYLE m_style = VOWINDOWSTYLE_PLAIN;
    VoWindowCallback* m_callback = nullptr;
    VoWindow* m_prevWin = nullptr;   // newer neighbour in the list of all windows
    VoWindow* m_nextWin = nullptr;   // older neighbour
    VoWindow* m_parent = nullptr;     // the owner of a child
    VoWindow* m_firstChild = nullptr; // owned, as are the ones along its siblings
    // The next older child of the same parent; for a top-level window the
    // next in the desk's list. Not owned.
    VoWindow* m_sibling = nullptr;
    VoWindow* m_activeChild = nullptr; // one of the children, or null
    bool m_alive = true;
    bool m_visible = true;
    bool m_dim = false;
    EkCoord2d m_pos;
    EkCoord2d m_screenPos;
    EkCoord2d m_outerSize;
    EkCoord2d m_clientScreenPos;
    EkCoord2d m_clientSize;
    std::unique_ptr<char[]> m_caption;
    EkColorInt m_fill;
    GadHorizDragbar* m_hScroll = nullptr;
    GadVertiDragbar* m_vScroll = nullptr;
    LayoutRead* m_layoutRead = nullptr;
};
