#pragma once

class NfMain;

// The front end's answer for a screen this version of the game does not
// have: a message box, captioned with the screen's name, that says so. The
// main menu stays where it was.
class LaterScreenNotice {
public:
    // Language entries of the screens' names and of the notice.
    enum Text : int { kHouseEditor = 785, kPaintRoom = 786, kNotice = 788 };

    static void Show(NfMain* main, Text screen);
};
