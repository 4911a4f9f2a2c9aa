/*
 * Lets GUI tests run on made-up art and check what happened as plain lists instead of pixels. The
 * fixture writes flat textures and block-shaped fonts into a scratch directory, then builds the
 * framework root on a test device and attaches the screen. Input enters through small helpers that
 * end in the root's Input call; draw calls come out in the screen's list and gadget events in the
 * callback's list. The tests calculate their expected coordinates from the texture and glyph sizes
 * set here, so a changed size shifts those numbers. Windows have to be closed before the screen,
 * the texture bank and the root are taken away.
 */
#pragma once

// Shared pieces of the GUI toolkit tests: a framework root with a texture
// bank on an in-process device, small window textures and fonts of known
// sizes in a scratch data root, a callback that records the events it gets,
// a screen that records what reaches it, and synthetic input.
#include "ek/render/image/GtImage.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/TestDevice.h"
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace guitest {

// Every glyph of the test fonts is this size.
constexpr int kGlyphW = 6;
// List rows come to 11 pixels, this height plus a line gap, so the list box tests depend on it for
// how many entries fit.
constexpr int kGlyphH = 10;

// The ASSERT macros return from this function only. The caller carries on after a failure, though
// the test is still marked as failed. They also require the function to return void.
inline void WriteTexture(const std::string& name, int w, int h, uint32_t argb)
{
    GtImage image;
    ASSERT_TRUE(image.Create(w, h, GT_FMT_ARGB8888));
    auto* px = reinterpret_cast<uint32_t*>(image.GetImagePtr(0));
    for (int i = 0; i < w * h; ++i)
        px[i] = argb;
    // An empty file is written first and the image then saved over it, so the directory already
    // exists when Save runs. WriteFont gets the same effect by writing the .fnt file before its
    // page.
    ASSERT_TRUE(ScratchDir::Write("Graphics/Frontend/Window/" + name + ".gti", ""));
    ASSERT_TRUE(image.Save(("Graphics/Frontend/Window/" + name + ".gti").c_str()));
}

// The window textures with sizes the tests rely on.
struct TextureSize {
    const char* name;
    int w, h;
};
// Some tests recognise a texture by its size alone: listbox_bar is the one entry 16 pixels wide,
// so giving another texture that width would confuse them. Names matter too, since exactly four of
// them match scroll_*.
constexpr TextureSize kWindowTextures[] = {
    {"frame_top", 8, 32},        {"frame_topleft", 12, 32},      {"frame_topright", 12, 32},
    {"frame_low", 8, 15},        {"frame_lowleft", 12, 15},      {"frame_lowright", 12, 15},
    {"frame_left", 12, 8},       {"frame_right", 12, 8},         {"window_top", 8, 5},
    {"window_topleft", 5, 5},    {"window_topright", 5, 5},      {"window_low", 8, 5},
    {"window_lowleft", 5, 5},    {"window_lowright", 5, 5},      {"window_left", 5, 8},
    {"window_right", 5, 8},      {"button_left", 4, 24},         {"button_middle", 8, 24},
    {"button_right", 6, 24},     {"button_pushed_left", 4, 24},  {"button_pushed_middle", 8, 24},
    {"button_pushed_right", 6, 24}, {"checkbox_uncheck", 14, 14}, {"checkbox_check", 14, 14},
    {"scrollbarmarker", 10, 12}, {"scroll_left", 12, 12},        {"scroll_right", 12, 12},
    {"scrollbar_horiz", 8, 12},  {"scrollbarmarker_2", 12, 10},  {"scroll_up", 12, 12},
    {"scroll_down", 12, 12},     {"scrollbar_vert", 12, 8},      {"flap_left", 4, 18},
    {"flap_middle", 8, 18},      {"flap_right", 4, 18},          {"flap_disabled_left", 4, 18},
    {"flap_disabled_middle", 8, 18}, {"flap_disabled_right", 4, 18}, {"flap_end_left", 6, 18},
    {"flap_end_right", 6, 18},   {"listbox_bar", 16, 10},        {"digits", 8, 121},
};

// A font of the printable ASCII characters, every glyph 6 x 10.
inline void WriteFont(const std::string& name)
{
    GtImage page;
    ASSERT_TRUE(page.Create(256, 32, GT_FMT_ARGB8888));
    auto* px = reinterpret_cast<uint32_t*>(page.GetImagePtr(0));
    // With no extra space between glyphs a text is 6 pixels wide per character, so 26 characters
    // measure 156.
    std::string fnt = "[Font]\nHSpace=0\n";
    for (int c = 32; c < 127; ++c) {
        // 42 cells of 6 pixels take 252 of the 256 columns, and the 95 characters fill three rows,
        // 30 of the 32 lines. For example 'a' is 97, so i is 65, column 23 of row 1, which gives
        // gx 138 and gy 10.
        const int i = c - 32, gx = (i % 42) * kGlyphW, gy = (i / 42) * kGlyphH;
        // The ink is a 5 x 8 block inside the 6 x 10 cell, leaving one empty column on the right
        // and one empty row above and below. Space stays fully transparent but keeps its width.
        for (int y = 0; y < kGlyphH; ++y)
            for (int x = 0; x < kGlyphW; ++x)
                px[(gy + y) * 256 + gx + x] = c != ' ' && x < 5 && y > 0 && y < 9 ? 0xFFFFFFFFu : 0u;
        char line[64];
        // snprintf would cut a line after 63 characters and lose its newline. With a name as long
        // as typewriter the longest line is 34 characters.
        std::snprintf(line, sizeof line, "'%c' = %d %d %d %d %s_page\n", c, gx, gy, kGlyphW, kGlyphH, name.c_str());
        fnt += line;
    }
    ASSERT_TRUE(ScratchDir::Write("Graphics/Fonts/" + name + ".fnt", fnt));
    ASSERT_TRUE(page.Save(ScratchDir::Full("Graphics/Fonts/" + name + "_page.gti").c_str()));
}

// One event as the callback saw it.
struct Heard {
    unsigned handle;
    int event;
    // Kept as a bare pointer, which may outlive the object it points at. Compare it, but don't
    // follow it once the gadget may be gone.
    void* data;
};

class Recorder : public VoWindowCallback {
public:
    bool WindowEvent(VoWindowEvent* event) override
    {
        heard.push_back({event->handle, event->event, event->data});
        // Each event is reported as handled, whatever it is.
        return true;
    }
    std::vector<int> Events() const
    {
        std::vector<int> out;
        for (const Heard& h : heard)
            out.push_back(h.event);
        return out;
    }
    // Grows over the whole test, including events from setting up gadgets. Tests clear it or note
    // its size before the step they check.
    std::vector<Heard> heard;
};

// What reached the screen: blits with their place, size and colour.
struct Drawn {
    enum Kind { kFill, kBlit, kStretch, kRotated } kind;
    float x, y, w, h;
    uint32_t colour;
    // Null for fills, so check kind before using it.
    const GtTexture* texture;
};

class RecordingScreen : public GtScreen {
public:
    RecordingScreen(int w, int h)
    {
        // The size is held both as integers and as floats in the base class, and the two pairs
        // must agree.
        width = w;
        height = h;
        fwidth = float(w);
        fheight = float(h);
    }
    void ScreenClear() override {}
    void ScreenFlip() override {}
    // The alpha mode is not recorded, so fills that differ only in it look the same in the list.
    void Fill(EkColorInt c, float x, float y, float w, float h, GT_ALPHA) override
    {
        drawn.push_back({Drawn::kFill, x, y, w, h, c.GetValue(), nullptr});
    }
    void Fill(EkColorInt c, float x, float y, float w, float h) override { Fill(c, x, y, w, h, GT_ALPHA_NONE); }
    void Blit(GtTexture* t, float x, float y) override
    {
        // A blit without a colour is recorded as opaque white, the same as one that passes white
        // explicitly.
        drawn.push_back({Drawn::kBlit, x, y, float(t->GetOriginalWidth()), float(t->GetOriginalHeight()), 0xFFFFFFFFu, t});
    }
    void Blit(GtTexture* t, float x, float y, EkColorInt c) override
    {
        drawn.push_back({Drawn::kBlit, x, y, float(t->GetOriginalWidth()), float(t->GetOriginalHeight()), c.GetValue(), t});
    }
    void Blit(GtTexture* t, float x, float y, float sx0, float sy0, float sx1, float sy1, EkColorInt c) override
    {
        // Only the size of the source rectangle is kept, not where it starts in the texture.
        drawn.push_back({Drawn::kBlit, x, y, sx1 - sx0, sy1 - sy0, c.GetValue(), t});
    }
    void BlitStretch(GtTexture* t, float x, float y, float w, float h, EkColorInt c) override
    {
        drawn.push_back({Drawn::kStretch, x, y, w, h, c.GetValue(), t});
    }
    void BlitStretch(GtTexture* t, float x, float y, float w, float h) override
    {
        drawn.push_back({Drawn::kStretch, x, y, w, h, 0xFFFFFFFFu, t});
    }
    void BlitStretch(GtTexture* t, float x, float y, float w, float h, float, float, float, float) override
    {
        drawn.push_back({Drawn::kStretch, x, y, w, h, 0xFFFFFFFFu, t});
    }
    void BlitStretch(GtTexture* t, float x, float y, float w, float h, float, float, float, float, EkColorInt c) override
    {
        drawn.push_back({Drawn::kStretch, x, y, w, h, c.GetValue(), t});
    }
    std::vector<Drawn> drawn;
};

// The fixture: a framework root whose windows draw on a recording screen
// 640 x 480, with the test textures and fonts as the data root.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        for (const TextureSize& t : kWindowTextures)
            WriteTexture(t.name, t.w, t.h, 0xFF808080u);
        // Textures and fonts are on disk before the root and its windows exist, so the first
        // window created can already find them.
        WriteFont("typewriter");
        WriteFont("aeroplane");
        main.reset(new coretest::TestMain);
        main->GetTextureBank()->AttachTo(&device);
        main->SetScreen(&screen);
    }
    void TearDown() override
    {
        main->CloseAllWindows();
        main->SetScreen(nullptr);
        VoWindow::FreeStaticData();
        main->GetTextureBank()->Detach();
        main.reset();
    }

    // The frame's drawing: every window once.
    void Draw()
    {
        // Cleared first, so the list holds this frame alone. Gadgets may take their final size
        // only while drawing, which is why tests often draw once before they click.
        screen.drawn.clear();
        main->RenderWindows(&screen);
    }
    // The event lives on the stack for the length of the call. It carries no position; that goes
    // to the root through SetMousePos.
    void Send(uint32_t kind, int32_t code)
    {
        InputEvent e;
        e.kind = kind;
        e.code = code;
        main->Input(&e);
    }
    void KeyDown(int code) { Send(INPUT_KEY_DOWN, code); }
    void KeyUp(int code) { Send(INPUT_KEY_UP, code); }
    void Char(int c) { Send(INPUT_CHAR, c); }
    void Type(const char* text)
    {
        // The cast keeps bytes above 127 from turning into negative codes where char is signed.
        // Only character events are sent, with no key down or up around them.
        for (; *text; ++text)
            Char(static_cast<unsigned char>(*text));
    }
    void Press(int code) { KeyDown(code), KeyUp(code); }
    // The position is set before the event that announces it. One X event stands for the whole
    // move, even when only y changed.
    void MoveTo(float x, float y)
    {
        main->SetMousePos(x, y);
        Send(INPUT_MOUSE_X, 0);
    }
    void MouseDown(float x, float y, int button = 0)
    {
        MoveTo(x, y);
        Send(INPUT_MOUSE_DOWN, button);
    }
    // Takes no position: the button is released wherever the last move left the pointer.
    void MouseUp(int button = 0) { Send(INPUT_MOUSE_UP, button); }
    void Click(float x, float y)
    {
        MouseDown(x, y);
        MouseUp();
    }
    void Wheel(int step) { Send(INPUT_WHEEL, step); }

    // Members are destroyed in reverse order, so the root comes before the screen and device it
    // points to, and the scratch directory goes last.
    ScratchDir dir;
    TestDevice device;
    RecordingScreen screen{640, 480};
    std::unique_ptr<coretest::TestMain> main;
};

// A 400 x 300 dialog, the active window, for the gadgets under test, and a
// callback that records what they report.
class DialogTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        dialog = new VoWindow(0, 0, 400, 300, VOWINDOWSTYLE_PLAIN, nullptr, 0);
        main->ForceActiveWindow(dialog, false);
    }

    // Not owned by the fixture: the framework frees it when TearDown closes the windows.
    VoWindow* dialog = nullptr;
    Recorder heard;
};

} // namespace guitest
