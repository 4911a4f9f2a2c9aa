/*
 * Previews and finishes lines, rectangles and ellipses on the canvas. Draw and Press share one
 * pattern, restoring the undo copy and calling the subclass's DrawShape, which builds its figure
 * from DrawLine calls between the reference point and the given end.
 */
#include "editors/paint/PaintShapeTool.h"

#include <cmath>

#include "app/menus/ImageMapVariant.h"
#include "editors/paint/PaintToolHost.h"

void PaintShapeTool::Draw()
{
    PaintCanvas* canvas = Canvas();
    if (!canvas || !m_host.IsCanvasHeld())
        return;
    // Without this the shapes of earlier frames would pile up along the mouse's path.
    canvas->RestoreUndo();
    DrawShape(*canvas, m_host.GetMouseX(), m_host.GetMouseY());
}

void PaintShapeTool::Press(int event, float x, float y)
{
    PressStroke(event, x, y);
    // The shape ends where the button came up, also when no frame was drawn
    // between the press and the release.
    PaintCanvas* canvas = Canvas();
    if (event != HOTAREA_RELEASE || !canvas)
        return;
    canvas->RestoreUndo();
    // Uses the event's own position, as the mouse may have moved on since the release.
    DrawShape(*canvas, x, y);
}

void PaintLineTool::DrawShape(PaintCanvas& canvas, float mouseX, float mouseY)
{
    canvas.DrawLine(m_host.GetColour(), GetReferenceX(), GetReferenceY(), mouseX, mouseY, Brush());
}

void PaintSquareTool::DrawShape(PaintCanvas& canvas, float mouseX, float mouseY)
{
    const float ax = GetReferenceX(), ay = GetReferenceY();
    float bx = mouseX, by = mouseY;
    // The longer side is cut to the shorter and keeps its direction. From (10, 10) to (30, 5) the
    // sides are 20 and 5, so bx becomes 15 and by stays 5.
    if (m_host.IsShiftDown()) {
        const float w = std::fabs(bx - ax), h = std::fabs(by - ay);
        if (w >= h)
            bx = bx - ax <= 0 ? ax - h : ax + h;
        else
            by = by - ay <= 0 ? ay - w : ay + w;
    }
    const uint32_t colour = m_host.GetColour();
    const PaintCanvas::BrushMask* brush = Brush();
    canvas.DrawLine(colour, ax, ay, bx, ay, brush);
    canvas.DrawLine(colour, bx, ay, bx, by, brush);
    canvas.DrawLine(colour, bx, by, ax, by, brush);
    canvas.DrawLine(colour, ax, by, ax, ay, brush);
}

void PaintCircleTool::DrawShape(PaintCanvas& canvas, float mouseX, float mouseY)
{
    const float cx = GetReferenceX(), cy = GetReferenceY();
    float rx = mouseX - cx, ry = mouseY - cy;
    if (m_host.IsShiftDown()) {
        // The radius keeps its sign, which only changes where the walk round the circle starts and
        // which way it goes.
        const float r = std::fabs(rx) <= std::fabs(ry) ? rx : ry;
        rx = ry = r;
    }
    const uint32_t colour = m_host.GetColour();
    const PaintCanvas::BrushMask* brush = Brush();
    float px = 0, py = 0;
    bool first = true;
    for (float a = 0.0f;; a += kAngleStep) {
        const float x = cx + rx * std::cos(a), y = cy + ry * std::sin(a);
        // The first point has no predecessor, so it is only stored.
        if (!first)
            canvas.DrawLine(colour, x, y, px, py, brush);
        first = false;
        px = x;
        py = y;
        if (a + kAngleStep > kAngleEnd)
            break;
    }
}
