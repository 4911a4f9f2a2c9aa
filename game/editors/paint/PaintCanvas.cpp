/*
 * Holds a small texture whose pixels are edited in memory, in the device's own format, and
 * uploaded when drawn. Screen points pass through ToTexelX and ToTexelY into texels; lines are
 * clipped to the view and go through Stamp to SetPixel, which checks the range, packs the colour
 * and calls WritePixel. The pixel operations depend on Usable, which fails if construction stopped
 * early or the image has changed since. Drawing never saves the undo copy itself, so a caller that
 * wants undo must call SaveUndo before a stroke.
 */
#include "editors/paint/PaintCanvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/image/GtText.h"
#include "ek/render/image/GtTga.h"
#include "editors/paint/StickerPicture.h"
#include "platform/sys/Log.h"

namespace {
constexpr uint32_t kOpaque = 0xFF000000u;

// Outcodes of a point against the view rectangle.
enum : int { kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };

// The far edges are exclusive, so a full view of 0 to 64 covers texels 0 to 63.
struct Bounds {
    float x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
};

// Returns 0 for a point inside. Two points that share a bit lie beyond the same side, so the line
// between them cannot cross the view.
int Outcode(const Bounds& b, float x, float y)
{
    int code = 0;
    if (x < b.x0)
        code |= kLeft;
    else if (x >= b.x1)
        code |= kRight;
    if (y < b.y0)
        code |= kAbove;
    else if (y >= b.y1)
        code |= kBelow;
    return code;
}

// Moves (x, y) along the line towards (ox, oy) until it reaches the view's
// columns, then its rows.
void ClipEnd(const Bounds& b, float& x, float& y, float ox, float oy)
{
    if (x < b.x0 || x >= b.x1) {
        // The far edge is exclusive, hence the step back by one texel. In a view of 0 to 64, (80,
        // 40) heading for (40, 20) moves to x = 63 and y = 40 - 20 * 17 / 40 = 31.5.
        const float edge = x < b.x0 ? b.x0 : b.x1 - 1.0f;
        if (ox != x)
            y += (oy - y) * (edge - x) / (ox - x);
        x = edge;
    }
    // Works on the point as the column step left it, so the two steps cannot be done
    // independently.
    if (y < b.y0 || y >= b.y1) {
        const float edge = y < b.y0 ? b.y0 : b.y1 - 1.0f;
        if (oy != y)
            x += (ox - x) * (edge - y) / (oy - y);
        y = edge;
    }
}
} // namespace

// Each early return leaves m_undo null and m_format at GT_FMT_NONE, which makes Usable false and
// the pixel operations do nothing. Otherwise the image and the undo copy both start as zeros, so
// undoing before the first save gives a blank canvas.
PaintCanvas::PaintCanvas(GtDevice* device, GtTextureBank* bank) : GtTexture(bank), m_device(device)
{
    name = GtCopyText("PaintCanvas");
    if (!device)
        return;
    int formats[kMaxFormats] = {};
    int count = device->GetTextureFormats(formats, kMaxFormats);
    // Keeps ChooseFormat inside the array should the device report more formats than fit.
    if (count > kMaxFormats)
        count = kMaxFormats;
    const GT_FMT chosen = ChooseFormat(formats, count);
    if (chosen == GT_FMT_NONE || !Create(kSize, kSize, chosen))
        return;
    fittedWidth = fittedHeight = fileWidth = fileHeight = kSize;
    std::memset(GetImagePtr(), 0, size_t(GetImageSize()));
    GetChecksum();
    levelSizes[0] = GetImageSize();
    m_undoBytes = GetImageSize();
    m_format = chosen;
    m_undo.reset(new uint8_t[size_t(m_undoBytes)]());
}

bool PaintCanvas::Usable() const
{
    // The size comparison also protects the copies to and from m_undo, which was allocated for
    // exactly m_undoBytes.
    return GetImagePtr() != nullptr && m_undo != nullptr && GetFormat() == m_format && GetWidth() == kSize &&
           GetHeight() == kSize && GetImageSize() == m_undoBytes;
}

PaintCanvas::~PaintCanvas() = default;

bool PaintCanvas::IsPaintableFormat(int format)
{
    // Two ranges of enum values, so the test depends on the order in which the GT_FMT constants
    // are declared.
    return (format >= GT_FMT_RGB565 && format <= GT_FMT_ARGB8332) ||
           (format >= GT_FMT_BGR565 && format <= GT_FMT_ABGR8233);
}

