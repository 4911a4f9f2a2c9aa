// The context, board queries and library start and stop.
#include "platform/glide/GlideContext.h"

#include "platform/sys/Log.h"
#include "platform/video/Window.h"

#include <algorithm>

namespace pl::glide {
namespace {

HwConfig DefaultBoards()
{
    HwConfig h;
    h.boardCount = 1;
    h.board[0] = BoardConfig();
    return h;
}

} // namespace

Context& Context::Get()
{
    static Context context;
    return context;
}

uint32_t Context::ToArgb(uint32_t v) const
{
    const uint32_t b0 = v & 0xff, b1 = (v >> 8) & 0xff, b2 = (v >> 16) & 0xff, b3 = v >> 24;
    switch (colourFormat) {
    case ColourAbgr: return b3 << 24 | b0 << 16 | b1 << 8 | b2;   // A B G R
    case ColourRgba: return b0 << 24 | b3 << 16 | b2 << 8 | b1;   // R G B A
    case ColourBgra: return b0 << 24 | b1 << 16 | b2 << 8 | b3;   // B G R A
    default: return v;                                            // A R G B
    }
}

void Context::Warn(uint32_t bit, const char* what)
{
    if (warned & bit)
        return;
    warned |= bit;
    Log("Glide: %s is not supported; drawing without it", what);
}

void Context::DropTextures()
{
    rasterizer.Flush();
    rasterizer.SetState(raster::RasterState());
    retired.clear();
    retiredDrawing.clear();
    dirty = true;
}

void Context::Flush()
{
    if (retired.empty()) {
        rasterizer.Flush();
        retiredDrawing.clear();
    } else {
        DropTextures();
    }
    if (window)
        window->ShowPending();
}

void Context::Submit()
{
    // Returns once the frame before is drawn: what it retired can go.
    rasterizer.Submit();
    ++submits;
    retiredDrawing = std::move(retired);
    retired.clear();
    if (!retiredDrawing.empty()) {
        // The state in force may name a copy just retired.
        rasterizer.SetState(raster::RasterState());
        dirty = true;
    }
}

void Context::Retire(Tmu& t, std::map<uint32_t, Decoded>::iterator it)
{
    // One thread draws at once: nothing recorded can still need it, only
    // the state in force may name it. Nothing is flushed, so the counters
    // come as they would with threads.
    if (rasterizer.GetThreads() == 1) {
        rasterizer.SetState(raster::RasterState());
        dirty = true;
        t.decoded.erase(it);
        return;
    }
    // A frame that never ends must not hoard them.
    constexpr size_t kMaxRetired = 64;
    if (retired.size() >= kMaxRetired)
        DropTextures();
    retired.push_back(t.decoded.extract(it));
}

// The state a freshly opened window starts with.
void Context::ResetState()
{
    DropTextures();
    colourFunction = FnLocal;
    colourFactor = FactorZero;
    colourLocal = LocalIterated;
    colourOther = OtherConstant;
    colourInvert = false;
    alphaFunction = FnLocal;
    alphaFactor = FactorZero;
    alphaLocal = LocalIterated;
    alphaOther = OtherConstant;
    alphaInvert = false;
    srcBlend = BlendOne;
    dstBlend = BlendZero;
    constant = 0;
    depthMode = DepthDisable;
    depthFunction = CmpLess;
    depthMask = false;
    rgbMask = true;
    fogMode = FogDisable;
    fogColour = 0;
    for (uint8_t& f : fogTable)
        f = 0;
    renderBuffer = BufferBack;
    for (int i = 0; i < kMaxTmus; ++i) {
        Tmu& t = tmu[i];
        t = Tmu();
        if (i < tmuCount)
            t.memory.assign(size_t(std::clamp(Board().tmu[i].ramMB, 0, 64)) << 20, 0);
    }
    dirty = true;
}

void SetBoards(const BoardConfig* boards, int count)
{
    Context& c = Context::Get();
    c.boards = HwConfig();
    c.boards.boardCount = boards ? (count < 0 ? 0 : (count > kMaxBoards ? kMaxBoards : count)) : 0;
    for (int i = 0; i < c.boards.boardCount; ++i)
        c.boards.board[i] = boards[i];
    c.boardsSet = true;
}

void ResetBoards()
{
    Context& c = Context::Get();
    c.boards = DefaultBoards();
    c.boardsSet = true;
}

void FailNextWinOpen() { Context::Get().failNextOpen = true; }

void SetScreenSize(int width, int height)
{
    Context& c = Context::Get();
    const bool valid = width > 0 && height > 0 && width <= 8192 && height <= 8192;
    c.forcedWidth = valid ? width : 0;
    c.forcedHeight = valid ? height : 0;
}

void SetRasterThreads(int count)
{
    Context& c = Context::Get();
    c.rasterThreads = count < 0 ? 0 : count;
    c.rasterizer.SetThreads(c.rasterThreads);
}

int GetRasterThreads() { return Context::Get().rasterThreads; }

int GetDownloadCount(int tmu)
{
    return tmu >= 0 && tmu < kMaxTmus ? Context::Get().tmu[tmu].downloads : 0;
}

bool grSstQueryBoards(HwConfig* config)
{
    Context& c = Context::Get();
    if (!c.boardsSet)
        ResetBoards();
    if (!config)
        return false;
    config->boardCount = c.boards.boardCount;
    return true;
}

bool grSstQueryHardware(HwConfig* config)
{
    Context& c = Context::Get();
    if (!c.initialised || !config)
        return false;
    *config = c.boards;
    return c.boards.boardCount > 0;
}

void grGlideInit()
{
    Context& c = Context::Get();
    if (!c.boardsSet)
        ResetBoards();
    c.initialised = true;
    c.selected = 0;
}

void grGlideShutdown()
{
    Context& c = Context::Get();
    if (c.open)
        grSstWinClose();
    c.initialised = false;
}

void grSstSelect(int board)
{
    Context& c = Context::Get();
    if (board >= 0 && board < c.boards.boardCount)
        c.selected = board;
    else
        Log("Glide: no board %d", board);
}

} // namespace pl::glide
