/*
 * A press on an existing canvas saves one undo step first, so one undo restores the whole fill.
 */
#include "editors/paint/PaintFillTool.h"

#include "app/menus/ImageMapVariant.h"
#include "editors/paint/PaintToolHost.h"

void PaintFillTool::Press(int event, float x, float y)
{
    PaintCanvas* canvas = Canvas();
    if (event != HOTAREA_PRESS || !canvas)
        return;
    canvas->SaveUndo();
    canvas->FloodFill(m_host.GetColour(), x, y);
}