GT_FMT PaintCanvas::ChooseFormat(const int* formats, int count)
{
    // Searches from the back, so the last match wins. An alpha format is preferred even when an
    // opaque one follows it, and a count of 0 falls through both loops to GT_FMT_NONE.
    for (int i = count - 1; i >= 0; --i)
        if (IsPaintableFormat(formats[i]) && GtGetFormatInfo(formats[i]).width[GT_CH_A] > 0)
            return static_cast<GT_FMT>(formats[i]);
    for (int i = count - 1; i >= 0; --i)
        if (IsPaintableFormat(formats[i]))
            return static_cast<GT_FMT>(formats[i]);
    return GT_FMT_NONE;
}

bool PaintCanvas::HasAlpha() const { return GtGetFormatInfo(GetFormat()).width[GT_CH_A] > 0; }

uint32_t PaintCanvas::PackColor(GT_FMT format, uint32_t colour)
{
    if (!IsPaintableFormat(format))
        return 0;
    return GtPackPixel(GtGetFormatInfo(format), colour);
}

uint32_t PaintCanvas::PackColor(uint32_t colour) const { return PackColor(GetFormat(), colour); }

void PaintCanvas::SetFileName(const char* text)
{
    delete[] fileName;
    fileName = GtCopyText(text);
}

void PaintCanvas::CopyFrom(const GtImage& other)
{
    if (!Usable() || !other.GetImagePtr())
        return;
    // Bytes are copied without conversion, so the pixels only keep their meaning if the other
    // image has this format and size; LoadTga converts and resizes first.
    const int bytes = std::min(GetImageSize(), other.GetImageSize());
    std::memcpy(GetImagePtr(), other.GetImagePtr(), size_t(bytes));
}

void PaintCanvas::SaveUndo()
{
    if (Usable())
        std::memcpy(m_undo.get(), GetImagePtr(), size_t(GetImageSize()));
}

void PaintCanvas::RestoreUndo()
{
    if (Usable())
        std::memcpy(GetImagePtr(), m_undo.get(), size_t(GetImageSize()));
}

void PaintCanvas::SwapUndo()
{
    if (!Usable())
        return;
    uint8_t* image = GetImagePtr();
    const int n = GetImageSize();
    for (int i = 0; i < n; ++i)
        std::swap(image[i], m_undo[size_t(i)]);
}

void PaintCanvas::Clear()
{
    // Neither the undo copy nor the modified flag is touched.
    if (Usable())
        std::memset(GetImagePtr(), 0, size_t(GetImageSize()));
}

void PaintCanvas::SetViewPosition(float x, float y)
{
    m_viewX = x;
    m_viewY = y;
}

void PaintCanvas::Zoom(float x, float y, float w, float h)
{
    // Both scales are taken from the old view before it changes, so repeated zooms build on each
    // other. From the full view the scale is 64 / 256 = 0.25: a rectangle 128 pixels in and 64
    // wide moves the origin to 32 and shows 16 texels.
    const float sx = m_viewW / kViewPixels, sy = m_viewH / kViewPixels;
    m_originX += sx * (x - m_viewX);
    m_originY += sy * (y - m_viewY);
    m_viewW = sx * w;
    m_viewH = sy * h;
}

void PaintCanvas::ResetView()
{
    m_originX = m_originY = 0;
    m_viewW = float(GetWidth());
    m_viewH = float(GetHeight());
}

bool PaintCanvas::IsZoomed() const
{
    // Compares whole texels, so a fraction left over in the origin or size does not count as
    // zoomed.
    return !(int(m_viewW) == GetWidth() && int(m_viewH) == GetHeight() && int(m_originX) == 0 &&
             int(m_originY) == 0);
}

uint32_t PaintCanvas::GetRawPixel(int x, int y) const
{
    // The 0 returned here is also a valid pixel value, so a caller that must tell them apart has
    // to check the range itself, as FloodFill does.
    if (!Usable() || x < 0 || y < 0 || x >= kSize || y >= kSize)
        return 0;
    const int bpp = GtGetFormatInfo(GetFormat()).bytesPerPixel;
    return GtReadPixelValue(GetImagePtr() + (y * kSize + x) * bpp, bpp);
}

bool PaintCanvas::IsEmpty() const
{
    if (!Usable())
        return true;
    const GtFormatInfo& info = GtGetFormatInfo(GetFormat());
    const bool alpha = HasAlpha();
    for (int i = 0; i < kTexels; ++i) {
        const uint32_t raw = GtReadPixelValue(GetImagePtr() + i * info.bytesPerPixel, info.bytesPerPixel);
        // With alpha, a texel that has colour but zero alpha counts as empty.
        if (alpha ? (GtUnpackPixel(info, raw) >> 24) != 0 : raw != 0)
            return false;
    }
    return true;
}

void PaintCanvas::Unload()
{
    if (m_device)
        m_device->UnloadTexture(this);
}

void PaintCanvas::Draw(GtScreen* screen)
{
    if (!m_device || !screen || !Usable())
        return;
    // Comes before the blit so that the screen shows the pixels as last edited.
    m_device->LoadTexture(this);
    screen->BlitStretch(this, m_viewX, m_viewY, float(kViewPixels), float(kViewPixels), m_originX, m_originY,
                        m_originX + m_viewW, m_originY + m_viewH);
}

