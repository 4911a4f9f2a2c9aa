#pragma once
// The intro movie: a movie of the data root played full screen on the game
// window before the game's first frame, its sound through the framework's
// sound device, while the main loop goes on (input, time, a recording of
// the sound).
#include <string>

class NfMain;

namespace pl {
class Window;
}

namespace vorun {

class Runner;

// Plays the movie to its end (or until the program is asked to end);
// the number of movie frames shown, -1 with the reason when it does not
// open.
int PlayIntroMovie(NfMain* main, pl::Window* window, Runner* runner, const char* path, std::string* error);

} // namespace vorun
