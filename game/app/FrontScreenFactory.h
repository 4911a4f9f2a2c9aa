#pragma once
#include "GameScreenFactory.h"

// The game's front end: the main menu, the campaign's mission selection,
// the credits, and the in-game windows. The paint room and the house
// editor are not among them yet.
class FrontScreenFactory : public GameScreenFactory {
public:
    std::unique_ptr<GameScreen> CreateScreen(GAMESCREEN screen, NfMain* main) override;
    VoWindow* CreateWindow(GAMEWINDOW window, NfMain* main) override;
    bool HasMissionEnded(NfMission* mission) override;
};
