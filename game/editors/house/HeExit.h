#pragma once
#include "editors/EditorExitWindow.h"

// "Leave the editor?" with Yes and No; Yes runs leave.
class HeExit : public EditorExitWindow {
public:
    explicit HeExit(std::function<void()> leave);
};
