#include "Runner.h"

#include "ek/render/device/GtScreen.h"
#include "platform/audio/AudioMixer.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/input/Haptic.h"
#include "platform/input/KeyCodes.h"
#include "platform/sys/Clock.h"
#include "platform/sys/QuitSignal.h"
#include "platform/video/Window.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/sound/VoSound.h"
#include "voengine/core/time/NfTimeReset.h"

#include <algorithm>
#include <cstdlib>

namespace vorun {
namespace {

enum : unsigned { kQuit = 1, kInvokeUpdate, kTimeReset, kTimeScale, kLogPlay };

// A pass of the loop inside a pass (a loading screen's update inside a
// long operation) goes no deeper than this.
constexpr int kMaxDepth = 4;

} // namespace

Runner::Runner(NfMain* main, pl::Window* window, int stepMs)
    : m_main(main), m_window(window), m_sdl(&m_input), m_script(&m_input), m_feedback(&m_sdl), m_step(stepMs),
      m_start(pl::PerfCounter())
{
    NfConsole* c = main->GetConsole();
    c->AddCommand("quit", this, kQuit, NFCMD_PLAIN);
    c->AddCommand("invoke_update", this, kInvokeUpdate, NFCMD_HIDDEN);
    c->AddCommand("time_reset", this, kTimeReset, NFCMD_PLAIN);
    c->AddCommand("time_scale", this, kTimeScale, NFCMD_PLAIN);
    c->AddCommand("log_play", this, kLogPlay, NFCMD_PLAIN);
    c->AddVariable("ingame", NFVAR_BOOLEAN, nullptr, 0);
    c->Execute("set timescale 1.000");
    if (m_window) {
        m_window->SetEventHandler(&pl::SdlInput::EventHandler, &m_sdl);
        // The game draws its own cursor.
        m_window->ShowSystemPointer(false);
    }
    m_sdl.OpenJoystick();
    main->FfSetCallback(&m_feedback);
}

Runner::~Runner()
{
    m_main->FfSetCallback(nullptr);
    if (m_window) {
        m_window->SetEventHandler(nullptr, nullptr);
        m_window->ShowSystemPointer(true);
    }
    if (NfConsole* c = m_main->GetConsole()) {
        for (const char* name : {"quit", "invoke_update", "time_reset", "time_scale", "log_play"})
            c->DelCommand(name);
    }
}

bool Runner::ConsoleCommand(unsigned id, int argc, char** argv, bool)
{
    switch (id) {
    case kQuit:
        m_quit = true;
        break;
    case kInvokeUpdate:
        // A long operation shows its progress: drawn, but not counted as a
        // frame of the game.
        if (m_depth < kMaxDepth)
            Run(false);
        break;
    case kTimeReset:
        // The engine rewinds with this clock, or everything timed by it
        // would stand still until this clock caught up with the old time.
        m_gameTime = 0;
        NfTimeReset::Send([this](NfEvent& event) {
            event.Save(m_main);
            event.Process(m_main);
        });
        break;
    case kTimeScale:
        if (argc == 1) {
            m_timeScale = float(std::atof(argv[0]));
            if (m_timeScale < 0.0f)
                m_timeScale = 0.0f;
            m_main->GetConsole()->Execute("set timescale %.3f", double(m_timeScale));
        }
        break;
    case kLogPlay:
    default:
        break;
    }
    return true;
}

void Runner::Key(uint8_t code, bool down, uint32_t time)
{
    NfConsole* console = m_main->GetConsole();
    if (down && console) {
        if (console->IsActive()) {
            // Keys the console edits with, as the characters it takes.
            switch (code) {
            case pl::key::Enter:
            case pl::key::PadEnter: console->Input("%c", 13); break;
            case pl::key::Backspace: console->Input("%c", 8); break;
            case pl::key::Tab: console->Input("%c", 9); break;
            case pl::key::Escape: console->Input("%c", 27); break;
            default: break;
            }
            console->Input(code, true);
        } else if (code == pl::key::Grave) {
            console->Activate(0.5f);
        } else if (m_leaveKeys && (code == pl::key::Escape || code == pl::key::Space)) {
            m_quit = true;
        }
    }
    InputEvent e;
    e.time = time;
    e.kind = down ? INPUT_KEY_DOWN : INPUT_KEY_UP;
    e.code = code;
    m_main->Input(&e);
}

bool Runner::Script(const char* steps, std::string* error) { return m_script.Run(steps, error); }

void Runner::Feedback::ChangeEffect(int effect, float a, float b, float c)
{
    if (pl::Haptic* h = m_sdl->GetHaptic())
        h->Change(effect, a, b, c);
}

void Runner::Feedback::ChangeEffect(int effect, float value)
{
    if (pl::Haptic* h = m_sdl->GetHaptic())
        h->Change(effect, value);
}

bool Runner::Feedback::PlayEffect(int effect)
{
    pl::Haptic* h = m_sdl->GetHaptic();
    return h && h->Play(effect);
}

bool Runner::Feedback::StopEffect(int effect)
{
    pl::Haptic* h = m_sdl->GetHaptic();
    return h && h->Stop(effect);
}

// The joystick's changed buttons and axes, as input events.
void Runner::Joystick()
{
    if (!m_input.HasJoystick())
        return;
    m_sdl.PollJoystick();
    const pl::JoystickState& now = m_input.Joystick();
    const uint32_t time = pl::InputTime();
    for (int b = 0; b < 32; ++b)
        if ((now.buttons[b] & pl::kPressed) != (m_joystick.buttons[b] & pl::kPressed)) {
            InputEvent e;
            e.time = time;
            e.kind = (now.buttons[b] & pl::kPressed) ? INPUT_JOY_DOWN : INPUT_JOY_UP;
            e.code = b;
            m_main->Input(&e);
        }
    // Axes run from -255 to 255; forward on the stick is positive.
    const struct {
        uint32_t kind;
        int32_t pl::JoystickState::*axis;
        bool flip;
    } axes[] = {{INPUT_JOY_X, &pl::JoystickState::x, false},   {INPUT_JOY_Y, &pl::JoystickState::y, true},
                {INPUT_THROTTLE, &pl::JoystickState::z, false}, {INPUT_JOY_RX, &pl::JoystickState::rx, false},
                {INPUT_JOY_RY, &pl::JoystickState::ry, false},  {INPUT_JOY_RZ, &pl::JoystickState::rz, false}};
    for (const auto& a : axes)
        if (now.*a.axis != m_joystick.*a.axis) {
            InputEvent e;
            e.time = time;
            e.kind = a.kind;
            e.code = a.flip ? (5000 - now.*a.axis) * 255 / 5000 : (now.*a.axis - 5000) * 255 / 5000;
            m_main->Input(&e);
        }
    m_joystick = now;
}

void Runner::Input()
{
    if (m_window)
        m_window->PumpEvents();
    Joystick();
    // Typed characters first, as the window delivers them before the
    // devices are read: a line typed and then Enter runs that line.
    uint32_t c = 0;
    while (m_input.NextCharacter(&c)) {
        // The key that opens the console types nothing into it.
        if (c == '`')
            continue;
        if (NfConsole* console = m_main->GetConsole(); console && console->IsActive())
            console->Input("%c", int(c));
        else if (VoCheat* cheat = m_main->GetCheat())
            cheat->Input(int(c));
        InputEvent e;
        e.kind = INPUT_CHAR;
        e.code = int32_t(c);
        m_main->Input(&e);
    }
    pl::InputItem item;
    while (m_input.NextKey(&item))
        Key(uint8_t(item.offset), (item.data & pl::kPressed) != 0, item.time);
    // In a window the cursor stands where the system's pointer stands, so
    // that clicks land where the player points; full screen (or without a
    // pointer) it moves by the mouse's relative steps.
    const bool followPointer = m_input.HasPointer() && !(m_window && m_window->IsFullscreen());
    FollowPointer();
    while (m_input.NextMouse(&item)) {
        if (followPointer && (item.offset == pl::kMouseX || item.offset == pl::kMouseY))
            continue;
        InputEvent e;
        e.time = item.time;
        if (item.offset >= pl::kMouseButton0) {
            e.kind = (item.data & pl::kPressed) ? INPUT_MOUSE_DOWN : INPUT_MOUSE_UP;
            e.code = int32_t(item.offset - pl::kMouseButton0);
        } else {
            e.kind = item.offset == pl::kMouseX ? INPUT_MOUSE_X : item.offset == pl::kMouseY ? INPUT_MOUSE_Y : INPUT_WHEEL;
            e.code = int32_t(item.data);
        }
        m_main->Input(&e);
    }
}

void Runner::FollowPointer()
{
    int32_t x = 0, y = 0;
    if (!m_input.TakePointer(&x, &y) || (m_window && m_window->IsFullscreen()))
        return;
    GtScreen* screen = m_main->GetScreen();
    if (!screen)
        return;
    // Window pixels to screen pixels: a screen of another size is scaled
    // to fill the window.
    const int ww = m_window && m_window->GetWidth() > 0 ? m_window->GetWidth() : screen->width;
    const int wh = m_window && m_window->GetHeight() > 0 ? m_window->GetHeight() : screen->height;
    const float sx = std::clamp(float(x) * float(screen->width) / float(ww), 0.0f, float(screen->width - 1));
    const float sy = std::clamp(float(y) * float(screen->height) / float(wh), 0.0f, float(screen->height - 1));
    m_main->SetMousePos(sx, sy);
    // A move of no length: the windows under the cursor hear of it.
    InputEvent e;
    e.time = pl::InputTime();
    e.kind = INPUT_MOUSE_X;
    e.code = 0;
    m_main->Input(&e);
}

void Runner::Advance()
{
    int64_t step;
    if (m_step > 0) {
        step = m_step;
    } else {
        const int64_t now = (pl::PerfCounter() - m_start) * 1000 / pl::PerfFrequency();
        step = now - m_realTime;
    }
    m_lastStep = step;
    m_realTime += step;
    m_gameTime += int64_t(float(step) * m_timeScale);
    m_main->SetTime(m_gameTime);
    m_main->SetRealTime(m_realTime);
}

bool Runner::Pass() { return Run(true); }

bool Runner::Run(bool gameFrame)
{
    const int64_t began = pl::PerfCounter();
    ++m_depth;
    Input();
    // A CD track that played to its end is the framework's to loop.
    if (pl::CdAudio::TakeNotice())
        m_main->CdNotify();
    // On the wall clock the time a long operation takes passes for the game
    // as well, in the operation's own small steps; fixed steps are the
    // game's frames alone, so that a run is the same however its loading
    // went.
    const bool advance = gameFrame || m_step <= 0;
    if (advance)
        Advance();
    // The frame's passes also place the objects' models (which shots are
    // traced against) and ask the public objects for their states (which
    // the peers see): they run on the null device too, which draws nothing.
    NfEvent render(TARGET_ROOT, EVENT_RENDER);
    render.Process(m_main);
    if (m_offlineRate > 0 && advance)
        if (NfSoundDevice* sound = m_main->GetSoundDevice())
            if (pl::AudioMixer* mixer = sound->GetIDirectSound())
                mixer->Render(int(m_lastStep * m_offlineRate / 1000));
    if (gameFrame)
        ++m_frames;
    --m_depth;
    if (m_main->IsNullDevice() && m_depth == 0)
        pl::SleepRestOfPass(began, NfMain::kNullDevicePassMs);
    if ((m_window && m_window->IsQuit()) || pl::QuitSignalled())
        m_quit = true;
    return !m_quit;
}

} // namespace vorun
