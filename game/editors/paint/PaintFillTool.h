#pragma once
#include "editors/paint/PaintTool.h"

// Fills the region under the mouse with the current colour on a left press.
class PaintFillTool : public PaintTool {
public:
    explicit PaintFillTool(PaintToolHost& host) : PaintTool(host, PAINT_TOOL_FILL) {}
    void Draw() override {}
    void Press(int event, float x, float y) override;
};
