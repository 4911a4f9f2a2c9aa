// Opening and closing Glide, texture-unit state, render state and fog,
// flips, depth reads and captures.
#include "drivers/gtglide/GtGlideScreen.h"

#include "drivers/gtglide/GtGlideDevice.h"
#include "drivers/gtglide/GtGlideStateCache.h"
#include "drivers/gtglide/GtGlideTexture.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/image/GtImage.h"
#include "ek/render/device/GtStatistics.h"
#include "ek/render/device/GtTexture.h"
#include "platform/video/Window.h"

#include <cmath>

using namespace pl::glide;

// The device knows the screen from here on, before Open has succeeded.
GtGlideScreen::GtGlideScreen(GtGlideDevice* d) : device(d) { device->screen = this; }

GtGlideScreen::~GtGlideScreen()
{
    Close();
    if (device->screen == this)
        device->screen = nullptr;
}

// The remembered run holds raw texture pointers, so it is dropped first; otherwise the next
// triangle could touch a slot released here. Slot pointers are cleared even on a unit whose pool
// is already gone.
void GtGlideScreen::ForgetTexture(GtGlideTexture* texture)
{
    run.valid = false;
    for (int u = 0; u < kMaxTmus; ++u) {
        if (units[u].pool && texture->slot[u])
            units[u].pool->Release(texture->slot[u]);
        texture->slot[u] = nullptr;
        // A new object at the same address must not pass for the source.
        if (units[u].source == texture)
            units[u].source = nullptr;
    }
}

// Asking again for the mode and window already open does nothing. Otherwise the old session is
// closed, Glide started and the window opened, and only a complete success sets open.
bool GtGlideScreen::Open(int newMode, pl::Window* newWindow)
{
    if (open && newMode == mode && newWindow == window)
        return true;
    Close();
    grGlideInit();
    // Recorded apart from open so that Close can shut Glide down after an Open that failed
    // halfway, when there is no Glide window to close.
    glideInit = true;
    grSstSelect(device->board);
    // A copy is kept because ApplyOptions changes the device's field before calling Close, and
    // Close must undo what this Open did.
    fullScreen = device->fullScreen;
    int glideMode = newMode;
    if (!fullScreen) {
        int w = 0, h = 0;
        // An unknown mode is refused before the window is resized.
        if (!GtGlideDevice::GetModeSize(newMode, &w, &h))
            return false;
        if (newWindow) {
            savedWidth = newWindow->GetWidth();
            savedHeight = newWindow->GetHeight();
            newWindow->SetSize(w, h);   // SDL sizes the client area; frames are the system's
        }
        // In a window the size comes from the window itself, already set to the mode's, so Glide
        // gets no resolution.
        glideMode = ResNone;
    }
    // Two colour buffers and one auxiliary buffer; the auxiliary one holds the depth that
    // ScreenPeekZ reads. The colour format has to agree with the byte order PackBgra produces.
    if (!grSstWinOpen(newWindow, glideMode, 0, ColourBgra, OriginUpperLeft, 2, 1)) {
        if (!fullScreen && newWindow)
            newWindow->SetSize(savedWidth, savedHeight);
        return false;
    }
    const int unitCount = device->tmuCount < kMaxTmus ? device->tmuCount : kMaxTmus;
    GtGlideStateCache::SendAll(unitCount);
    grRenderBuffer(BufferBack);
    grDepthBufferMode(DepthWBuffer);
    grColorMask(true, true);
    grChromakeyMode(ChromakeyDisable);
    grDitherMode(Dither2x2);
    for (int u = 0; u < unitCount; ++u) {
        units[u].start = grTexMinAddress(u);
        units[u].size = grTexMaxAddress(u) - units[u].start;
        grTexClampMode(u, TexWrap, TexWrap);
        grTexMultibase(u, false);
        if (u == 1)
            grHints(HintStwHint, 0x10);
        if (u == 2)
            grHints(HintStwHint, 0x40);
    }
    width = grSstScreenWidth();
    height = grSstScreenHeight();
    fwidth = float(width);
    fheight = float(height);
    mode = newMode;
    window = newWindow;
    open = true;
    // Needs the start and size just read for each unit, from which it builds the pools. It also
    // replaces the dither mode sent above with the one chosen in the options.
    ApplyTextureState(true);
    return true;
}

