/*
 * Reads a TGA only once its header shows a size within the limit, and can turn the result into
 * ARGB8888. LoadBounded goes through the file twice: first for the header alone, then from the
 * start through Load.
 */
#include "editors/paint/StickerPicture.h"

#include <cstdint>

#include "platform/sys/ByteOrder.h"
#include "platform/sys/Log.h"

namespace {
constexpr int kTgaHeaderBytes = 18;
constexpr int kTgaWidthAt = 12;
constexpr int kTgaHeightAt = 14;
constexpr uint32_t kOpaque = 0xFF000000u;
} // namespace

bool StickerPicture::LoadBounded(const char* path, int maxSide)
{
    if (!path || !OpenReader(path)) {
        pl::Log("StickerPicture: %s cannot be read", path ? path : "(no name)");
        return false;
    }
    uint8_t header[kTgaHeaderBytes] = {};
    const bool whole = ReadBlock(header, kTgaHeaderBytes) && !readFailed;
    CloseReader();
    if (!whole) {
        pl::Log("StickerPicture: %s is shorter than a picture header", path);
        return false;
    }
    // Stored low byte first: 0x40 0x00 is 64. A side equal to maxSide passes.
    const int w = pl::LoadLe16(header + kTgaWidthAt);
    const int h = pl::LoadLe16(header + kTgaHeightAt);
    if (w > maxSide || h > maxSide) {
        pl::Log("StickerPicture: %s is %d x %d pixels, more than %d x %d", path, w, h, maxSide, maxSide);
        return false;
    }
    if (!Load(path)) {
        pl::Log("StickerPicture: %s is not a picture that can be loaded", path);
        return false;
    }
    return true;
}

bool StickerPicture::MakeOpaqueArgb()
{
    // Asked before Convert, after which the format has alpha in any case.
    const bool hadAlpha = GtGetFormatInfo(GetFormat()).width[GT_CH_A] > 0;
    if (!Convert(GT_FMT_ARGB8888, true))
        return false;
    if (!hadAlpha) {
        auto* p = reinterpret_cast<uint32_t*>(GetImagePtr());
        const int n = GetWidth() * GetHeight();
        // Fills the alpha byte and keeps the colour: 0x00123456 becomes 0xFF123456.
        for (int i = 0; i < n; ++i)
            p[i] |= kOpaque;
    }
    return true;
}
