#pragma once
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/root/VoRoot.h"

// The framework root of the game program: the screen pointer is the
// program's to drop and remake when the window loses and regains the focus
// ("close_screen", "open_screen").
class GameMain : public NfMain {
public:
    GameMain() : NfMain(VoAssembly::MakeLayers()) {}

    // Deletes the screen (null: none) and forgets it.
    void DeleteScreen();
    // A new screen of the current mode on the window; false when the device
    // has none to give (the pointer stays null).
    bool CreateScreen();
};
