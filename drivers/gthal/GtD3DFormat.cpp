// The engine's pixel formats as DirectDraw pixel formats and back.
#include "drivers/gthal/GtD3DDevice.h"
#include "ek/render/device/GtFormat.h"

using namespace pl::d3d;

namespace {

// The ids with a DirectDraw counterpart: the palette formats and the packed
// formats 5 to 12 and 18 to 29.
bool Supported(int id)
{
    return (id >= GT_FMT_P4 && id <= GT_FMT_ARGB8332) || (id >= GT_FMT_BGR565 && id <= GT_FMT_ABGR8233);
}

} // namespace

// Writes *out only when the id is accepted; a null pointer or an id outside Supported returns
// false with *out untouched. Palette formats carry no colour masks and are filled in by hand,
// while packed formats take theirs from the engine's format table.
bool GtD3DDevice::GetPixelFormat(int id, PixelFormat* out)
{
    if (!out || !Supported(id))
        return false;
    *out = PixelFormat();
    // DirectDraw requires the structure's own size in bytes here.
    out->size = 32;
    switch (id) {
    case GT_FMT_P4:
        out->flags = kPfRgb | kPfPalette4;
        out->bitCount = 4;
        return true;
    case GT_FMT_AP44:
        out->flags = kPfRgb | kPfPalette4 | kPfAlphaPixels;
        out->bitCount = 8;
        out->alphaMask = 0xF0;
        return true;
    case GT_FMT_P8:
        out->flags = kPfRgb | kPfPalette8;
        out->bitCount = 8;
        return true;
    case GT_FMT_AP88:
        out->flags = kPfRgb | kPfPalette8 | kPfAlphaPixels;
        out->bitCount = 16;
        out->alphaMask = 0xFF00;
        return true;
    default: break;
    }
    const GtFormatInfo& info = GtGetFormatInfo(id);
    out->flags = kPfRgb | (info.hasAlphaMask ? kPfAlphaPixels : 0u);
    out->bitCount = uint32_t(info.bitsPerPixel);
    out->redMask = info.mask[GT_CH_R];
    out->greenMask = info.mask[GT_CH_G];
    out->blueMask = info.mask[GT_CH_B];
    out->alphaMask = info.mask[GT_CH_A];
    return true;
}

// Not an exact inverse of GetPixelFormat: the palette flags are tested first and alpha is not
// looked at there, so GT_FMT_AP44 comes back as GT_FMT_P4 and GT_FMT_AP88 as GT_FMT_P8.
int GtD3DDevice::GetFormatId(const PixelFormat& f)
{
    if (f.flags & kPfPalette4)
        return GT_FMT_P4;
    if (f.flags & kPfPalette8)
        return GT_FMT_P8;
    if (!(f.flags & kPfRgb))
        return 0;
    const bool alpha = (f.flags & kPfAlphaPixels) != 0;
    switch (f.bitCount) {
    case 8:
        if (alpha)
            return 0;
        break;
    case 16:
    case 24: break;
    case 32:
        // A 32-bit format without alpha yields 0; Capture relies on this and handles that layout
        // itself.
        if (!alpha)
            return 0;
        break;
    default: return 0;
    }
    // The first id in numeric order that matches wins. The range has a gap between the two
    // supported groups, which Supported skips.
    for (int id = GT_FMT_RGB565; id <= GT_FMT_ABGR8233; ++id) {
        if (!Supported(id))
            continue;
        const GtFormatInfo& info = GtGetFormatInfo(id);
        // 24 bits match whatever the alpha flag says.
        if (uint32_t(info.bitsPerPixel) != f.bitCount || (f.bitCount != 24 && info.hasAlphaMask != alpha))
            continue;
        if (info.mask[GT_CH_R] != f.redMask || info.mask[GT_CH_G] != f.greenMask || info.mask[GT_CH_B] != f.blueMask)
            continue;
        if (info.hasAlphaMask && info.mask[GT_CH_A] != f.alphaMask)
            continue;
        return id;
    }
    return 0;
}
