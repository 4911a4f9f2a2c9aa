#pragma once
#include <string>

class NfMain;

// The pilot a game started from the command line flies as, with no login
// before it: the pilot named by "playername" when a roster of that name
// exists, else the first pilot of the roster folder, else a pilot of the
// default name that has no roster yet. The roster chosen is the one the
// match's results go to, as after a login.
class CommandLinePilot {
public:
    static constexpr const char* kDefaultName = "Pilot";
    // The name "playername" holds before anyone set it.
    static constexpr const char* kUnsetName = "(noname)";

    // Chooses the pilot and sets "playername"; the name chosen.
    static std::string Choose(NfMain& main);
};
