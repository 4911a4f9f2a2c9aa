#pragma once
#include "voengine/core/root/VoRoot.h"

struct InputEvent;

// A full-screen front-end screen of the game program (main menu, house
// editor, paint room, mission selection, credits): drawn on render layer 1,
// owned by the application object, which steps it and hands it the input
// that no GUI window took while it is shown.
class GameScreen : public NfRenderObject {
public:
    ~GameScreen() override = default;

    // The main menu's panel, the editor and the paint room, an open mission
    // selection, credits that still run.
    virtual bool IsShown() = 0;
    virtual void Show(bool shown) = 0;
    // One input event; the screen takes every event it is given.
    virtual void Input(InputEvent* event) = 0;
    // One step: the main menu and the credits in seconds, the mission
    // selection in counter ticks.
    virtual void Step(float elapsed) = 0;
};
