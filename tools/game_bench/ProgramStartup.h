#pragma once
#include <string>

// The game program's start-up as a player meets it: the program run
// headless on a data root of its own (links to the generated data, so that
// the new pilot and settings it writes stay out of the build's data), the
// intro skipped, a new pilot made and logged in, the campaign's first
// mission started from its briefing. The program itself says how long it
// took from the command to the main menu and from starting the mission to
// its first frame.
namespace gamebench {

struct StartupFigures {
    double toMenu = -1.0;    // seconds; negative when the program did not say
    double toMission = -1.0; // seconds; negative when the program did not say
    // The processor time each took (all the program's threads): on a busy
    // machine the clock also counts the waits for a processor.
    double menuProcessor = -1.0;
    double missionProcessor = -1.0;
};

// False with error set when the program could not be run or said neither
// figure.
bool TimeProgramStartup(const std::string& game, const std::string& dataRoot, StartupFigures* figures,
                        std::string* error);

} // namespace gamebench
