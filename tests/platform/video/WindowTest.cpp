#include "platform/sys/MessageBox.h"
#include "platform/video/Window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct HeadlessScope {
    HeadlessScope() { pl::Window::SetHeadless(true); }
    ~HeadlessScope() { pl::Window::SetHeadless(false); }
};

// Sets (or, with null, clears) an environment variable for one scope.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        old_ = old ? old : "";
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvScope()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    std::string old_;
};
} // namespace

TEST(PlatformVideoWindow, HeadlessKeepsPresentedFrame)
{
    HeadlessScope headless;
    pl::Window w;
    EXPECT_FALSE(w.Create("t", 0, 10, false));
    ASSERT_TRUE(w.Create("test", 4, 3, false));
    EXPECT_TRUE(w.IsHeadless());
    EXPECT_FALSE(w.Create("again", 4, 3, false));
    int fw = -1, fh = -1;
    EXPECT_EQ(w.GetFrame(&fw, &fh), nullptr);
    std::vector<uint32_t> pixels(6 * 3, 0x11223344);
    pixels[6 + 2] = 0xff808080;
    w.Present(pixels.data(), 4, 3, 6);   // pitch wider than the frame
    const uint32_t* f = w.GetFrame(&fw, &fh);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fw, 4);
    EXPECT_EQ(fh, 3);
    EXPECT_EQ(f[0], 0x11223344u);
    EXPECT_EQ(f[4 + 2], 0xff808080u);
    EXPECT_EQ(w.GetPresentCount(), 1u);

    // A gamma of 2 brightens mid grey; the ramp applies to what is shown.
    w.SetGamma(2.0f);
    w.Present(pixels.data(), 4, 3, 6);
    f = w.GetFrame(&fw, &fh);
    EXPECT_EQ(f[4 + 2] >> 24, 0xffu);
    EXPECT_NEAR(int(f[4 + 2] & 0xff), 181, 1);
    w.SetGamma(1.0f);
    w.Present(pixels.data(), 4, 3, 6);
    EXPECT_EQ(w.GetFrame(nullptr, nullptr)[4 + 2], 0xff808080u);

    // A frame shows the ramp it was presented under, whenever it is looked
    // at, and looking twice changes nothing.
    w.SetGamma(2.0f);
    w.Present(pixels.data(), 4, 3, 6);
    w.SetGamma(0.5f);
    EXPECT_NEAR(int(w.GetFrame(nullptr, nullptr)[4 + 2] & 0xff), 181, 1);
    EXPECT_NEAR(int(w.GetFrame(nullptr, nullptr)[4 + 2] & 0xff), 181, 1);
    w.Present(pixels.data(), 4, 3, 6);
    w.SetGamma(1.0f);
    EXPECT_NEAR(int(w.GetFrame(nullptr, nullptr)[4 + 2] & 0xff), 64, 1);
    EXPECT_EQ(w.GetFrame(nullptr, nullptr)[0] >> 24, 0x11u);
}

// A frame presented before its drawing is done is shown once it is: when
// looked at, when the ramp changes, or when its owner asks, each time after
// waiting for the drawing exactly once. Headless, a frame nobody looked at
// before the next one came is dropped unwaited.
TEST(PlatformVideoWindow, FramePresentedWhenDrawn)
{
    HeadlessScope headless;
    pl::Window w;
    ASSERT_TRUE(w.Create("test", 2, 1, false));
    std::vector<uint32_t> pixels = {1, 2};
    int waits = 0;
    const auto drawn = [&] {
        ++waits;
        pixels = {pixels[0] + 10, pixels[1] + 10};   // the drawing lands
    };
    struct Case {
        const char* showsIt;
        void (*show)(pl::Window&);
    };
    const Case cases[] = {
        {"GetFrame", [](pl::Window& win) { win.GetFrame(nullptr, nullptr); }},
        {"SetGamma", [](pl::Window& win) { win.SetGamma(1.0f); }},
        {"ShowPending", [](pl::Window& win) { win.ShowPending(); }},
    };
    for (const Case& c : cases) {
        waits = 0;
        pixels = {1, 2};
        const uint64_t presents = w.GetPresentCount();
        w.PresentWhenDrawn(pixels.data(), 2, 1, 2, drawn);
        EXPECT_EQ(waits, 0) << c.showsIt << ": nothing waits at the hand-over";
        EXPECT_EQ(w.GetPresentCount(), presents + 1) << c.showsIt;
        c.show(w);
        EXPECT_EQ(waits, 1) << c.showsIt;
        const uint32_t* f = w.GetFrame(nullptr, nullptr);
        EXPECT_EQ(f[0], 11u) << c.showsIt << ": the drawn pixels are shown";
        EXPECT_EQ(f[1], 12u) << c.showsIt;
        w.ShowPending();
        w.GetFrame(nullptr, nullptr);
        EXPECT_EQ(waits, 1) << c.showsIt << ": shown once";
    }
    waits = 0;
    w.PresentWhenDrawn(pixels.data(), 2, 1, 2, drawn);
    const uint32_t next[2] = {7, 8};
    w.Present(next, 2, 1, 2);
    EXPECT_EQ(waits, 0) << "superseded unseen";
    EXPECT_EQ(w.GetFrame(nullptr, nullptr)[1], 8u);
    w.PresentWhenDrawn(pixels.data(), 2, 1, 2, drawn);
    w.PresentWhenDrawn(next, 2, 1, 2, drawn);
    EXPECT_EQ(w.GetFrame(nullptr, nullptr)[1], 8u);
    EXPECT_EQ(waits, 1) << "only the frame looked at was waited for";
    // A window closed with a frame waiting forgets it: its owner's buffers
    // may be gone.
    waits = 0;
    w.PresentWhenDrawn(pixels.data(), 2, 1, 2, drawn);
    w.Destroy();
    w.ShowPending();
    EXPECT_EQ(waits, 0);
}

