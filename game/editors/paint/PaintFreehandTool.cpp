#include "editors/paint/PaintFreehandTool.h"

#include "editors/paint/PaintToolHost.h"

void PaintFreehandTool::Draw()
{
    const float mx = m_host.GetMouseX(), my = m_host.GetMouseY();
    PaintCanvas* canvas = Canvas();
    // A stroke dragged in from outside starts at the outside point, cut by
    // the canvas's view.
    if (canvas && m_host.IsCanvasHeld() &&
        (m_host.IsInsideCanvasArea(GetReferenceX(), GetReferenceY()) || m_host.IsInsideCanvasArea(mx, my)))
        canvas->DrawLine(StrokeColour(), mx, my, GetReferenceX(), GetReferenceY(), Brush());
    TakeMouseAsReference();
}

uint32_t PaintPenTool::StrokeColour() const { return m_host.GetColour(); }
