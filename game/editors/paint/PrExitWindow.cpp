#include "editors/paint/PrExitWindow.h"

#include "editors/paint/PaintTexts.h"

// Two buttons side by side, each 60 wide, that fit the window.
PrExitWindow::PrExitWindow(std::function<void()> leave)
    : EditorExitWindow({"PrExit", PAINT_TEXT_EXIT_CAPTION, PAINT_TEXT_EXIT_QUESTION, PAINT_TEXT_YES, PAINT_TEXT_NO,
                        15, 85, 60},
                       std::move(leave))
{
}
