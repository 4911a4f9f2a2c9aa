#pragma once

// Modal message boxes. Without a handler the text goes to stderr as
// "caption: text" and the default answer (the first button) comes back; the
// window layer installs a handler that shows a real box, and tests install
// one that records the call and answers as scripted.
namespace pl {

// Buttons (low 4 bits) and icon (next 4 bits), combined with '|'.
enum : unsigned {
    MbOk = 0x0,
    MbOkCancel = 0x1,
    MbYesNo = 0x4,
    MbIconError = 0x10,
    MbIconQuestion = 0x20,
    MbIconWarning = 0x30,
    MbIconInformation = 0x40,
    MbButtonMask = 0xf,
    MbIconMask = 0xf0,
};

// Answers.
enum : int {
    IdOk = 1,
    IdCancel = 2,
    IdYes = 6,
    IdNo = 7,
};

using MessageBoxHandler = int (*)(const char* caption, const char* text, unsigned flags,
                                  void* user);

int MessageBox(const char* caption, const char* text, unsigned flags);

// The answer MessageBox gives when nobody can be asked.
int MessageBoxDefault(unsigned flags);

// Installs a handler (null restores stderr) and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler, void* user,
                                       void** previousUser = nullptr);

} // namespace pl
