#include "platform/video/Window.h"

#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/sys/MessageBox.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pl {

struct Window::Sdl {
    SDL_Window* window = nullptr;
    // Two pictures of no pointer, set in turn while the system's one is
    // hidden: SDL passes over a cursor that is already its current one, and
    // a window it made anew has not got it.
    SDL_Cursor* blank[2] = {nullptr, nullptr};
    int nextBlank = 0;
};

namespace {

bool g_forceHeadless = false;

bool EnvHeadless()
{
    const char* v = std::getenv("VO_HEADLESS");
    return v && *v && std::strcmp(v, "0") != 0;
}

int ShowSdlBox(const char* caption, const char* text, unsigned flags, void* user)
{
    SDL_Window* parent = static_cast<SDL_Window*>(user);
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    switch (flags & MbButtonMask) {
    case MbOkCancel:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IdOk, "OK"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IdCancel, "Cancel"};
        count = 2;
        break;
    case MbYesNo:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IdYes, "Yes"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IdNo, "No"};
        count = 2;
        break;
    default:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IdOk, "OK"};
        count = 1;
        break;
    }
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    const unsigned icon = flags & MbIconMask;
    if (icon == MbIconError)
        kind = SDL_MESSAGEBOX_ERROR;
    else if (icon == MbIconWarning)
        kind = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData data = {kind, parent, caption, text, count, buttons, nullptr};
    int answer = 0;
    if (SDL_ShowMessageBox(&data, &answer) != 0 || answer <= 0) {
        Log("%s: %s", caption, text);
        return MessageBoxDefault(flags);
    }
    return answer;
}

// Starts SDL's video on a display. SDL left to itself falls back to an
// off-screen driver where there is no display, and the program would run
// on unseen: only the driver the user names (SDL_VIDEODRIVER) or the
// desktop's own (Wayland, X11) are taken.
bool InitVideo(std::string* error)
{
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        *error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    std::vector<const char*> drivers;
    if (wayland && *wayland)
        drivers.push_back("wayland");
    if (x11 && *x11)
        drivers.push_back("x11");
    if (drivers.empty()) {
        *error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    std::string why;
    for (const char* driver : drivers) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!ok)
            why += std::string(why.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        if (ok)
            return true;
    }
    *error = "no display to open a window on (" + why + ")";
    return false;
}

} // namespace

Window::Window()
{
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            ramp_[c][i] = static_cast<uint8_t>(i);
}

Window::~Window() { Destroy(); }

void Window::SetHeadless(bool on) { g_forceHeadless = on; }

bool Window::HeadlessRequested() { return g_forceHeadless || EnvHeadless(); }

bool Window::Create(const char* title, int width, int height, bool fullscreen)
{
    if (open_) {
        error_ = "the window is already open";
        return false;
    }
    if (width <= 0 || height <= 0) {
        error_ = "a window of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    error_.clear();
    const bool headless = HeadlessRequested();
    if (!headless) {
        if (!InitVideo(&error_))
            return false;
        // Made hidden: SDL's first frame surface may make the window anew
        // (a window for its accelerated drawing), and the display would see
        // a window that goes away, with another id, and no pointer set on
        // the new one. The user may size it; the frames are scaled to fill it.
        const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        SDL_Window* w = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                         height, flags);
        if (!w) {
            error_ = std::string("the display refused a window (") + SDL_GetError() + ")";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        SDL_SetWindowMinimumSize(w, kMinimumSide, kMinimumSide);
        if (!SDL_GetWindowSurface(w))
            Log("Window: no frame surface yet (%s)", SDL_GetError());
        SDL_ShowWindow(w);
        sdl_ = new Sdl;
        sdl_->window = w;
        previousBox_ = SetMessageBoxHandler(&ShowSdlBox, w, &previousBoxUser_);
        ApplyPointer();
    }
    quit_ = false;
    active_ = true;
    width_ = width;
    height_ = height;
    fullscreen_ = fullscreen;
    headless_ = headless;
    open_ = true;
    return true;
}

void Window::Destroy()
{
    if (!open_)
        return;
    if (sdl_) {
        SetMessageBoxHandler(previousBox_, previousBoxUser_);
        if (sdl_->blank[0] || sdl_->blank[1])
            SDL_SetCursor(SDL_GetDefaultCursor());
        for (SDL_Cursor* blank : sdl_->blank)
            if (blank)
                SDL_FreeCursor(blank);
        SDL_DestroyWindow(sdl_->window);
        delete sdl_;
        sdl_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    open_ = false;
    headless_ = false;
    pending_ = Pending();   // its owner shows it before its pixels go
    frame_.clear();
    rampDue_ = false;
    frameWidth_ = frameHeight_ = 0;
}

bool Window::PumpEvents()
{
    if (sdl_) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (handler_)
                handler_(&e, handlerUser_);
            if (e.type == SDL_QUIT) {
                quit_ = true;
            } else if (e.type == SDL_KEYDOWN && escapeQuits_ && e.key.keysym.sym == SDLK_ESCAPE) {
                quit_ = true;
            } else if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: active_ = true; break;
                // A pointer that comes in, and a window shown (perhaps made
                // anew), get this window's pointer picture again.
                case SDL_WINDOWEVENT_ENTER:
                case SDL_WINDOWEVENT_SHOWN: ApplyPointer(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: active_ = false; break;
                default: break;
                }
            }
        }
    }
    return !quit_;
}

