/*
 * Holds what the drawing tools share: the brush size, the reference point and the way to the
 * editor, which is asked through PaintToolHost for canvas, brush and mouse at each call.
 */
#include "editors/paint/PaintTool.h"

#include "app/menus/ImageMapVariant.h"
#include "editors/paint/PaintToolHost.h"

void PaintTool::OpenOptions()
{
    if (GetSizeWindowName()) {
        m_host.OpenSizeWindow(*this);
        return;
    }
    m_host.ShowMessage(kTextNoOptions);
}

void PaintTool::SetSize(int size)
{
    if (size >= PAINT_BRUSH_PIXEL && size <= PAINT_BRUSH_LARGE)
        m_size = size;
}

PaintCanvas* PaintTool::Canvas() const { return m_host.GetCanvas(); }

const PaintCanvas::BrushMask* PaintTool::Brush() const { return m_host.GetBrush(m_size); }

void PaintTool::TakeMouseAsReference() { TakeReference(m_host.GetMouseX(), m_host.GetMouseY()); }

void PaintTool::TakeReference(float x, float y)
{
    m_refX = x;
    m_refY = y;
}

void PaintTool::PressStroke(int event, float x, float y)
{
    if (event != HOTAREA_PRESS)
        return;
    // Saved before the stroke changes the canvas. Without a canvas the reference point is still
    // taken.
    if (PaintCanvas* canvas = Canvas())
        canvas->SaveUndo();
    TakeReference(x, y);
}
