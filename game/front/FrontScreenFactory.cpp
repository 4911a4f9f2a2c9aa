/*
 * Turns screen and window ids into newly made objects of the matching class and tells whether a
 * mission is over. A new id needs its own case here, or the caller gets null.
 */
#include "front/FrontScreenFactory.h"

#include "app/campaign/MissionSelectionScreen.h"
#include "app/ingame/ImInfo.h"
#include "app/ingame/ImMissionEnd.h"
#include "app/ingame/ImMpMessage.h"
#include "app/ingame/ImStandard.h"
#include "app/menus/CreditsScreen.h"
#include "app/menus/MainMenu.h"
#include "app/options/MmOptions.h"

#include "editors/house/HouseEditor.h"
#include "editors/paint/PaintRoom.h"

#include "voengine/mission/VoMission.h"

// The caller owns the returned screen. The switch has no default, so a compiler that warns about
// unhandled enum values can point out a missing case.
std::unique_ptr<GameScreen> FrontScreenFactory::CreateScreen(GAMESCREEN screen, NfMain* main)
{
    switch (screen) {
    case GAMESCREEN::MainMenu: return std::unique_ptr<GameScreen>(new MainMenu(main));
    case GAMESCREEN::MissionSelection: return std::unique_ptr<GameScreen>(new MissionSelectionScreen(main));
    case GAMESCREEN::Credits: return std::unique_ptr<GameScreen>(new CreditsScreen(main));
    case GAMESCREEN::PaintRoom: return std::unique_ptr<GameScreen>(new PaintRoom(main));
    case GAMESCREEN::HouseEditor: return std::unique_ptr<GameScreen>(new HouseEditor(main));
    }
    return nullptr;
}

// Makes a new window at each call, even for the same id, and returns it as a raw pointer.
VoWindow* FrontScreenFactory::CreateWindow(GAMEWINDOW window, NfMain* main)
{
    switch (window) {
    case GAMEWINDOW::InGameMenu: return new ImStandard(main, 0);
    case GAMEWINDOW::MissionEnd: return new ImMissionEnd(main, 0);
    case GAMEWINDOW::MissionInfo: return new ImInfo(main, 0);
    case GAMEWINDOW::ChatMessage: return new ImMpMessage(main, 0);
    case GAMEWINDOW::Options: return new MmOptions(main, 0);
    }
    return nullptr;
}

bool FrontScreenFactory::HasMissionEnded(NfMission* mission)
{
    // No mission counts as not ended.
    return mission && (mission->HasFailed() || mission->IsAccomplished());
}
