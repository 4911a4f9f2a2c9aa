#pragma once
#include "editors/EditorExitWindow.h"

// "Leave the paint room?" with Yes and No; Yes runs leave.
class PrExitWindow : public EditorExitWindow {
public:
    explicit PrExitWindow(std::function<void()> leave);
};
