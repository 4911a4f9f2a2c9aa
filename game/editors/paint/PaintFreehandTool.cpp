/*
 * Turns mouse movement into joined line segments: Draw adds one per frame while the canvas is
 * held, and Press adds the last on release. Both go through StrokeTo, whose segments share the
 * reference point.
 */
#include "editors/paint/PaintFreehandTool.h"

#include "app/menus/ImageMapVariant.h"
#include "editors/paint/PaintToolHost.h"

void PaintFreehandTool::Draw()
{
    if (m_host.IsCanvasHeld())
        StrokeTo(m_host.GetMouseX(), m_host.GetMouseY());
    TakeMouseAsReference();
}

void PaintFreehandTool::Press(int event, float x, float y)
{
    PressStroke(event, x, y);
    if (event == HOTAREA_RELEASE)
        StrokeTo(x, y);
}

void PaintFreehandTool::StrokeTo(float x, float y)
{
    PaintCanvas* canvas = Canvas();
    // A stroke dragged in from outside starts at the outside point, cut by
    // the canvas's view.
    if (canvas && (m_host.IsInsideCanvasArea(GetReferenceX(), GetReferenceY()) || m_host.IsInsideCanvasArea(x, y)))
        canvas->DrawLine(StrokeColour(), x, y, GetReferenceX(), GetReferenceY(), Brush());
    // Moves on even when nothing was drawn, so the next segment starts here.
    TakeReference(x, y);
}

uint32_t PaintPenTool::StrokeColour() const { return m_host.GetColour(); }
