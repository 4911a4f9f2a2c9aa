/*
 * Gives the shared exit window the house editor's texts and buttons as wide as their text.
 */
#include "editors/house/HeExit.h"

#include "editors/house/HouseEditorTexts.h"

HeExit::HeExit(std::function<void()> leave)
    : EditorExitWindow({"HeExit", HOUSE_TEXT_EXIT_CAPTION, HOUSE_TEXT_EXIT_QUESTION, HOUSE_TEXT_YES, HOUSE_TEXT_NO,
                        30, 80, 0},
                       std::move(leave))
{
}
