// Window open and close, the colour and depth buffers, swaps, clears and
// linear frame-buffer reads.
#include "platform/glide/GlideContext.h"

#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/video/Window.h"

#include <algorithm>
#include <cstring>

namespace pl::glide {
namespace {

bool ModeSize(int resolution, int* w, int* h)
{
    switch (resolution) {
    case Res512x384: *w = 512; *h = 384; return true;
    case Res640x480: *w = 640; *h = 480; return true;
    case Res800x600: *w = 800; *h = 600; return true;
    case Res1024x768: *w = 1024; *h = 768; return true;
    default: return false;
    }
}

uint16_t To565(uint32_t argb)
{
    return static_cast<uint16_t>(((argb >> 8) & 0xf800) | ((argb >> 5) & 0x07e0) | ((argb >> 3) & 0x001f));
}

PerfStats ToPerfStats(const raster::RasterStats& s)
{
    PerfStats p;
    p.pixelsIn = static_cast<uint32_t>(s.pixelsIn);
    p.zFuncFail = static_cast<uint32_t>(s.pixelsDepthFail);
    p.pixelsOut = static_cast<uint32_t>(s.pixelsOut);
    return p;
}

} // namespace

void Context::BindTarget()
{
    raster::Target t;
    const int index = renderBuffer == BufferFront ? front : front ^ 1;
    t.colour = colour[index].data();
    t.colourPitch = width;
    t.depth = depth.data();
    t.depthPitch = width;
    t.width = width;
    t.height = height;
    const raster::Target& now = rasterizer.GetTarget();
    if (now.colour && t.colour && now.depth == t.depth && now.width == t.width && now.height == t.height &&
        now.colourPitch == t.colourPitch && now.depthPitch == t.depthPitch)
        rasterizer.SetColourBuffer(t.colour);   // a swap: nothing waits
    else
        rasterizer.SetTarget(t);
}

bool grSstWinOpen(pl::Window* window, int resolution, int /*refresh*/, int colourFormat, int origin,
                  int colourBuffers, int auxBuffers)
{
    Context& c = Context::Get();
    if (!c.initialised || c.open) {
        Log("Glide: window open without the library started or with a window open");
        return false;
    }
    if (c.failNextOpen) {
        c.failNextOpen = false;
        return false;
    }
    int w = 0, h = 0;
    if (resolution == ResNone) {
        if (!window || window->GetWidth() <= 0 || window->GetHeight() <= 0)
            return false;
        w = window->GetWidth();
        h = window->GetHeight();
    } else if (!ModeSize(resolution, &w, &h)) {
        Log("Glide: resolution %d is not supported", resolution);
        return false;
    }
    if (c.forcedWidth > 0) {
        w = c.forcedWidth;
        h = c.forcedHeight;
    }
    if (colourFormat < ColourArgb || colourFormat > ColourBgra || colourBuffers < 2 || auxBuffers < 1) {
        Log("Glide: window open with colour format %d, %d colour and %d auxiliary buffers is not supported",
            colourFormat, colourBuffers, auxBuffers);
        return false;
    }
    if (origin != OriginUpperLeft)
        c.Warn(1u << 0, "a lower-left origin");
    c.window = window;
    c.changedWindow = false;
    if (window && resolution != ResNone) {
        // Full screen in the mode's size; the window gets its size back at close.
        c.savedWidth = window->GetWidth();
        c.savedHeight = window->GetHeight();
        c.savedFullscreen = window->IsFullscreen();
        window->SetSize(w, h);
        window->SetFullscreen(true);
        c.changedWindow = true;
    }
    c.width = w;
    c.height = h;
    c.colourFormat = colourFormat;
    c.tmuCount = std::clamp(c.Board().tmuCount, 0, kMaxTmus);
    for (auto& b : c.colour)
        b.assign(size_t(w) * size_t(h), 0);
    c.depth.assign(size_t(w) * size_t(h), 0xffff);
    c.front = 0;
    c.ResetState();
    c.rasterizer.SetThreads(c.rasterThreads);
    c.BindTarget();
    c.rasterizer.ResetStats();
    c.open = true;
    return true;
}

void grSstWinClose()
{
    Context& c = Context::Get();
    if (!c.open)
        return;
    c.Flush();
    if (c.window && c.changedWindow) {
        c.window->SetFullscreen(c.savedFullscreen);
        c.window->SetSize(c.savedWidth, c.savedHeight);
    }
    c.window = nullptr;
    c.open = false;
    c.DropTextures();
    for (auto& b : c.colour)
        std::vector<uint32_t>().swap(b);
    std::vector<uint16_t>().swap(c.depth);
    for (Tmu& t : c.tmu)
        t = Tmu();
    c.width = c.height = 0;
    c.BindTarget();
}

int grSstScreenWidth() { return Context::Get().width; }
int grSstScreenHeight() { return Context::Get().height; }
// The board finishes what it was given; its counters then hold all of it.
void grSstIdle() { Context::Get().Flush(); }

// The counters hold what the board is known to have finished, without
// waiting for it: everything before the last idle (or read of a buffer),
// and the frames swapped before the last swap. The frame just swapped is
// still being drawn and counts after the next swap.
void grSstPerfStats(PerfStats* stats)
{
    if (stats)
        *stats = ToPerfStats(Context::Get().rasterizer.DrawnStats());
}

// Work not counted yet counts after the reset.
void grSstResetPerfStats() { Context::Get().rasterizer.ResetDrawnStats(); }

void grBufferClear(uint32_t colour, uint8_t alpha, uint16_t depth)
{
    Context& c = Context::Get();
    if (!c.open)
        return;
    if (c.rgbMask)
        c.rasterizer.ClearColour((c.ToArgb(colour) & 0x00ffffff) | uint32_t(alpha) << 24, 0, 0, c.width, c.height);
    if (c.depthMask && c.depthMode != DepthDisable)
        c.rasterizer.ClearDepth(depth, 0, 0, c.width, c.height);
}

void grBufferSwap(int swapInterval)
{
    Context& c = Context::Get();
    if (!c.open)
        return;
    // The frame is handed to the drawing threads and shown once drawn,
    // while the next one is recorded.
    c.Submit();
    c.front ^= 1;
    // A window shows the frame when the next one is swapped, whose Submit
    // waited for this one: only a frame shown before that waits here, or
    // the next frame could not be recorded while this one is drawn.
    if (c.window)
        c.window->PresentWhenDrawn(c.colour[c.front].data(), c.width, c.height, c.width,
                                   [handed = c.submits] {
                                       Context& k = Context::Get();
                                       if (k.submits == handed)
                                           k.rasterizer.Finish();
                                   });
    c.BindTarget();
    // A swap interval of N waits for N vertical retraces: the frame is
    // drawn meanwhile, and a program that draws faster than the display
    // shows goes no faster than the refresh.
    const int retraces = std::clamp(swapInterval, 0, kMaxSwapInterval);
    for (int i = 0; i < retraces; ++i) {
        if (c.window)
            c.window->WaitForRefresh();
        else
            SleepToVerticalBlank();
    }
}

void grRenderBuffer(int buffer)
{
    Context& c = Context::Get();
    c.renderBuffer = buffer == BufferFront ? BufferFront : BufferBack;
    if (c.open)
        c.BindTarget();
}

void grGammaCorrectionValue(float gamma)
{
    Context& c = Context::Get();
    if (c.window)
        c.window->SetGamma(gamma);
}

// The buffers hold 32-bit colour: there is nothing to dither.
void grDitherMode(int) {}

void grHints(int, uint32_t) {}

bool grLfbLock(int type, int buffer, int /*writeMode*/, int origin, bool /*pixelPipeline*/, LfbInfo* info)
{
    Context& c = Context::Get();
    if (!c.open || !info || type != LfbReadOnly || origin != OriginUpperLeft)
        return false;
    c.Flush();
    info->writeMode = 0;
    info->origin = OriginUpperLeft;
    info->strideInBytes = static_cast<uint32_t>(c.width) * 2;
    if (buffer == BufferAux) {
        info->lfbPtr = c.depth.data();
        return true;
    }
    if (buffer != BufferFront && buffer != BufferBack)
        return false;
    const std::vector<uint32_t>& src = c.colour[buffer == BufferFront ? c.front : c.front ^ 1];
    c.lfbCopy.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i)
        c.lfbCopy[i] = To565(src[i]);
    info->lfbPtr = c.lfbCopy.data();
    return true;
}

bool grLfbUnlock(int, int) { return Context::Get().open; }

bool grLfbReadRegion(int buffer, uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t stride,
                     void* destination)
{
    Context& c = Context::Get();
    if (!c.open || !destination || x >= uint32_t(c.width) || y >= uint32_t(c.height) ||
        width > uint32_t(c.width) - x || height > uint32_t(c.height) - y || stride < width * 2)
        return false;
    c.Flush();
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (uint32_t row = 0; row < height; ++row) {
        uint8_t* d = out + size_t(row) * stride;
        const size_t at = size_t(y + row) * size_t(c.width) + x;
        if (buffer == BufferAux) {
            std::memcpy(d, c.depth.data() + at, width * 2);
        } else if (buffer == BufferFront || buffer == BufferBack) {
            const uint32_t* s = c.colour[buffer == BufferFront ? c.front : c.front ^ 1].data() + at;
            for (uint32_t i = 0; i < width; ++i) {
                const uint16_t p = To565(s[i]);
                std::memcpy(d + 2 * i, &p, 2);
            }
        } else {
            return false;
        }
    }
    return true;
}

} // namespace pl::glide