// With the full view placed at 100, screen x 228 gives 64 / 256 * 128 = 32. The result is not
// clamped, so a point outside the view gives a texel outside it.
float PaintCanvas::ToTexelX(float screenX) const { return m_originX + m_viewW / kViewPixels * (screenX - m_viewX); }
float PaintCanvas::ToTexelY(float screenY) const { return m_originY + m_viewH / kViewPixels * (screenY - m_viewY); }

void PaintCanvas::WritePixel(uint32_t packed, int x, int y)
{
    // The assert vanishes when NDEBUG is defined, so callers must have checked the range; SetPixel
    // and FloodFill both do.
    assert(x >= 0 && y >= 0 && x < kSize && y < kSize);
    const int bpp = GtGetFormatInfo(GetFormat()).bytesPerPixel;
    GtWritePixelValue(GetImagePtr() + (y * kSize + x) * bpp, bpp, packed);
}

void PaintCanvas::SetPixel(uint32_t colour, float x, float y)
{
    // Set before the range check, so a stroke that misses the image marks the canvas as well.
    m_modified = true;
    // The far edge of the view maps to 64 and anything left of it to a
    // negative texel: neither may wrap or be cut onto the edge.
    if (!Usable() || !(x >= 0 && x < kSize) || !(y >= 0 && y < kSize))
        return;
    WritePixel(PackColor(colour), int(x), int(y));
}

void PaintCanvas::PutPixelAt(uint32_t colour, float screenX, float screenY)
{
    const float tx = ToTexelX(screenX), ty = ToTexelY(screenY);
    // The pixel just past the square belongs to the next texel: with 16 texels shown from 32 it
    // maps to 48, which is not on view.
    if (tx < m_originX + m_viewW && ty < m_originY + m_viewH)
        SetPixel(colour, tx, ty);
}

void PaintCanvas::Stamp(uint32_t colour, float x, float y, const BrushMask* mask)
{
    if (!mask) {
        SetPixel(colour, x, y);
        return;
    }
    // Centres the brush on a whole texel. Offsets run from -8 to 7, and the offset (0, 0) is mask
    // entry 8 * 16 + 8 = 136. Texels that fall outside the image are dropped one by one in
    // SetPixel.
    const float cx = std::trunc(x), cy = std::trunc(y);
    for (int i = -kBrushCentre; i < kBrushSide - kBrushCentre; ++i)
        for (int j = -kBrushCentre; j < kBrushSide - kBrushCentre; ++j)
            if ((*mask)[size_t((i + kBrushCentre) * kBrushSide + j + kBrushCentre)])
                SetPixel(colour, cx + float(j), cy + float(i));
}

void PaintCanvas::DrawLine(uint32_t colour, float x1, float y1, float x2, float y2, const BrushMask* mask)
{
    float ax = ToTexelX(x1), ay = ToTexelY(y1);
    float bx = ToTexelX(x2), by = ToTexelY(y2);
    // Infinite or NaN coordinates would make the conversions to int below undefined.
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by))
        return;
    const Bounds view{m_originX, m_originY, m_originX + m_viewW, m_originY + m_viewH};
    const int codeA = Outcode(view, ax, ay), codeB = Outcode(view, bx, by);
    if (codeA & codeB)
        return;
    if (codeA) {
        const float ox = bx, oy = by;
        ClipEnd(view, ax, ay, ox, oy);
    }
    if (codeB) {
        // A may already have been clipped, but it has only moved along the line, so it still gives
        // the right direction.
        const float ox = ax, oy = ay;
        ClipEnd(view, bx, by, ox, oy);
    }
    const int ix1 = int(ax), iy1 = int(ay), ix2 = int(bx), iy2 = int(by);
    // Handled apart because the steps below divide by the longer distance, which is 0 only when
    // both ends fall in the same texel.
    if (ix1 == ix2 && iy1 == iy2) {
        Stamp(colour, ax, ay, mask);
        return;
    }
    const int dx = ix2 - ix1, dy = iy2 - iy1;
    // Stepping along the longer axis leaves no gaps. From (2, 3) to (5, 9), dy is 6 and dx is 3,
    // so seven rows are stamped while x grows by 0.5 each time.
    if (std::abs(dy) >= std::abs(dx)) {
        // From the upper end down, one texel row at a time.
        const bool aFirst = iy1 <= iy2;
        float x = aFirst ? ax : bx;
        const int from = aFirst ? iy1 : iy2, to = aFirst ? iy2 : iy1;
        const float step = float(aFirst ? dx : -dx) / float(to - from);
        for (int y = from; y <= to; ++y, x += step)
            Stamp(colour, x, float(y), mask);
    } else {
        const bool aFirst = ix1 <= ix2;
        float y = aFirst ? ay : by;
        const int from = aFirst ? ix1 : ix2, to = aFirst ? ix2 : ix1;
        const float step = float(aFirst ? dy : -dy) / float(to - from);
        for (int x = from; x <= to; ++x, y += step)
            Stamp(colour, float(x), y, mask);
    }
}

