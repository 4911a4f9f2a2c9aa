#include "editors/paint/PaintFillTool.h"

#include "app/menus/ImageMapVariant.h"
#include "editors/paint/PaintToolHost.h"

void PaintFillTool::Press(int event)
{
    PaintCanvas* canvas = Canvas();
    if (event != HOTAREA_PRESS || !canvas)
        return;
    canvas->SaveUndo();
    canvas->FloodFill(m_host.GetColour(), m_host.GetMouseX(), m_host.GetMouseY());
}
