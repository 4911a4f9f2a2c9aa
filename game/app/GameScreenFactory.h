#pragma once
#include "app/GameScreen.h"

#include <memory>

class NfMain;
class NfMission;
class VoWindow;

// The screens the game program's commands and steps open. Each may be
// missing (null) while it is not built; the program then goes on without it.
enum class GAMESCREEN { MainMenu, HouseEditor, PaintRoom, MissionSelection, Credits };
// The game's windows, made modal on the framework when opened.
enum class GAMEWINDOW { InGameMenu, MissionEnd, MissionInfo, ChatMessage, Options };

class GameScreenFactory {
public:
    virtual ~GameScreenFactory() = default;
    virtual std::unique_ptr<GameScreen> CreateScreen(GAMESCREEN screen, NfMain* main) = 0;
    // A top-level window of the framework (it owns it); null when none.
    virtual VoWindow* CreateWindow(GAMEWINDOW window, NfMain* main) = 0;
    // Whether the mission has been failed or accomplished (the in-game menu
    // then offers its end).
    virtual bool HasMissionEnded(NfMission* mission) = 0;
};

// The factory of the screens built so far: none yet.
class EmptyScreenFactory : public GameScreenFactory {
public:
    std::unique_ptr<GameScreen> CreateScreen(GAMESCREEN, NfMain*) override { return nullptr; }
    VoWindow* CreateWindow(GAMEWINDOW, NfMain*) override { return nullptr; }
    bool HasMissionEnded(NfMission*) override { return false; }
};
