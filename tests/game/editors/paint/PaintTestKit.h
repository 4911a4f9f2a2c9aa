#pragma once

// Shared pieces of the paint room's tests: a canvas on an in-process device
// of chosen texture formats, reading it back as ARGB, and a tool host whose
// mouse, buttons and keys the test sets.
#include "editors/paint/PaintCanvas.h"
#include "editors/paint/PaintPalette.h"
#include "editors/paint/PaintTool.h"
#include "editors/paint/PaintToolHost.h"
#include "ek/render/TestDevice.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtTextureBank.h"

#include <memory>
#include <string>
#include <vector>

namespace painttest {

// The canvas maps the 256 x 256 pixel square at (kViewX, kViewY) onto its
// 64 texels: four pixels a texel.
constexpr float kViewX = 188, kViewY = 35;
constexpr float kPixelsPerTexel = 4;

// The screen point at the middle of a texel.
inline float ScreenX(float texel) { return kViewX + (texel + 0.5f) * kPixelsPerTexel; }
inline float ScreenY(float texel) { return kViewY + (texel + 0.5f) * kPixelsPerTexel; }

struct DeviceRelease {
    void operator()(GtDevice* d) const { GtDevice::Release(d, nullptr); }
};

// A device, a bank attached to it and a canvas on the bank, placed as the
// editor places it.
struct CanvasRig {
    explicit CanvasRig(std::vector<int> formats = {GT_FMT_RGB565, GT_FMT_ARGB4444, GT_FMT_ARGB8888})
        : device(new TestDevice(std::move(formats)))
    {
        bank.AttachTo(device.get());
        canvas = new PaintCanvas(device.get(), &bank);
        canvas->SetViewPosition(kViewX, kViewY);
    }
    ~CanvasRig() { bank.Detach(); }

    // Every texel as ARGB8888 (0xAARRGGBB), row by row.
    std::vector<uint32_t> Argb() const
    {
        std::vector<uint32_t> out;
        const GtFormatInfo& info = GtGetFormatInfo(canvas->GetFormat());
        for (int y = 0; y < PaintCanvas::kSize; ++y)
            for (int x = 0; x < PaintCanvas::kSize; ++x)
                out.push_back(GtUnpackPixel(info, canvas->GetRawPixel(x, y)));
        return out;
    }
    uint32_t At(int x, int y) const
    {
        return GtUnpackPixel(GtGetFormatInfo(canvas->GetFormat()), canvas->GetRawPixel(x, y));
    }
    // The texels whose alpha is not 0, as "x,y" texts in row order.
    std::vector<std::string> Painted() const
    {
        std::vector<std::string> out;
        for (int y = 0; y < PaintCanvas::kSize; ++y)
            for (int x = 0; x < PaintCanvas::kSize; ++x)
                if (canvas->GetRawPixel(x, y) != 0)
                    out.push_back(std::to_string(x) + "," + std::to_string(y));
        return out;
    }
    int PaintedCount() const { return int(Painted().size()); }

    std::unique_ptr<TestDevice, DeviceRelease> device;
    GtTextureBank bank;  // owns the canvas
    PaintCanvas* canvas = nullptr;
};

// The editor as the tools see it, with every answer set by the test.
class FakeHost : public PaintToolHost {
public:
    explicit FakeHost(PaintCanvas* c) : canvas(c) {}

    PaintCanvas* GetCanvas() override { return canvas; }
    uint32_t GetColour() const override { return colour; }
    const PaintCanvas::BrushMask* GetBrush(int size) const override
    {
        return size == PAINT_BRUSH_SMALL ? &small : size == PAINT_BRUSH_LARGE ? &large : nullptr;
    }
    bool IsCanvasHeld() const override { return held; }
    bool IsInsideCanvasArea(float x, float y) const override
    {
        return x >= kViewX && y >= kViewY && x < kViewX + 256 && y < kViewY + 256;
    }
    bool IsShiftDown() const override { return shift; }
    float GetMouseX() const override { return mouseX; }
    float GetMouseY() const override { return mouseY; }
    void OpenSizeWindow(PaintTool& tool) override { sizeWindows.push_back(tool.GetSizeWindowName()); }
    void ShowMessage(int text) override { messages.push_back(text); }

    void MoveTo(float x, float y)
    {
        mouseX = x;
        mouseY = y;
    }

    PaintCanvas* canvas;
    uint32_t colour = 0xFFFF0000u;
    PaintCanvas::BrushMask small = PaintPalette::MakeBrush(PaintPalette::kSmallBrushRadius);
    PaintCanvas::BrushMask large = PaintPalette::MakeBrush(PaintPalette::kLargeBrushRadius);
    bool held = false;
    bool shift = false;
    float mouseX = 0, mouseY = 0;
    std::vector<std::string> sizeWindows;
    std::vector<int> messages;
};

} // namespace painttest
