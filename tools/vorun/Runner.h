#pragma once
// The parts of a game program that the framework calls back into: its
// console commands ("quit", "invoke_update", "time_reset", "time_scale",
// "log_play"), the variables "timescale" and "ingame", and one pass of the
// main loop: input to the framework and the console, game and real time,
// a drawn frame, the mixed sound of an offline recording.
#include "platform/input/InputBuffer.h"
#include "platform/input/InputScript.h"
#include "platform/input/SdlInput.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"

#include <cstdint>
#include <string>

class NfMain;

namespace pl {
class Window;
}

namespace vorun {

class Runner : public NfConsoleCallback {
public:
    // stepMs > 0: every pass advances both clocks by that much (frames
    // are then the same on every run); 0: the clocks follow the system's.
    Runner(NfMain* main, pl::Window* window, int stepMs);
    ~Runner() override;
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Scripted input (see pl::InputScript), taken by the next pass; false
    // with the reason for a bad line.
    bool Script(const char* steps, std::string* error);
    // One pass of the main loop; false once the program is asked to end
    // (the window closed, "quit", or a quit signal). On the null render
    // device a pass lasts at least NfMain::kNullDevicePassMs, sleeping for
    // what is left.
    bool Pass();
    bool IsQuitting() const { return m_quit; }
    // While a picture that says so is shown: Escape or Space pressed with
    // the console closed ends the program.
    void LeaveOnEscapeOrSpace() { m_leaveKeys = true; }
    // The milliseconds the last pass moved the clocks on.
    int64_t GetLastStep() const { return m_lastStep; }
    // The sound device's mixer plays only when told (an offline
    // recording): every pass then mixes as much sound as its step lasts.
    void SetOfflineSound(int rate) { m_offlineRate = rate; }
    // The game's frames so far; the frames a long operation draws of its
    // progress are not counted.
    uint64_t GetFrames() const { return m_frames; }
    pl::Window* GetWindow() const { return m_window; }

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;

private:
    // Force feedback through the joystick's haptics, when it has them.
    class Feedback : public VoForceFeedback {
    public:
        explicit Feedback(pl::SdlInput* sdl) : m_sdl(sdl) {}
        void ChangeEffect(int effect, float a, float b, float c) override;
        void ChangeEffect(int effect, float value) override;
        bool PlayEffect(int effect) override;
        bool StopEffect(int effect) override;

    private:
        pl::SdlInput* m_sdl;
    };

    void Input();
    // A windowed cursor: to where the system's pointer was reported.
    void FollowPointer();
    void Joystick();
    void Key(uint8_t code, bool down, uint32_t time);
    void Advance();
    // One pass; a game frame is counted, and with fixed steps only a game
    // frame moves the clocks on and mixes the offline sound.
    bool Run(bool gameFrame);

    NfMain* m_main;
    pl::Window* m_window;
    pl::InputBuffer m_input;
    pl::SdlInput m_sdl;
    pl::InputScript m_script;
    Feedback m_feedback;
    pl::JoystickState m_joystick;
    int m_step;
    int64_t m_start;
    int64_t m_realTime = 0;
    int64_t m_gameTime = 0;
    int64_t m_lastStep = 0;
    int m_offlineRate = 0;
    float m_timeScale = 1.0f;
    uint64_t m_frames = 0;
    bool m_quit = false;
    bool m_leaveKeys = false;
    int m_depth = 0;
};

} // namespace vorun