void PaintCanvas::FloodFill(uint32_t colour, float screenX, float screenY)
{
    const float fx = ToTexelX(screenX), fy = ToTexelY(screenY);
    if (!Usable() || !(fx >= 0 && fx < kSize) || !(fy >= 0 && fy < kSize))
        return;
    const int bpp = GtGetFormatInfo(GetFormat()).bytesPerPixel;
    // Cuts the packed colour to the bytes a pixel really has, so that it compares equal to what
    // GetRawPixel reads back; two bytes give 0xFFFF. Four bytes are set apart because shifting a
    // 32-bit value by 32 is undefined.
    const uint32_t valueMask = bpp >= 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1u;
    const uint32_t fill = PackColor(colour) & valueMask;
    int x = int(fx), y = int(fy);
    const uint32_t target = GetRawPixel(x, y);
    // Without this, filled texels would still match the target and be entered again.
    if (fill == target)
        return;
    m_modified = true;

    // Right, down, left, up.
    static constexpr int kStepX[4] = {1, 0, -1, 0};
    static constexpr int kStepY[4] = {0, 1, 0, -1};
    struct Entry {
        uint8_t next;  // the next direction to try
    };
    // Entries hold only a direction, not a position: x and y follow the top of the stack and are
    // recovered by undoing steps. It is on the heap, with room for every texel.
    std::unique_ptr<Entry[]> stack(new Entry[kFillStack]);
    int depth = 0;
    // A texel is written before it is pushed; its changed value is what marks it as visited.
    WritePixel(fill, x, y);
    stack[depth++] = Entry{0};
    while (depth > 0) {
        Entry& top = stack[depth - 1];
        if (top.next >= 4) {
            // Back the way this entry came: the one below it says how.
            --depth;
            if (depth > 0) {
                // next was already advanced when the step was taken, so the direction is one less:
                // next = 1 means the step went right, and x goes back by 1.
                const int came = stack[depth - 1].next - 1;
                x -= kStepX[came];
                y -= kStepY[came];
            }
            continue;
        }
        const int dir = top.next++;
        const int nx = x + kStepX[dir], ny = y + kStepY[dir];
        if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize || GetRawPixel(nx, ny) != target)
            continue;
        if (depth >= kFillStack)
            continue;  // cannot happen (each texel is entered once), but never past the stack
        x = nx;
        y = ny;
        WritePixel(fill, x, y);
        stack[depth++] = Entry{0};
    }
}

bool PaintCanvas::Save(const char* path)
{
    if (!Usable() || !path)
        return false;
    GtTga tga;
    if (!tga.Create(kSize, kSize, GetFormat()))
        return false;
    // The conversion works on this copy, so the canvas keeps its own format. Both images have the
    // same size and format, which makes the byte copy valid.
    std::memcpy(tga.GetImagePtr(), GetImagePtr(), size_t(GetImageSize()));
    if (!tga.Convert(GT_FMT_ARGB8888, true))
        return false;
    if (!HasAlpha()) {
        // Without alpha every painted texel shows, as IsEmpty counts them.
        auto* p = reinterpret_cast<uint32_t*>(tga.GetImagePtr());
        for (int i = 0; i < kTexels; ++i)
            if (GtReadPixelValue(GetImagePtr() + i * GtGetFormatInfo(GetFormat()).bytesPerPixel,
                                 GtGetFormatInfo(GetFormat()).bytesPerPixel) != 0)
                p[i] |= kOpaque;
    }
    if (!tga.Save(path))
        return false;
    // Only after a successful write, so a failed save keeps the old name.
    SetFileName(path);
    return true;
}

bool PaintCanvas::LoadTga(const char* path)
{
    if (!Usable())
        return false;
    // All the work is done on a separate picture, and the canvas is written only once every step
    // has succeeded.
    StickerPicture picture;
    if (!picture.LoadBounded(path, kMaxLoadSide))
        return false;
    // The order matters: CopyFrom needs the canvas's exact size and format, so the conversion to
    // it comes last, after filtering in 32-bit colour.
    if (!picture.MakeOpaqueArgb() || !picture.Resize(kSize, kSize, true) ||
        !picture.Convert(GetFormat(), true)) {
        pl::Log("PaintCanvas: %s cannot be made a %d x %d sticker", path, kSize, kSize);
        return false;
    }
    CopyFrom(picture);
    SetFileName(path);
    return true;
}
