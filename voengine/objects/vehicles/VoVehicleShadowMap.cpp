#include "voengine/objects/vehicles/VoVehicleShadowMap.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtTextureBank.h"
#include "voengine/core/console/NfText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kCovered = 0xFF000000u;
constexpr uint32_t kClear = 0x00000000u;

struct Point {
    int x;
    int y;
};

// (int)(v + 0.5): rounds halves up and truncates toward zero, so -1.0 gives
// 0 and -1.5 gives -1. Values far outside the map are kept outside.
int Round(float v)
{
    const float r = v + 0.5f;
    if (!(r > -1024.0f))
        return -1024;
    if (r > 1024.0f)
        return 1024;
    return int(r);
}

bool Inside(const Point& p)
{
    return p.x >= 0 && p.x < VoVehicleShadowMap::kSize && p.y >= 0 && p.y < VoVehicleShadowMap::kSize;
}

} // namespace

VoVehicleShadowMap::VoVehicleShadowMap(GtTextureBank* bank, GtDevice* device) : GtTexture(bank)
{
    name = nftext::CopyText(kName);
    GtScreen::width = kSize;
    GtScreen::height = kSize;
    fwidth = float(kSize);
    fheight = float(kSize);
    MakeImage(device);
}

VoVehicleShadowMap::~VoVehicleShadowMap() = default;

void VoVehicleShadowMap::MakeImage(GtDevice* device)
{
    m_created = false;
    if (!device)
        return;
    int formats[kMaxFormats];
    const int n = device->GetTextureFormats(formats, kMaxFormats);
    const GT_FMT format = ChooseFormat(formats, n);
    if (format == GT_FMT_NONE || !Create(kSize, kSize, format))
        return;
    m_created = true;
    noReduction = true;
    fileWidth = fittedWidth = kSize;
    fileHeight = fittedHeight = kSize;
    GetChecksum();
    if (uint8_t* bytes = GetImagePtr(0))
        std::memset(bytes, 0, size_t(GetImageSize(0)));
    for (int i = 0; i < GetMipmapLevels() && i < kMaxLevels; ++i)
        levelSizes[i] = GetImageSize(i);
}

GT_FMT VoVehicleShadowMap::ChooseFormat(const int* formats, int count)
{
    GT_FMT chosen = GT_FMT_NONE;
    for (int i = 0; formats && i < count && i < kMaxFormats; ++i)
        if (GtIsValidFormat(formats[i]) && GtImage::IsAlpha(GT_FMT(formats[i])))
            chosen = GT_FMT(formats[i]);
    return chosen;
}

void VoVehicleShadowMap::CopyMaskToImage()
{
    // A bank detached from its device frees every image; this one has no
    // file to come back from and is made again.
    if (m_created && !GetImagePtr(0))
        MakeImage(GetBank() ? GetBank()->GetDevice() : nullptr);
    uint8_t* bytes = GetImagePtr(0);
    if (!m_created || !bytes)
        return;
    // Drawn in full colour, then brought to the texture's own format (the
    // palette formats among them) by the image's conversion.
    GtImage mask;
    if (!mask.Create(kSize, kSize, GT_FMT_ARGB8888))
        return;
    const int pitch = kSize * int(sizeof(uint32_t));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            GtImage::SetPixelValue(GT_FMT_ARGB8888, mask.GetImagePtr(0), x, y, pitch,
                                   (m_rows[size_t(y)] >> x) & 1u ? kCovered : kClear);
    if (!mask.Convert(GetFormat(), true) || mask.GetImageSize(0) != GetImageSize(0))
        return;
    std::memcpy(bytes, mask.GetImagePtr(0), size_t(GetImageSize(0)));
    if (GetPalettePtr() && mask.GetPalettePtr())
        std::memcpy(GetPalettePtr(), mask.GetPalettePtr(),
                    sizeof(uint32_t) * size_t(std::min(GetPaletteEntries(), mask.GetPaletteEntries())));
    NotifyUpdate();
}

void VoVehicleShadowMap::NotifyUpdate()
{
    GtDevice* device = GetBank() ? GetBank()->GetDevice() : nullptr;
    if (!device || !m_created)
        return;
    device->UnloadTexture(this);
    device->LoadTexture(this);
}

void VoVehicleShadowMap::SetBits(int y, int first, int count)
{
    if (y < 0 || y >= kSize || count <= 0 || first >= kSize)
        return;
    if (first < 0) {
        count += first;
        first = 0;
        if (count <= 0)
            return;
    }
    // Shifting a 64-bit value by 64 or more is undefined: a full run is
    // written as all bits, and a run is cut at the row's end.
    count = std::min(count, kSize - first);
    const uint64_t run = count >= 64 ? ~uint64_t(0) : ((uint64_t(1) << count) - 1);
    m_rows[size_t(y)] |= run << first;
}

void VoVehicleShadowMap::RenderTriangle(const GtVertex* a, const GtVertex* b, const GtVertex* c)
{
    if (!a || !b || !c)
        return;
    Point p[3] = {{Round(a->x), Round(a->y)}, {Round(b->x), Round(b->y)}, {Round(c->x), Round(c->y)}};
    // Stable sort by row: corners on one row keep the order of the arguments.
    std::stable_sort(p, p + 3, [](const Point& l, const Point& r) { return l.y < r.y; });
    for (const Point& q : p)
        if (!Inside(q))
            return;
    auto same = [](const Point& l, const Point& r) { return l.x == r.x && l.y == r.y; };
    if (same(p[0], p[1]) || same(p[1], p[2]) || same(p[0], p[2]))
        return;
    const int x0 = p[0].x, y0 = p[0].y, x1 = p[1].x, y1 = p[1].y, x2 = p[2].x, y2 = p[2].y;

    if (y0 == y2) {
        // One row: the outer two corners (the sorted first and last).
        SetBits(y0, std::min(x0, x2), std::abs(x2 - x0) + 1);
        return;
    }

    // 8.8 fixed point: 256 is one pixel.
    const int longSlope = (x2 - x0) * (256 / (y2 - y0));
    int leftStart;
    int width;
    if (y0 < y1) {
        const int upSlope = ((x1 - x0) * 256) / (y1 - y0);
        const int leftSlope = std::min(upSlope, longSlope);
        const int rightSlope = std::max(upSlope, longSlope);
        int left = x0 * 256 + 128;
        int w = 128;
        for (int y = y0; y < y1; ++y) {
            SetBits(y, left / 256, w / 256 + 1);
            left += leftSlope;
            w += rightSlope - leftSlope;
        }
        leftStart = x0 * 256 + (y1 - y0) * leftSlope;
        width = (y1 - y0) * (rightSlope - leftSlope);
    } else {
        leftStart = std::min(x0, x1) * 256;
        width = std::abs(x1 - x0) * 256;
    }
    if (y1 == y2) {
        SetBits(y1, std::min(x1, x2), std::abs(x2 - x1) + 1);
        return;
    }
    const int lowSlope = ((x2 - x1) * 256) / (y2 - y1);
    const int leftSlope = std::max(lowSlope, longSlope);
    const int rightSlope = std::min(lowSlope, longSlope);
    int left = leftStart + 128;
    int rounded = width + 128;
    int exact = width;
    for (int y = y1; y < y2; ++y) {
        if (exact >= 128)
            SetBits(y, left / 256, rounded / 256 + 1);
        left += leftSlope;
        rounded += rightSlope - leftSlope;
        exact += rightSlope - leftSlope;
    }
}
