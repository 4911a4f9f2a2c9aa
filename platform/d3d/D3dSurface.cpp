// Surfaces: the flip chain's colour buffers, Z buffers and texture levels,
// with locking, flipping, attachment, loss and the gamma control.
#include "platform/d3d/D3dInternal.h"

#include <algorithm>
#include <cstring>

namespace pl::d3d {
namespace {

// Builds the value lowest byte first, whatever the machine's own byte order, and needs no
// alignment of p: the bytes 0x1f, 0xf8 give 0xf81f. WriteValue is its exact reverse.
uint32_t ReadValue(const uint8_t* p, uint32_t bytes)
{
    uint32_t v = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

void WriteValue(uint8_t* p, uint32_t bytes, uint32_t v)
{
    for (uint32_t i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

// The surface holds a reference on its DirectDraw object for its whole life, while that object
// keeps only a plain pointer back in its list; the destructor undoes both. Only the buffer that
// fits the kind is allocated, the others stay empty.
SurfaceImpl::SurfaceImpl(DirectDrawImpl* d, Kind k, uint32_t w, uint32_t h, const PixelFormat& f,
                         const SurfaceCaps& c)
    : dd(d), kind(k), width(w), height(h), format(f), caps(c), serial(System::Get().nextSerial++)
{
    dd->AddRef();
    dd->surfaces.push_back(this);
    const size_t pixels = size_t(w) * size_t(h);
    switch (kind) {
    case Kind::Primary:
    case Kind::BackBuffer: argb.assign(pixels, 0); break;
    case Kind::ZBuffer: depth.assign(pixels, 0xffff); break;
    case Kind::Texture: bytes.assign(size_t(Pitch()) * h, 0); break;
    }
}

SurfaceImpl::~SurfaceImpl()
{
    // Drawing still recorded may read this surface's pixels or texels.
    dd->FinishDrawing();
    if (gamma)
        gamma->primary = nullptr;
    // Each level's destructor releases the one after it, so this frees the rest of the chain, up
    // to a level somebody else still holds.
    if (next)
        next->Release();
    if (zbuffer)
        zbuffer->Release();
    if (dd->primary == this)
        dd->primary = nullptr;
    // The list entry has to go before the reference does: Release may delete dd, and the list with
    // it.
    auto& list = dd->surfaces;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    dd->Release();
}

int32_t SurfaceImpl::Pitch() const
{
    switch (kind) {
    case Kind::Primary:
    case Kind::BackBuffer: return AlignedPitch(width, format.bitCount);
    case Kind::ZBuffer: return int32_t(width * 2);   // the depth rows as the rasterizer keeps them
    case Kind::Texture: return AlignedPitch(width, format.bitCount);
    }
    return 0;
}

int SurfaceImpl::LevelCount() const
{
    int n = 0;
    for (const SurfaceImpl* s = this; s; s = s->next)
        ++n;
    return n;
}

// Hands out a counted reference that the caller must release. With several capability bits set, an
// attached Z buffer wins; on the last mip level next is null and the answer is kErrNotFound.
Result SurfaceImpl::GetAttachedSurface(const SurfaceCaps* want, Surface** out)
{
    if (!want || !out)
        return kErrInvalidParams;
    *out = nullptr;
    SurfaceImpl* found = nullptr;
    if ((want->caps & kCapsZBuffer) && zbuffer)
        found = zbuffer;
    else if ((want->caps & kCapsBackBuffer) && kind == Kind::Primary)
        found = next;
    else if ((want->caps & kCapsMipMap) && kind == Kind::Texture)
        found = next;
    if (!found)
        return kErrNotFound;
    found->AddRef();
    *out = found;
    return kOk;
}

Result SurfaceImpl::AddAttachedSurface(Surface* surface)
{
    // The cast is unchecked, so the argument must be a SurfaceImpl; null passes through it and is
    // caught by the next test.
    auto* z = static_cast<SurfaceImpl*>(surface);
    if (!z || z->kind != Kind::ZBuffer || z->dd != dd || (kind != Kind::BackBuffer && kind != Kind::Primary))
        return kErrInvalidParams;
    if (zbuffer)
        return kErrSurfaceAttached;
    if (z->width != width || z->height != height)
        return kErrInvalidParams;
    dd->FinishDrawing();
    z->AddRef();
    zbuffer = z;
    return kOk;
}

Result SurfaceImpl::DeleteAttachedSurface(uint32_t, Surface* surface)
{
    if (!zbuffer || (surface && surface != zbuffer))
        return kErrNotFound;
    dd->FinishDrawing();
    zbuffer->Release();
    zbuffer = nullptr;
    return kOk;
}

Result SurfaceImpl::Lock(const Rect* rect, SurfaceDesc* desc, uint32_t flags)
{
    if (!desc || rect)
        return kErrInvalidParams;
    if (locked)
        return kErrSurfaceBusy;
    if (lost)
        return kErrSurfaceLost;
    // An opaque texture fails before TakeFault is asked, so such a call uses up none of the
    // failures set for LockTexture.
    if (kind == Kind::Texture && (opaque || System::Get().TakeFault(Fault::LockTexture)))
        return kErrGeneric;
    if (kind == Kind::BackBuffer && System::Get().TakeFault(Fault::LockBackBuffer))
        return kErrGeneric;
    // A locked buffer shows what was drawn, and drawing must not go on
    // under the caller's hands.
    if (kind != Kind::Texture)
        dd->FinishDrawing();
    // This resets the whole description, so it has to come before the surface pointer is filled in
    // below.
    GetSurfaceDesc(desc);
    switch (kind) {
    case Kind::Primary:
    case Kind::BackBuffer:
        if (format.bitCount == 32) {
            desc->surface = argb.data();
        } else {
            // Colour buffers are kept as ARGB whatever their format, so a narrower one gives the
            // caller a packed copy to work on, which Unlock converts back.
            staging.assign(size_t(Pitch()) * height, 0);
            const uint32_t bpp = format.bitCount / 8;
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x)
                    WriteValue(&staging[size_t(y) * size_t(Pitch()) + x * bpp], bpp,
                               PackPixel(format, argb[size_t(y) * width + x]));
            desc->surface = staging.data();
        }
        break;
    case Kind::ZBuffer:
        if (format.bitCount != 16)
            return kErrUnsupported;
        desc->surface = depth.data();
        break;
    case Kind::Texture: desc->surface = bytes.data(); break;
    }
    locked = true;
    lockReadOnly = (flags & kLockReadOnly) != 0;
    return kOk;
}

Result SurfaceImpl::Unlock(const Rect*)
{
    if (!locked)
        return kErrNotLocked;
    locked = false;
    if ((kind == Kind::Primary || kind == Kind::BackBuffer) && format.bitCount != 32) {
        // Every pixel is rebuilt from the packed copy, touched by the caller or not, so what the
        // format cannot hold is lost: in 565 a red of 0x87 is packed to 0x10 and comes back as
        // 0x84. A read-only lock skips this and keeps the full values.
        if (!lockReadOnly) {
            const uint32_t bpp = format.bitCount / 8;
            const PixelExpander expand(format);
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x)
                    argb[size_t(y) * width + x] =
                        expand(ReadValue(&staging[size_t(y) * size_t(Pitch()) + x * bpp], bpp));
        }
        // Swapping with an empty vector gives the memory back, where clear() would keep the
        // capacity.
        std::vector<uint8_t>().swap(staging);
    }
    if (!lockReadOnly) {
        // Decoded builds its stamp from these versions, so this is what makes it decode a written
        // texture again.
        ++version;
        if (kind == Kind::ZBuffer)
            dd->DepthWritten(this);
    }
    return kOk;
}

Result SurfaceImpl::Flip(Surface* target, uint32_t)
{
    if (target || kind != Kind::Primary || !next)
        return kErrNotFlippable;
    if (lost || next->lost)
        return kErrSurfaceLost;
    // A locked 32-bit buffer has given out a pointer into argb; after the swap that pointer would
    // belong to the other surface.
    if (locked || next->locked)
        return kErrSurfaceBusy;
    // The frame drawn into the back buffer is handed over and shown once
    // drawn; the buffers' pixels stay where they are, and the next frame's
    // drawing waits for this one's.
    dd->SubmitDrawing();
    // The vectors trade storage without copying, so pointers held by drawing already handed over
    // still reach the same pixels. The back buffer is left with the previous front image.
    argb.swap(next->argb);
    dd->Present(*this);
    return kOk;
}

Result SurfaceImpl::GetSurfaceDesc(SurfaceDesc* desc)
{
    if (!desc)
        return kErrInvalidParams;
    *desc = SurfaceDesc();
    desc->flags = kDescCaps | kDescWidth | kDescHeight | kDescPitch | kDescPixelFormat;
    desc->width = width;
    desc->height = height;
    desc->pitch = Pitch();
    desc->pixelFormat = format;
    desc->caps = caps;
    if (kind == Kind::Primary && next) {
        desc->flags |= kDescBackBufferCount;
        desc->backBufferCount = 1;
    }
    if (kind == Kind::Texture && (caps.caps & kCapsMipMap)) {
        desc->flags |= kDescMipMapCount;
        desc->mipMapCount = uint32_t(LevelCount());
    }
    return kOk;
}

Result SurfaceImpl::SetPalette(Palette* palette)
{
    // Detaching is all there is: no palette objects exist.
    return palette ? kErrUnsupported : kOk;
}

Result SurfaceImpl::MarkOpaque()
{
    if (kind != Kind::Texture)
        return kErrUnsupported;
    opaque = true;
    return kOk;
}

Result SurfaceImpl::GetGammaControl(GammaControl** out)
{
    if (!out)
        return kErrInvalidParams;
    *out = nullptr;
    if (kind != Kind::Primary || !dd->config.gamma || System::Get().TakeFault(Fault::GammaControl))
        return kErrUnsupported;
    // The primary keeps at most one control, so all callers share one ramp. The pointer is not
    // counted; the control's destructor clears it.
    if (gamma) {
        gamma->AddRef();
    } else {
        gamma = new GammaImpl(this);
    }
    *out = gamma;
    return kOk;
}

Result SurfaceImpl::IsLost() { return lost ? kErrSurfaceLost : kOk; }

Result SurfaceImpl::Restore()
{
    // Only the mark is cleared: losing a surface does not free its buffers, so the old contents
    // are still there.
    lost = false;
    return kOk;
}

const raster::Texture* SurfaceImpl::Decoded()
{
    if (kind != Kind::Texture)
        return nullptr;
    // The stamp mixes the versions of all levels used, so a write to any of them shows. Two
    // unwritten levels give 1 * 31 + 1 = 32; one write to the second gives 33, one to the first
    // 63.
    uint64_t stamp = 0;
    int levels = 0;
    for (const SurfaceImpl* s = this; s && levels < raster::kMaxLevels; s = s->next, ++levels)
        stamp = stamp * 31 + s->version + 1;
    if (stamp == decodedStamp)
        return &texture;
    // Drawing still recorded reads the texels about to be replaced; a
    // texture decoded for the first time has none that drawing could read.
    if (decodedStamp != kNeverDecoded)
        dd->FinishDrawing();
    size_t total = 0;
    const SurfaceImpl* s = this;
    for (int n = 0; n < levels; ++n, s = s->next)
        total += size_t(s->width) * s->height;
    // The full size is allocated ahead because level[] points into this block, and growing it
    // would leave those pointers dangling.
    std::vector<uint32_t> texels(total);
    const uint32_t* level[raster::kMaxLevels];
    // The pixel size and the masks come from this level alone, so the whole chain must share its
    // format; only sizes and pitches are read per level.
    const uint32_t bpp = format.bitCount / 8;
    const PixelExpander expand(format);
    size_t at = 0;
    s = this;
    for (int n = 0; n < levels; ++n, s = s->next) {
        level[n] = texels.data() + at;
        for (uint32_t y = 0; y < s->height; ++y) {
            const uint8_t* row = s->bytes.data() + size_t(y) * size_t(s->Pitch());
            for (uint32_t x = 0; x < s->width; ++x)
                texels[at++] = expand(ReadValue(row + x * bpp, bpp));
        }
    }
    if (!texture.Set(level, levels, int(width), int(height)))
        texture = raster::Texture();
    // The stamp is kept even when Set refused the chain, so the empty texture is returned without
    // another attempt until a level is written.
    decodedStamp = stamp;
    return &texture;
}

GammaImpl::GammaImpl(SurfaceImpl* p) : primary(p)
{
    // The control keeps the primary alive; the primary's pointer back is uncounted, as two counted
    // ones would keep both alive for good.
    primary->AddRef();
    // The identity ramp: 257 spreads a byte over the 16-bit range, so 0x80 becomes 0x8080 and 255
    // becomes 65535.
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = uint16_t(i * 257);
}

GammaImpl::~GammaImpl()
{
    if (primary) {
        // Cleared before Release, which may delete the primary: its destructor follows this
        // pointer if it is still set.
        primary->gamma = nullptr;
        primary->Release();
    }
}

Result GammaImpl::SetGammaRamp(uint32_t, const GammaRamp* r)
{
    // Traced before the checks, so refused calls reach the sink too, with a null pointer if no
    // ramp was given.
    System::Get().Trace(TraceCall::Gamma, 0, 0, 0, r);
    if (!r)
        return kErrInvalidParams;
    if (!primary)
        return kErrSurfaceLost;
    ramp = *r;
    primary->dd->ApplyGamma(ramp);
    return kOk;
}

Result GammaImpl::GetGammaRamp(uint32_t, GammaRamp* r)
{
    if (!r)
        return kErrInvalidParams;
    *r = ramp;
    return kOk;
}

} // namespace pl::d3d
