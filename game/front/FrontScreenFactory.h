#pragma once
#include "app/GameScreenFactory.h"

// The game's front end: the main menu, the campaign's mission selection,
// the credits, the paint room, the house editor and the in-game windows.
class FrontScreenFactory : public GameScreenFactory {
public:
    std::unique_ptr<GameScreen> CreateScreen(GAMESCREEN screen, NfMain* main) override;
    VoWindow* CreateWindow(GAMEWINDOW window, NfMain* main) override;
    bool HasMissionEnded(NfMission* mission) override;
};
