#pragma once

// The three families of picture screens built on the hot-area framework.
// They differ in area shapes, in the order of key and pointer handling, in
// the guards against stray releases and in radio groups; see HotArea and
// ImageMapScreen for what each one does.
enum class IMAGEMAP_VARIANT { MainMenu, PaintRoom, HouseEditor };

// Area event codes.
enum HOTAREA_EVENT : int {
    HOTAREA_NONE = 0,
    HOTAREA_PRESS = 1,
    HOTAREA_RELEASE = 2,
    HOTAREA_DOUBLE = 3,
    HOTAREA_CANCEL = 4,
    HOTAREA_RPRESS = 5,
    HOTAREA_RRELEASE = 6,
    HOTAREA_RDOUBLE = 7,
    HOTAREA_RCANCEL = 8,
    HOTAREA_ENTER = 12,
    HOTAREA_LEAVE = 13,
};
