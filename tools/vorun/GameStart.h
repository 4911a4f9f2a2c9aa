#pragma once
#include <string>

class NfMain;

namespace vorun {

// Whether a console line that hosts or joins a game ("server", "join ...")
// got the game it asked for: a join needs a player granted by the host, a
// networked host its UDP port. False with the reason when it did not; true
// for every other line.
bool GameStarted(const std::string& line, NfMain& main, std::string* why);

} // namespace vorun
