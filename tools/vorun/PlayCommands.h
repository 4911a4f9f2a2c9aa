#pragma once
// Console commands that let an unattended run play a game the way a player
// would, at the moment the game is ready for it:
//   when <text> <line>   runs the console line once the console has printed
//                        text (after this command); once only
//   after <ms> <line>    runs the console line ms milliseconds of the wall
//                        clock later
//   input <step>         a step of scripted input (see pl::InputScript),
//                        taken by the next pass
//   primattack 0|1       the fire buttons held or let go, as the game's
//   secattack 0|1        controls send them to the local player
//   windows              lists the open windows: caption, and each list
//                        entry's text and sort key
//   messages             lists the HUD messages the mission has shown,
//                        newest first
//   shot <file.tga>      writes the frame last drawn to the file
//   throttle 0..255      the local player's throttle, as its controls set it
//   srand <seed>         seeds the game's random numbers (what is chosen
//                        by lot, such as a start position, is then the
//                        same on every run)
//   actors               lists the engine's actors: object id (its top byte
//                        the owning peer), type and name
//   health               the health of the local player's vehicle
//   players              each player's id, name, frags and deaths
//   level                the level played: its name and nl_checksum, each
//                        actor's team and place, each door's and light
//                        switch's state
// The lines due run between passes of the main loop (Poll), never inside
// the output that made them due.
#include "voengine/core/console/VoConsole.h"

#include <cstdint>
#include <string>
#include <vector>

class NfMain;
class VoWindow;

namespace vorun {

class Runner;

class PlayCommands : public NfConsoleCallback {
public:
    // Texts a "when" looks for are at most this long; what the console
    // printed is kept only as far as pending "when"s need it.
    static constexpr size_t kMaxText = 256;
    static constexpr int64_t kMaxDelayMs = 600000;

    PlayCommands(NfMain* main, Runner* runner);
    ~PlayCommands() override;
    PlayCommands(const PlayCommands&) = delete;
    PlayCommands& operator=(const PlayCommands&) = delete;

    // Runs the lines that became due.
    void Poll();

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;

private:
    void ListLevel();

    struct Waiting {
        std::string text;  // "when": printed text awaited; empty for "after"
        int64_t dueMs = 0; // "after": wall clock milliseconds
        std::string line;
        size_t from = 0; // "when": where in m_printed to look from
    };

    static void Printed(const char* text, void* user);
    static int64_t NowMs();
    void ListWindow(VoWindow* window, int depth);

    NfMain* m_main;
    Runner* m_runner;
    std::vector<Waiting> m_waiting;
    // What the console printed since the oldest pending "when" began.
    std::string m_printed;
};

} // namespace vorun