bool Window::SetSize(int width, int height)
{
    if (!open_ || width <= 0 || height <= 0)
        return false;
    width_ = width;
    height_ = height;
    if (sdl_ && !fullscreen_)
        SDL_SetWindowSize(sdl_->window, width, height);
    return true;
}

void Window::GetClientSize(int* width, int* height) const
{
    int w = width_, h = height_;
    if (sdl_)
        SDL_GetWindowSize(sdl_->window, &w, &h);
    *width = w;
    *height = h;
}

bool Window::SetFullscreen(bool on)
{
    if (!open_)
        return false;
    if (sdl_ && SDL_SetWindowFullscreen(sdl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log("Window: cannot switch full screen (%s)", SDL_GetError());
        return false;
    }
    if (sdl_ && !on)
        SDL_SetWindowSize(sdl_->window, width_, height_);
    fullscreen_ = on;
    return true;
}

void Window::WaitForRefresh() const
{
    if (refreshWait_)
        SleepToVerticalBlank();
}

void Window::ShowSystemPointer(bool shown)
{
    pointerShown_ = shown;
    ApplyPointer();
}

// SDL's own hiding (SDL_ShowCursor) was seen to leave the display's default
// pointer over the window under X11; a cursor of no pixels set for the
// window is hidden wherever the window is. The cursor is always named:
// SDL_SetCursor(nullptr) puts the display's default back on every window
// while no window has the pointer, as at the start before the pointer has
// moved.
void Window::ApplyPointer()
{
    if (!sdl_)
        return;
    if (pointerShown_) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_ShowCursor(SDL_ENABLE);
        return;
    }
    static const Uint8 kNoPixels[kBlankCursorBytes] = {};
    SDL_Cursor*& blank = sdl_->blank[sdl_->nextBlank];
    if (!blank)
        blank = SDL_CreateCursor(kNoPixels, kNoPixels, kBlankCursorSide, kBlankCursorSide, 0, 0);
    if (!blank) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    sdl_->nextBlank ^= 1;
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SetCursor(blank);
}

void Window::SetTitle(const char* title)
{
    if (sdl_)
        SDL_SetWindowTitle(sdl_->window, title ? title : "");
}

void Window::SetGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue)
{
    // The frames presented so far go through the ramp in force until now.
    ShowPending();
    RampKeptFrame();
    const uint16_t* ch[3] = {red, green, blue};
    identityRamp_ = true;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) {
            ramp_[c][i] = static_cast<uint8_t>(ch[c][i] >> 8);
            identityRamp_ = identityRamp_ && ramp_[c][i] == i;
        }
}

void Window::SetGamma(float gamma)
{
    uint16_t r[256];
    const double g = gamma > 0.01f ? gamma : 0.01;
    for (int i = 0; i < 256; ++i) {
        const double v = std::pow(i / 255.0, 1.0 / g) * 65535.0 + 0.5;
        r[i] = static_cast<uint16_t>(std::clamp(v, 0.0, 65535.0));
    }
    SetGammaRamp(r, r, r);
}

