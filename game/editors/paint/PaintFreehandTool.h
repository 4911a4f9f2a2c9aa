#pragma once
#include <cstdint>

#include "editors/paint/PaintTool.h"

// Draws while the left button is held, from the mouse's place in the
// previous frame to its place now, and on the release on to the release's
// point (a click between two frames leaves its dot): the pen in the current
// colour, the eraser in transparent black.
class PaintFreehandTool : public PaintTool {
public:
    void Draw() override;
    void Press(int event, float x, float y) override;

protected:
    PaintFreehandTool(PaintToolHost& host, int areaId) : PaintTool(host, areaId) {}
    virtual uint32_t StrokeColour() const = 0;

private:
    // The line from the reference point to (x, y), which becomes the
    // reference point.
    void StrokeTo(float x, float y);
};

class PaintPenTool : public PaintFreehandTool {
public:
    explicit PaintPenTool(PaintToolHost& host) : PaintFreehandTool(host, PAINT_TOOL_PEN) {}
    const char* GetSizeWindowName() const override { return "PrPaintPenTool"; }

protected:
    uint32_t StrokeColour() const override;
};

class PaintEraserTool : public PaintFreehandTool {
public:
    explicit PaintEraserTool(PaintToolHost& host) : PaintFreehandTool(host, PAINT_TOOL_ERASER) {}
    const char* GetSizeWindowName() const override { return "PrPaintEraserTool"; }

protected:
    uint32_t StrokeColour() const override { return 0; }
};
