#pragma once
// The console commands that open the aircraft screens with every aircraft
// of the catalogue ("game\objects\aircrafts\*.object"): "gui_choose" the
// aircraft choice screen, "gui_weapons" the weapon information window,
// "gui_multiplayer" the multiplayer aircraft set-up. Nothing in the game
// opens the first two, and the third belongs to the dogfight mode; these
// let them be tried.
#include "voengine/core/console/VoConsole.h"

#include <string>
#include <vector>

class NfMain;

namespace vorun {

class GuiScreensCommand : public NfConsoleCallback {
public:
    explicit GuiScreensCommand(NfMain* main);
    ~GuiScreensCommand() override;
    GuiScreensCommand(const GuiScreensCommand&) = delete;
    GuiScreensCommand& operator=(const GuiScreensCommand&) = delete;

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;

    // The type names of the catalogue files, in listing order.
    std::vector<std::string> CatalogueTypes() const;

private:
    NfMain* m_main;
};

} // namespace vorun
