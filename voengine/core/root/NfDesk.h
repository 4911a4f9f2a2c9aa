#pragma once

class GtScreen;
class VoWindow;
struct InputEvent;

// The root's hold on the window toolkit's windows: the list of all windows
// (newest first), the top-level windows (front first) and the one that
// receives input. The toolkit implements it (VoDesk) and the root reaches
// windows only through it; windows pass through the root as the toolkit's
// own, unopened here.
class NfDesk {
public:
    virtual ~NfDesk() = default;

    // A handle no live window has (0 is never given out); 0 when every one
    // is taken.
    virtual unsigned NewHandle() = 0;
    // The window with that handle; null when none has it.
    virtual VoWindow* Find(unsigned handle) const = 0;
    virtual VoWindow* GetActive() const = 0;
    virtual VoWindow* GetFirst() const = 0;
    virtual VoWindow* GetFirstTop() const = 0;
    // Deletes the window with that handle; false when none has it.
    virtual bool Close(unsigned handle) = 0;
    // Deletes every top-level window (and with them their children); false
    // when there was none.
    virtual bool CloseAll() = 0;
    // Makes a top-level window the active one, laid out, centred on the
    // screen when asked and one is given; null makes none active.
    virtual void ForceActive(VoWindow* window, bool centre, const GtScreen* screen) = 0;
    // Draws the top-level windows back to front (the screen dimmed behind an
    // active window that asks for it), then deletes the closed ones.
    virtual void Render(GtScreen* screen) = 0;
    // Activation by the cursor at (x, y): the frontmost visible window under
    // it that takes the focus comes to the front. With deactivate, a miss
    // takes the focus from the active window if it lets it go. False when
    // the walk ended without a window.
    virtual bool HitTest(float x, float y, bool deactivate) = 0;
    // Hands the event to the active window; false when there is none.
    virtual bool Deliver(InputEvent* event) = 0;
    // Deletes the closed top-level windows, passing the active role on.
    virtual void DeleteClosed() = 0;
    // Releases the textures and fonts all windows share.
    virtual void FreeShared() = 0;
    // The screen changed size: each top-level window keeps its place
    // relative to the screen's centre (a centred dialog stays centred).
    virtual void ScreenResized(int oldWidth, int oldHeight, int newWidth, int newHeight) = 0;
};
