#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/MessageBox.h"

// The game's one window: created through SDL2, windowed or full screen, with
// a message pump that reports close and quit. Frames are presented from an
// ARGB8888 buffer (through a gamma ramp). A headless window keeps the last
// presented frame in memory instead, for tests and machines without a
// display; it is chosen with the environment variable VO_HEADLESS=1 or with
// Window::SetHeadless(true), never silently: a window asked for on a machine
// without a display fails to open and says so.
namespace pl {

class Window {
public:
    // Called with every SDL event the pump takes (an SDL_Event*), before the
    // window looks at it itself.
    using EventHandler = void (*)(const void* sdlEvent, void* user);

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Forces (or stops forcing) headless windows for windows created later.
    static void SetHeadless(bool on);
    // True when windows will be created headless by request (call or
    // environment); a failed display still falls back at Create.
    static bool HeadlessRequested();

    // Opens the window with a client area of width x height. While it exists
    // message boxes are shown as SDL message boxes. False when already open,
    // when the size is not positive, or (unless headless was requested) when
    // no display can be opened; Error() then says why in one line.
    bool Create(const char* title, int width, int height, bool fullscreen);
    // Why the last Create failed ("" after a success).
    const std::string& Error() const { return error_; }
    void Destroy();
    bool IsOpen() const { return open_; }
    bool IsHeadless() const { return headless_; }

    // Takes all pending events; returns false once quit was asked for (the
    // window's close button, the system's quit, or RequestQuit).
    bool PumpEvents();
    bool IsQuit() const { return quit_; }
    // With on, a press of the Escape key asks for quit like the close button
    // (viewers and demos; the game reads its keys itself).
    void SetEscapeQuits(bool on) { escapeQuits_ = on; }
    // Whether a wait for the display's refresh (a swap interval, a wait for
    // the vertical blank) waits; on by default. A headless run on a fixed
    // step shows its frames to nobody and takes its time from no clock:
    // there the wait only makes the run take longer.
    void SetRefreshWait(bool on) { refreshWait_ = on; }
    bool WaitsForRefresh() const { return refreshWait_; }
    // Sleeps until the next vertical blank, unless the window does not wait.
    void WaitForRefresh() const;
    void RequestQuit() { quit_ = true; }
    void ClearQuit() { quit_ = false; }
    // False while the window has lost the input focus.
    bool IsActive() const { return active_; }

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // The client area as the display has it now: a window manager may have
    // sized it otherwise, and full screen it is the screen. Headless, the
    // size asked for.
    void GetClientSize(int* width, int* height) const;
    // Sets the client size without moving the window.
    bool SetSize(int width, int height);
    bool IsFullscreen() const { return fullscreen_; }
    bool SetFullscreen(bool on);
    void SetTitle(const char* title);
    // The system's pointer over the window: a game that draws its own
    // cursor hides it.
    void ShowSystemPointer(bool shown);
    bool IsSystemPointerShown() const { return pointerShown_; }

    // Shows a frame: width x height pixels, pitch in pixels. A frame of
    // another size than the window is scaled to fill it.
    void Present(const uint32_t* pixels, int width, int height, int pitch);
    // Presents a frame that may still be being drawn: waitDrawn returns once
    // it is. The window shows it when it is looked at (GetFrame), when the
    // ramp changes, before the next frame, or at ShowPending, whichever
    // comes first; the pixels must stay valid and unchanged until then. A
    // headless window drops a frame nobody looked at when the next comes.
    void PresentWhenDrawn(const uint32_t* pixels, int width, int height, int pitch,
                          std::function<void()> waitDrawn);
    // Shows the frame PresentWhenDrawn left waiting, if any: its owner calls
    // it before the pixels change or go.
    void ShowPending();
    // The display ramp: entry i of each channel maps the level i to the
    // 16-bit output (the top 8 bits are used). Identity by default.
    void SetGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue);
    // A power-law ramp: out = in^(1 / gamma); 1 is the identity.
    void SetGamma(float gamma);

    // The last presented frame as shown (after the gamma ramp), kept by
    // headless windows; null before the first Present or with a display.
    const uint32_t* GetFrame(int* width, int* height) const;
    uint64_t GetPresentCount() const { return presents_; }

    void SetEventHandler(EventHandler handler, void* user);
    // The handler set now (null when none) and its user pointer, so that a
    // modal loop can put its own in and the previous one back.
    EventHandler GetEventHandler(void** user) const
    {
        if (user)
            *user = handlerUser_;
        return handler_;
    }

private:
    struct Sdl;
    void Show(const uint32_t* pixels, int width, int height, int pitch);
    // Puts the system's pointer as ShowSystemPointer asked for it.
    void ApplyPointer();
    // The hidden pointer's picture: 8 x 8 pixels, a bit each.
    static constexpr int kBlankCursorSide = 8;
    static constexpr int kBlankCursorBytes = kBlankCursorSide * kBlankCursorSide / 8;
    // The smallest client side the user can size the window to.
    static constexpr int kMinimumSide = 64;
    void Supersede();
    void ApplyRamp(const uint32_t* src, int width, int height, int pitch, uint32_t* dst) const;
    // A headless frame is kept as drawn and put through the ramp only when
    // someone looks at it (most frames never are) or the ramp changes.
    void RampKeptFrame() const;

    Sdl* sdl_ = nullptr;
    bool open_ = false;
    bool headless_ = false;
    bool quit_ = false;
    bool escapeQuits_ = false;
    bool refreshWait_ = true;
    bool active_ = true;
    bool fullscreen_ = false;
    bool pointerShown_ = true;
    bool identityRamp_ = true;
    int width_ = 0;
    int height_ = 0;
    uint8_t ramp_[3][256];
    // Headless: the last frame; SDL: staging for the ramp.
    mutable std::vector<uint32_t> frame_;
    mutable bool rampDue_ = false;   // frame_ has yet to go through ramp_
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    uint64_t presents_ = 0;
    // A frame handed over before its drawing was done.
    struct Pending {
        const uint32_t* pixels = nullptr;
        int width = 0, height = 0, pitch = 0;
        std::function<void()> waitDrawn;
    };
    Pending pending_;
    std::string error_;
    EventHandler handler_ = nullptr;
    void* handlerUser_ = nullptr;
    MessageBoxHandler previousBox_ = nullptr;
    void* previousBoxUser_ = nullptr;
};

} // namespace pl
