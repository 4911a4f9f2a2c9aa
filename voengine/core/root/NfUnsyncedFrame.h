#pragma once

class GtScreen;
class NfMain;

// While it lives, the root's screen flips without waiting for the vertical
// blank; the screen's own setting comes back when it goes. For the frames a
// long operation draws from inside itself (loading and download screens):
// a bar that moves needs no tear-free flip, and each wait for the blank
// would add up to a refresh period to the operation for every update.
class NfUnsyncedFrame {
public:
    explicit NfUnsyncedFrame(NfMain* main);
    ~NfUnsyncedFrame();
    NfUnsyncedFrame(const NfUnsyncedFrame&) = delete;
    NfUnsyncedFrame& operator=(const NfUnsyncedFrame&) = delete;

private:
    NfMain* m_main;
    // The screen whose setting was changed, null when none was.
    GtScreen* m_screen = nullptr;
};