// Each step has its own test, so this may run twice or after a failed Open. The Glide window goes
// before Glide itself, and a window that was resized gets its former size back.
void GtGlideScreen::Close()
{
    run.valid = false;
    for (Unit& u : units) {
        delete u.pool;
        u.pool = nullptr;
        u.source = nullptr;
    }
    if (open) {
        grSstWinClose();
        if (!fullScreen && window)
            window->SetSize(savedWidth, savedHeight);
    }
    open = false;
    if (glideInit) {
        grGlideShutdown();
        glideInit = false;
    }
    mode = -1;
    window = nullptr;
}

void GtGlideScreen::ApplyTextureState(bool rebuild)
{
    // The calls below bypass the state cache and may delete pools, neither of which the run's
    // change counter would show.
    run.valid = false;
    const int unitCount = device->tmuCount < kMaxTmus ? device->tmuCount : kMaxTmus;
    for (int u = 0; u < unitCount; ++u) {
        if (rebuild) {
            delete units[u].pool;
            const uint32_t block = device->mipmapping ? 2u * 87381u : 2u * 65536u;
            // One block fewer than fit is used. A unit of 2097152 bytes gives 12 - 1 = 11 blocks
            // of 174762 with mipmapping and 16 - 1 = 15 blocks of 131072 without.
            const int blocks = int(units[u].size / block) - 1;
            units[u].pool = new GtGlideTexturePool(u, units[u].start, blocks, block);
            units[u].source = nullptr;
        }
        if (device->mipmapping) {
            grTexMipMapMode(u, MipMapNearestDither, false);
            grTexLodBiasValue(u, 0.0f);
        } else {
            grTexMipMapMode(u, MipMapDisable, false);
        }
        // The same filter serves for shrinking and enlarging.
        const int filter = device->bilinear ? FilterBilinear : FilterPoint;
        grTexFilterMode(u, filter, filter);
    }
    grDitherMode(device->dithering == 0 ? DitherDisable : (device->dithering == 2 ? Dither4x4 : Dither2x2));
    grGammaCorrectionValue(device->gamma);
}

void GtGlideScreen::ScreenClear()
{
    // Glide clears depth only while depth writes are on, and the current render state may have
    // them off. ApplyRenderState(-1) puts that state back afterwards.
    GtGlideStateCache::DepthMask(true);
    grBufferClear(0, 255, 0xffff);
    ApplyRenderState(-1);
}

void GtGlideScreen::ScreenFlip()
{
    // Every texture's use starts again from unused.
    run.valid = false;
    // Totals are added up before the swap, and the used flags are cleared in the same walk, so
    // they tell which textures were drawn since the last flip.
    if (GtStatistics* st = device->statistics) {
        for (GtGlideTexture* t = device->textures; t; t = t->next) {
            const uint32_t bytes = t->GetByteSize();
            st->allocatedTextures += 1;
            st->allocatedTextureBytes += bytes;
            if (t->used) {
                st->renderedTextures += 1;
                st->renderedTextureBytes += bytes;
            }
            t->used = false;
        }
        uint32_t memory = 0;
        // The largest unit's size is reported, not the sum over the units.
        for (const Unit& u : units)
            memory = u.size > memory ? u.size : memory;
        st->textureMemory = memory;
        st->driverReserved3 = uint32_t(width) * uint32_t(height);
        // Two bytes for each 16-bit pixel: 640 by 480 gives 307200 pixels and 614400 bytes.
        st->driverReserved4 = 2 * st->driverReserved3;
    } else {
        for (GtGlideTexture* t = device->textures; t; t = t->next)
            t->used = false;
    }
    grBufferSwap(device->waitVBlank ? 1 : 0);
    if (GtStatistics* st = device->statistics) {
        // Waiting for this frame to be drawn would stop the next one being
        // recorded meanwhile: the board's counters hold the frame before
        // it, finished by the swap, so pixels are counted one frame late.
        PerfStats perf;
        grSstPerfStats(&perf);
        st->reserved6 += perf.pixelsOut;
        st->renderedTriangleBytes += 2 * perf.pixelsOut;
        grSstResetPerfStats();
    }
    for (Unit& u : units)
        if (u.pool)
            u.pool->Age();
}

