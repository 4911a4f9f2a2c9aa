#pragma once

// The language-table texts of the house editor's screen and level dialogs.
// Windows tell their buttons apart by handle: these only label them.
enum HOUSE_TEXT : int {
    HOUSE_TEXT_YES = 11,
    HOUSE_TEXT_NO = 12,
    HOUSE_TEXT_OK = 13,
    HOUSE_TEXT_CANCEL = 14,
    HOUSE_TEXT_NEW = 29,
    HOUSE_TEXT_LOAD_OBJECTS = 30,
    HOUSE_TEXT_LOAD = 31,
    HOUSE_TEXT_SAVE = 32,
    HOUSE_TEXT_LOAD_CAPTION = 217,
    HOUSE_TEXT_HOUSE = 218,
    HOUSE_TEXT_OBJECTS = 219,
    HOUSE_TEXT_SAVE_CAPTION = 221,
    HOUSE_TEXT_START_CAPTION = 222,
    HOUSE_TEXT_START_LINE_1 = 223,
    HOUSE_TEXT_START_LINE_2 = 224,
    HOUSE_TEXT_START_LINE_3 = 225,
    HOUSE_TEXT_NEW_CAPTION = 226,
    HOUSE_TEXT_EXIT_CAPTION = 227,
    HOUSE_TEXT_EXIT_QUESTION = 228,
    HOUSE_TEXT_EXIT_BUTTON = 714,
};
