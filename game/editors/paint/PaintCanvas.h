#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "ek/render/device/GtTexture.h"

class GtDevice;
class GtScreen;
class GtTextureBank;

// The paintable 64 x 64 texture of the paint room: the sticker being drawn
// and each sticker slot of the aircraft. Its pixels are written directly in
// the device's texture format and uploaded again whenever it is drawn. It
// keeps one undo copy and a view that shows it as a 256 x 256 pixel square
// on the screen; every drawing operation takes screen coordinates and maps
// them through that view.
class PaintCanvas : public GtTexture {
public:
    static constexpr int kSize = 64;
    static constexpr int kTexels = kSize * kSize;
    static constexpr int kViewPixels = 256;
    // Brush masks are kBrushSide x kBrushSide bytes, row-major; entry (row,
    // column) covers the offset (column - kBrushCentre, row - kBrushCentre).
    static constexpr int kBrushSide = 16;
    static constexpr int kBrushCentre = 8;
    // A flood fill visits every texel at most once.
    static constexpr int kFillStack = kTexels;
    // Pictures loaded from files are refused above this side before any
    // pixel of them is made.
    static constexpr int kMaxLoadSide = 1024;
    static constexpr int kMaxFormats = 16;

    using BrushMask = std::array<uint8_t, kBrushSide * kBrushSide>;

    // Made on the bank; without texture formats on the device the image
    // stays empty (GetWidth() == 0) and every pixel operation does nothing.
    PaintCanvas(GtDevice* device, GtTextureBank* bank);
    ~PaintCanvas() override;

    // The pixel format a canvas takes among the device's formats: the last
    // packed format with an alpha channel, else the last packed one, else
    // GT_FMT_NONE. Palette formats are never taken: colours cannot be
    // packed into them.
    static GT_FMT ChooseFormat(const int* formats, int count);
    // Whether PackColor can pack into the format.
    static bool IsPaintableFormat(int format);
    bool HasAlpha() const;

    // Writes the canvas as an uncompressed 32-bit TGA; on success the
    // canvas takes the name as its file name.
    bool Save(const char* path) override;
    // Loads any TGA the engine reads, at most kMaxLoadSide on each side,
    // resized to 64 x 64 with filtering; a picture without alpha is opaque.
    // On failure (one log line) the canvas is left as it was.
    bool LoadTga(const char* path);

    void SetFileName(const char* text);
    // Level 0 of the other image byte for byte, as many bytes as the
    // smaller level 0 holds.
    void CopyFrom(const GtImage& other);
    using GtImage::CopyFrom;

    void SaveUndo();
    void RestoreUndo();
    // Undo that can be undone: the image and the undo copy change places.
    void SwapUndo();
    void Clear();

    void SetViewPosition(float x, float y);
    float GetViewX() const { return m_viewX; }
    float GetViewY() const { return m_viewY; }
    // A rectangle of screen pixels inside the view comes to fill the view.
    void Zoom(float x, float y, float w, float h);
    void ResetView();
    bool IsZoomed() const;

    // True when no pixel shows: no alpha above 0 (a canvas without alpha:
    // no pixel other than 0).
    bool IsEmpty() const;
    bool IsModified() const { return m_modified; }
    void ClearModified() { m_modified = false; }

    void Unload();
    // Uploads the current pixels and blits the view's texels stretched over
    // the 256 x 256 square at the view position.
    void Draw(GtScreen* screen);

    void PutPixelAt(uint32_t colour, float screenX, float screenY);
    // A brush line between two screen points, clipped to the view; a null
    // mask paints single texels.
    void DrawLine(uint32_t colour, float x1, float y1, float x2, float y2, const BrushMask* mask);
    // Texel coordinates; outside 0 to 63 nothing happens.
    void SetPixel(uint32_t colour, float x, float y);
    // An A8R8G8B8 colour in the canvas's format; 0 for formats PackColor
    // does not know.
    uint32_t PackColor(uint32_t colour) const;
    static uint32_t PackColor(GT_FMT format, uint32_t colour);
    // Four-way fill of the region of equal raw pixels around the point.
    void FloodFill(uint32_t colour, float screenX, float screenY);

    // The texel a screen point maps to.
    float ToTexelX(float screenX) const;
    float ToTexelY(float screenY) const;
    // The raw pixel value at a texel (0 outside the image).
    uint32_t GetRawPixel(int x, int y) const;

private:
    void Stamp(uint32_t packed, float x, float y, const BrushMask* mask);
    void WritePixel(uint32_t packed, int x, int y);
    // The pixels are the 64 x 64 image the canvas made: a bank that was
    // detached from its device frees them, and one attached again may load
    // another picture in their place.
    bool Usable() const;

    GtDevice* m_device;
    std::unique_ptr<uint8_t[]> m_undo;
    int m_undoBytes = 0;
    GT_FMT m_format = GT_FMT_NONE;
    float m_viewX = 0, m_viewY = 0;
    float m_originX = 0, m_originY = 0;
    float m_viewW = kSize, m_viewH = kSize;
    bool m_modified = false;
};
