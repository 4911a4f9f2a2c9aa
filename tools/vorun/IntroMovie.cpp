/*
 * Plays a movie inside the program's main loop. Each turn lets the runner pass first and then
 * renders the movie by the time of that step, until the movie finishes or the runner is quitting.
 * The two callbacks give the player the console, with NfMain as their user pointer.
 */
#include "IntroMovie.h"

#include "Runner.h"

#include "platform/video/Window.h"
#include "voengine/core/video/VoVideo.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/sound/VoSound.h"

namespace vorun {
namespace {

void ConsoleLine(const char* text, void* user) { static_cast<NfMain*>(user)->Write("%s", text); }

void ConsoleRun(const char* line, void* user)
{
    if (NfConsole* console = static_cast<NfMain*>(user)->GetConsole())
        console->Execute("%s", line);
}

} // namespace

int PlayIntroMovie(NfMain* main, pl::Window* window, Runner* runner, const char* path, std::string* error)
{
    NfSoundDevice* sound = main->GetSoundDevice();
    FullscreenVideoDx player;
    player.SetConsole(&ConsoleLine, &ConsoleRun, main);
    if (!player.Open(window, path, sound ? sound->GetIDirectSound() : nullptr)) {
        *error = std::string("cannot play the movie ") + path;
        return -1;
    }
    int shown = 0;
    while (!player.IsFinished() && !runner->IsQuitting()) {
        runner->Pass();
        // A turn need not present a frame, so the window's own count is compared: 100 before and
        // 101 after adds 1.
        const uint64_t before = window->GetPresentCount();
        player.Render(float(runner->GetLastStep()) * 0.001f);
        shown += int(window->GetPresentCount() - before);
    }
    player.Close();
    return shown;
}

} // namespace vorun
