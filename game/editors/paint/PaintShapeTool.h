#pragma once
#include "editors/paint/PaintTool.h"

// Tools that draw a shape from the press point to the mouse while the left
// button is held: every frame the canvas goes back to its undo copy (the
// picture before the press) and the shape is drawn anew, so that it follows
// the mouse until the release leaves it, drawn to the release's point.
class PaintShapeTool : public PaintTool {
public:
    void Draw() override;
    void Press(int event, float x, float y) override;

protected:
    PaintShapeTool(PaintToolHost& host, int areaId) : PaintTool(host, areaId) {}
    virtual void DrawShape(PaintCanvas& canvas, float mouseX, float mouseY) = 0;
};

class PaintLineTool : public PaintShapeTool {
public:
    explicit PaintLineTool(PaintToolHost& host) : PaintShapeTool(host, PAINT_TOOL_LINE) {}
    const char* GetSizeWindowName() const override { return "PrPaintLineTool"; }

protected:
    void DrawShape(PaintCanvas& canvas, float mouseX, float mouseY) override;
};

// A rectangle with corners at the press point and the mouse; with Shift a
// square whose side is the shorter of the two.
class PaintSquareTool : public PaintShapeTool {
public:
    explicit PaintSquareTool(PaintToolHost& host) : PaintShapeTool(host, PAINT_TOOL_SQUARE) {}
    const char* GetSizeWindowName() const override { return "PrPaintSquareTool"; }

protected:
    void DrawShape(PaintCanvas& canvas, float mouseX, float mouseY) override;
};

// An ellipse round the press point through the mouse's offsets; with Shift
// a circle of the smaller radius.
class PaintCircleTool : public PaintShapeTool {
public:
    // The angle advances by kAngleStep until the next step would pass
    // kAngleEnd: 64 points, 63 segments, closing with a small overlap.
    static constexpr float kAngleStep = 0.1f;
    static constexpr float kAngleEnd = 6.3831854f;

    explicit PaintCircleTool(PaintToolHost& host) : PaintShapeTool(host, PAINT_TOOL_CIRCLE) {}
    const char* GetSizeWindowName() const override { return "PrPaintCircleTool"; }

protected:
    void DrawShape(PaintCanvas& canvas, float mouseX, float mouseY) override;
};