float GtGlideScreen::ScreenPeekZ(int x, int y)
{
    // Outside the screen there is no stored depth to read.
    if (!open || x < 0 || y < 0 || x >= width || y >= height)
        return 1.0f;
    LfbInfo info;
    if (!grLfbLock(LfbReadOnly, BufferAux, 0, OriginUpperLeft, false, &info) || !info.lfbPtr)
        return 1.0f;
    // Rows are strideInBytes apart, which need not be twice the width.
    const uint8_t* row = static_cast<const uint8_t*>(info.lfbPtr) + std::size_t(y) * info.strideInBytes;
    const uint16_t w = uint16_t(row[2 * x] | row[2 * x + 1] << 8);
    grLfbUnlock(LfbReadOnly, BufferAux);
    // The W buffer stores a small float: four bits of exponent over twelve of mantissa. 0x0000
    // reads as 1.0, 0x1800 as 1.5 * 2 = 3.0 and 0xffff as 65528. The 1.0 returned on failure is
    // therefore also the nearest depth.
    return std::ldexp(1.0f + float(w & 0xfff) / 4096.0f, w >> 12);
}

void GtGlideScreen::SetMaterial(const GtMaterial* m)
{
    if (m)
        material = *m;
    // With GT_RS_ZTEST the fog switch comes from the material, so a new material can change it.
    ApplyFogMode();
}

void GtGlideScreen::SetRenderState(GT_RS state) { ApplyRenderState(state); }

void GtGlideScreen::ApplyRenderState(int state)
{
    // -1 sends the current state again. Passes that set depth function and mask directly need it,
    // since renderState still holds the old value and asking for that by name would return early.
    if (state == -1)
        state = renderState;
    else if (state == renderState)
        return;
    renderState = state;
    const bool test = state == GT_RS_ZTEST_ZWRITE || state == GT_RS_ZTEST;
    const bool write = state == GT_RS_ZTEST_ZWRITE || state == GT_RS_ZWRITE;
    // Without a test the comparison passes always, so GT_RS_ZWRITE can still write depth.
    GtGlideStateCache::DepthFunction(test ? CmpLess : CmpAlways);
    GtGlideStateCache::DepthMask(write);
    ApplyFogMode();
}

// Fog follows the screen's switch when depth is tested and written, the material's flag when it is
// only tested, and is off in the other states.
void GtGlideScreen::ApplyFogMode()
{
    bool fog = false;
    if (renderState == GT_RS_ZTEST_ZWRITE)
        fog = fogOn;
    else if (renderState == GT_RS_ZTEST)
        fog = material.fog != 0;
    GtGlideStateCache::FogMode(fog ? FogWithTable : FogDisable);
}

void GtGlideScreen::SetFog(bool on)
{
    fogOn = on;
    ApplyFogMode();
}

void GtGlideScreen::SetFog(const EkColorFlt* color)
{
    if (!color)
        return;
    fogColor[0] = color->r;
    fogColor[1] = color->g;
    fogColor[2] = color->b;
    grFogColorValue(PackBgra(color->r, color->g, color->b, 0.0f));
}

void GtGlideScreen::SetFog(float density)
{
    // Building and sending the table is skipped for an unchanged density. The field starts at -1,
    // so a first density of 0 still gets through.
    if (density == fogDensity)
        return;
    fogDensity = density;
    uint8_t table[64];
    guFogGenerateExp2(table, density);
    grFogTable(table);
}

// Going through the option keeps it and the device's field equal; ApplyOptions then sees the
// difference and has ApplyTextureState send the gamma. It reads the other options too, so pending
// changes to them take effect as well.
void GtGlideScreen::SetGamma(float g)
{
    if (GtOption* o = device->FindOption("Gamma Correction"))
        o->value.floatRange.value = g;
    device->ApplyOptions();
}

void GtGlideScreen::SetSynch(bool on)
{
    if (GtOption* o = device->FindOption("Wait for vertical blank"))
        o->value.b = on;
    device->ApplyOptions();
}

float GtGlideScreen::GetGamma() { return device->gamma; }
bool GtGlideScreen::GetSynch() { return device->waitVBlank; }

// The front buffer is read, so the picture is the last one flipped. The variable made is set only
// for an image created here, so a failure deletes that one and leaves the caller's alone. A
// caller's image is created anew at the screen's size.
GtImage* GtGlideScreen::Capture(GtImage* image)
{
    GtImage* made = nullptr;
    if (!image)
        image = made = new GtImage;
    if (open && image->Create(width, height, GT_FMT_RGB565) &&
        grLfbReadRegion(BufferFront, 0, 0, uint32_t(width), uint32_t(height), uint32_t(width) * 2,
                        image->GetImagePtr(0)))
        return image;
    delete made;
    return nullptr;
}