void Window::ApplyRamp(const uint32_t* src, int width, int height, int pitch, uint32_t* dst) const
{
    for (int y = 0; y < height; ++y) {
        const uint32_t* s = src + static_cast<ptrdiff_t>(y) * pitch;
        uint32_t* d = dst + static_cast<ptrdiff_t>(y) * width;
        if (identityRamp_) {
            std::memcpy(d, s, sizeof(uint32_t) * size_t(width));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const uint32_t p = s[x];
            d[x] = (p & 0xff000000u) | uint32_t(ramp_[0][(p >> 16) & 0xff]) << 16 |
                   uint32_t(ramp_[1][(p >> 8) & 0xff]) << 8 | ramp_[2][p & 0xff];
        }
    }
}

void Window::Present(const uint32_t* pixels, int width, int height, int pitch)
{
    Supersede();
    if (!open_ || !pixels || width <= 0 || height <= 0 || pitch < width)
        return;
    ++presents_;
    Show(pixels, width, height, pitch);
}

void Window::PresentWhenDrawn(const uint32_t* pixels, int width, int height, int pitch,
                              std::function<void()> waitDrawn)
{
    Supersede();
    if (!open_ || !pixels || width <= 0 || height <= 0 || pitch < width)
        return;
    ++presents_;
    pending_ = {pixels, width, height, pitch, std::move(waitDrawn)};
}

// A frame nobody looked at before the next came is not kept headless: it
// is neither waited for nor copied (a 1080p frame is 8 MB). A display shows
// every frame.
void Window::Supersede()
{
    if (sdl_)
        ShowPending();
    else
        pending_ = Pending();
}

void Window::ShowPending()
{
    if (!pending_.pixels)
        return;
    // Taken out first: waiting for the drawing may come back here.
    Pending p = std::move(pending_);
    pending_ = Pending();
    if (p.waitDrawn)
        p.waitDrawn();
    if (open_)
        Show(p.pixels, p.width, p.height, p.pitch);
}

void Window::Show(const uint32_t* pixels, int width, int height, int pitch)
{
    if (!sdl_) {
        frame_.resize(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(frame_.data() + static_cast<ptrdiff_t>(y) * width, pixels + static_cast<ptrdiff_t>(y) * pitch,
                        sizeof(uint32_t) * size_t(width));
        rampDue_ = !identityRamp_;
        frameWidth_ = width;
        frameHeight_ = height;
        return;
    }
    const bool staging = !identityRamp_;
    if (staging) {
        frame_.resize(size_t(width) * size_t(height));
        ApplyRamp(pixels, width, height, pitch, frame_.data());
    }
    const uint32_t* src = staging ? frame_.data() : pixels;
    const int srcPitch = staging ? width : pitch;
    SDL_Surface* target = SDL_GetWindowSurface(sdl_->window);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(src), width, height, 32,
                                                            srcPitch * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!target || !frame) {
        if (frame)
            SDL_FreeSurface(frame);
        return;
    }
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    if (target->w == width && target->h == height)
        SDL_BlitSurface(frame, nullptr, target, nullptr);
    else
        SDL_BlitScaled(frame, nullptr, target, nullptr);
    SDL_FreeSurface(frame);
    SDL_UpdateWindowSurface(sdl_->window);
}

const uint32_t* Window::GetFrame(int* width, int* height) const
{
    const_cast<Window*>(this)->ShowPending();
    if (sdl_ || frame_.empty()) {
        if (width)
            *width = 0;
        if (height)
            *height = 0;
        return nullptr;
    }
    if (width)
        *width = frameWidth_;
    if (height)
        *height = frameHeight_;
    RampKeptFrame();
    return frame_.data();
}

void Window::RampKeptFrame() const
{
    if (!rampDue_)
        return;
    rampDue_ = false;
    ApplyRamp(frame_.data(), frameWidth_, frameHeight_, frameWidth_, frame_.data());
}

void Window::SetEventHandler(EventHandler handler, void* user)
{
    handler_ = handler;
    handlerUser_ = user;
}

} // namespace pl
