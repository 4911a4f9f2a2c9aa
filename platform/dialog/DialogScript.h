#pragma once
#include <string>

// The scripted answer of dialogs (see SetDialogScript in Dialog.h).
namespace pl {

class Dialog;

namespace dialogscript {
// Takes the next step; false when none is left.
bool Next(std::string* step);
// Applies one step to the dialog; false (and why) when it does not fit.
bool Apply(Dialog& dialog, const std::string& step, std::string* error);
// Presses the dialog's default button (or ends it with IdOk without one).
void PressDefault(Dialog& dialog);
} // namespace dialogscript

} // namespace pl