// Without a display a window is refused with the reason, never opened
// headless behind the caller's back; asked for headless it opens anyway.
TEST(PlatformVideoWindow, NoDisplayIsRefusedWithAReason)
{
    pl::Window::SetHeadless(false);
    if (pl::Window::HeadlessRequested())
        GTEST_SKIP() << "VO_HEADLESS is set";
    EnvScope driver("SDL_VIDEODRIVER", "no_such_video_driver");
    pl::Window w;
    EXPECT_FALSE(w.Create("test", 64, 48, false));
    EXPECT_FALSE(w.IsOpen());
    EXPECT_NE(w.Error().find("no display"), std::string::npos) << w.Error();
    EXPECT_EQ(w.Error().find('\n'), std::string::npos);
    HeadlessScope headless;
    EXPECT_TRUE(w.Create("test", 64, 48, false));
    EXPECT_TRUE(w.IsHeadless());
    EXPECT_EQ(w.Error(), "");
}


// With no desktop to show on and no driver named, SDL would settle for an
// off-screen driver and the window would never be seen: it is refused.
TEST(PlatformVideoWindow, NoDesktopIsRefusedWithoutFallingBackOffScreen)
{
    pl::Window::SetHeadless(false);
    if (pl::Window::HeadlessRequested())
        GTEST_SKIP() << "VO_HEADLESS is set";
    EnvScope driver("SDL_VIDEODRIVER", nullptr), x11("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    pl::Window w;
    EXPECT_FALSE(w.Create("test", 64, 48, false));
    EXPECT_EQ(w.Error(), "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    EXPECT_FALSE(w.IsOpen());
}

TEST(PlatformVideoWindow, QuitAndResize)
{
    HeadlessScope headless;
    pl::Window w;
    ASSERT_TRUE(w.Create("test", 64, 48, true));
    EXPECT_TRUE(w.IsFullscreen());
    EXPECT_TRUE(w.PumpEvents());
    EXPECT_FALSE(w.IsQuit());
    w.RequestQuit();
    EXPECT_FALSE(w.PumpEvents());
    EXPECT_TRUE(w.IsQuit());
    EXPECT_TRUE(w.SetFullscreen(false));
    EXPECT_TRUE(w.SetSize(32, 24));
    EXPECT_EQ(w.GetWidth(), 32);
    EXPECT_EQ(w.GetHeight(), 24);
    EXPECT_FALSE(w.SetSize(0, 24));
    w.Destroy();
    EXPECT_FALSE(w.IsOpen());
    EXPECT_FALSE(w.SetSize(10, 10));
}

namespace {
int RecordBox(const char*, const char*, unsigned, void* user)
{
    ++*static_cast<int*>(user);
    return pl::IdCancel;
}
} // namespace

// With a display (SDL's dummy driver under CTest) the window installs its
// message box handler while it exists and gives the previous one back.
TEST(PlatformVideoWindow, SdlWindowTakesMessageBoxes)
{
    pl::Window::SetHeadless(false);
    if (pl::Window::HeadlessRequested())
        GTEST_SKIP() << "VO_HEADLESS is set";
    int calls = 0;
    pl::SetMessageBoxHandler(&RecordBox, &calls);
    // Whichever way the test leaves, the handler must not outlive calls.
    struct Uninstall {
        ~Uninstall() { pl::SetMessageBoxHandler(nullptr, nullptr); }
    } uninstall;
    {
        pl::Window w;
        ASSERT_TRUE(w.Create("test", 64, 48, false)) << w.Error();
        EXPECT_FALSE(w.IsHeadless());
        void* user = nullptr;
        pl::MessageBoxHandler h = pl::SetMessageBoxHandler(nullptr, nullptr, &user);
        EXPECT_NE(h, &RecordBox);
        pl::SetMessageBoxHandler(h, user);
        std::vector<uint32_t> pixels(32 * 24, 0xff00ff00);
        w.Present(pixels.data(), 32, 24, 32);   // scaled to the window
        EXPECT_EQ(w.GetFrame(nullptr, nullptr), nullptr);
        EXPECT_TRUE(w.PumpEvents());
    }
    EXPECT_EQ(pl::MessageBox("c", "t", pl::MbOkCancel), pl::IdCancel);
    EXPECT_EQ(calls, 1);
}

// Escape quits only a window that was told so; the game reads its keys.
TEST(PlatformVideoWindow, EscapeQuitsWhenAsked)
{
    pl::Window::SetHeadless(false);
    if (pl::Window::HeadlessRequested())
        GTEST_SKIP() << "VO_HEADLESS is set";
    pl::Window w;
    ASSERT_TRUE(w.Create("test", 64, 48, false)) << w.Error();
    auto pressEscape = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    pressEscape();
    EXPECT_TRUE(w.PumpEvents());
    w.SetEscapeQuits(true);
    pressEscape();
    EXPECT_FALSE(w.PumpEvents());
    EXPECT_TRUE(w.IsQuit());
}
