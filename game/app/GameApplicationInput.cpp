// The route of every input event: splash, intro and credits first, then
// the GUI, the front-end screens and last the bindings and the joystick's
// flight axes.
#include "app/GameApplication.h"

#include "app/GameMain.h"
#include "app/GameScreen.h"
#include "app/IntroVideoSequence.h"
#include "app/PerformanceCounter.h"
#include "app/input/InputManagerBase.h"

#include "ek/render/device/GtScreen.h"
#include "platform/input/InputBuffer.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/SdlInput.h"
#include "platform/video/Window.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"

#include <algorithm>
#include <string>

namespace {

bool IsDismissKey(const InputEvent* e)
{
    return e->kind == INPUT_KEY_DOWN && (e->code == pl::key::Escape || e->code == pl::key::Space);
}

// The keys that edit the console's line come to it as the characters a
// window would type for them.
int ConsoleCharacter(int code)
{
    switch (code) {
    case pl::key::Enter:
    case pl::key::PadEnter: return 13;
    case pl::key::Backspace: return 8;
    case pl::key::Tab: return 9;
    case pl::key::Escape: return 27;
    default: return 0;
    }
}

} // namespace

void GameApplication::HandleInput()
{
    if (!m_input)
        return;
    FollowPointer();
    // A press and a release (and the moves between) may all come in one
    // frame: each button goes where it happened, and the pointer then
    // back to its latest place.
    const EkCoord2d latest = m_main->GetMousePos();
    bool placed = false;
    InputEvent event;
    // Each event anew: a device fills only the fields of its kind.
    while ((event = InputEvent(), m_input->GetEvent(&event))) {
        if (event.pointed && m_main->CursorFollowsPointer())
            placed = PlacePointer(event.x, event.y) || placed;
        RouteInput(&event);
    }
    if (placed)
        m_main->SetMousePos(latest.x, latest.y);
}

void GameApplication::FollowPointer()
{
    pl::InputBuffer* buffer = m_setup.input;
    pl::Window* window = m_setup.window;
    const bool follow = buffer && window && buffer->HasPointer() && !window->IsFullscreen();
    m_main->SetCursorFollowsPointer(follow);
    int32_t x = 0, y = 0;
    if (!follow || !buffer->TakePointer(&x, &y) || !PlacePointer(x, y))
        return;
    // A move of no length: the windows and screens under the cursor hear of
    // it as of any move.
    InputEvent moved;
    moved.time = pl::InputTime();
    moved.kind = INPUT_MOUSE_X;
    moved.code = 0;
    RouteInput(&moved);
}

bool GameApplication::PlacePointer(int32_t x, int32_t y)
{
    pl::Window* window = m_setup.window;
    GtScreen* screen = m_main->GetScreen();
    if (!window || !screen || screen->width <= 0 || screen->height <= 0)
        return false;
    // Window pixels to screen pixels: the frame is scaled to fill the
    // window, whatever size the window manager gave it.
    int ww = 0, wh = 0;
    window->GetClientSize(&ww, &wh);
    if (ww <= 0 || wh <= 0)
        ww = screen->width, wh = screen->height;
    const float sx = std::clamp(float(x) * float(screen->width) / float(ww), 0.0f, float(screen->width - 1));
    const float sy = std::clamp(float(y) * float(screen->height) / float(wh), 0.0f, float(screen->height - 1));
    m_main->SetMousePos(sx, sy);
    return true;
}

GameScreen* GameApplication::InputScreen(bool joystick) const
{
    if (joystick)
        return m_houseEditor && m_houseEditor->IsShown() ? m_houseEditor.get() : nullptr;
    if (m_mainMenu && m_mainMenu->IsShown())
        return m_mainMenu.get();
    if (m_houseEditor && m_houseEditor->IsShown())
        return m_houseEditor.get();
    if (m_paintRoom && m_paintRoom->IsShown())
        return m_paintRoom.get();
    if (m_missionSelection && m_missionSelection->IsShown())
        return m_missionSelection.get();
    return nullptr;
}

void GameApplication::TakeKey(const InputEvent* event)
{
    if (event->kind == INPUT_KEY_DOWN && event->code >= 0 && size_t(event->code) < m_keysTaken.size())
        m_keysTaken.set(size_t(event->code));
}

bool GameApplication::ReleaseOfTakenKey(const InputEvent* event)
{
    if ((event->kind != INPUT_KEY_UP && event->kind != INPUT_KEY_DOWN) || event->code < 0 ||
        size_t(event->code) >= m_keysTaken.size() || !m_keysTaken.test(size_t(event->code)))
        return false;
    // A new press owns the release that follows it, whoever takes it.
    m_keysTaken.reset(size_t(event->code));
    return event->kind == INPUT_KEY_UP;
}

void GameApplication::RouteInput(InputEvent* event)
{
    if (ReleaseOfTakenKey(event))
        return;
    if (m_introGrace.Takes(*event, Now(), m_counter->Frequency())) {
        TakeKey(event);
        return;
    }
    if (m_splashShown) {
        TakeKey(event);
        if (IsDismissKey(event)) {
            SplashExit();
            m_splashShown = false;
        }
        return;
    }
    if (m_quitSplash) {
        if (IsDismissKey(event))
            m_quitPosted = true;
    } else if (m_intro) {
        TakeKey(event);
        if (IsDismissKey(event))
            m_intro->Next();
        return;
    } else if (m_credits) {
        TakeKey(event);
        if (IsDismissKey(event))
            m_credits->Show(false);
        return;
    }
    if (event->kind == INPUT_KEY_DOWN && event->code == pl::key::PrintScreen)
        TakeScreenshot();

    // The console key shows and hides the console; while it is shown the
    // keys that edit its line go to it.
    NfConsole* console = m_main->GetConsole();
    if (event->kind == INPUT_KEY_DOWN) {
        if (event->code == pl::key::Grave) {
            if (console->IsActive())
                console->Input(event->code, true);
            else
                console->Activate(0.5f);
        } else if (console->IsActive()) {
            if (const int c = ConsoleCharacter(event->code))
                console->Input("%c", c);
        }
    }
    // The open console has the keyboard: no dialog, screen or binding below
    // it sees the keys typed into it (nor the console key itself).
    const bool keyboard = event->kind == INPUT_KEY_DOWN || event->kind == INPUT_KEY_UP || event->kind == INPUT_CHAR;
    if (keyboard && (console->IsActive() || event->code == pl::key::Grave))
        return;

    // An event a GUI window had is its own, also when the window closed on
    // it (Escape in a dialog must not reach the screen below as well).
    const bool windowHadIt = m_main->GetActiveWindow() != nullptr;
    m_main->Input(event);
    if (windowHadIt || m_main->GetActiveWindow())
        return;

    switch (event->kind) {
    case INPUT_KEY_DOWN:
        if (event->code == pl::key::Pause) {
            Execute("pause");
        } else if (GameScreen* screen = InputScreen(false)) {
            screen->Input(event);
        } else if (console->IsActive()) {
            // Typing into the console flies nothing.
        } else if (event->code == pl::key::Escape) {
            Execute("keyboard_reset");
            Execute("menu");
        } else {
            RunBound(NFBINDINGS::Keys, event->code, true);
            NfEvent input(TARGET_ROOT, EVENT_INPUT);
            Deliver(&input, DELIVERY::ProcessThenSave);
        }
        return;
    case INPUT_KEY_UP:
        if (GameScreen* screen = InputScreen(false))
            screen->Input(event);
        else if (event->code != pl::key::Grave && event->code != pl::key::Escape && !console->IsActive())
            RunBound(NFBINDINGS::Keys, event->code, false);
        return;
    case INPUT_MOUSE_DOWN:
    case INPUT_MOUSE_UP:
        if (GameScreen* screen = InputScreen(false))
            screen->Input(event);
        else
            RunBound(NFBINDINGS::MouseButtons, event->code, event->kind == INPUT_MOUSE_DOWN);
        return;
    case INPUT_MOUSE_X:
    case INPUT_MOUSE_Y:
        if (GameScreen* screen = InputScreen(false))
            screen->Input(event);
        return;
    case INPUT_JOY_DOWN:
    case INPUT_JOY_UP:
        if (GameScreen* screen = InputScreen(true))
            screen->Input(event);
        else
            RunBound(NFBINDINGS::JoystickButtons, event->code, event->kind == INPUT_JOY_DOWN);
        return;
    case INPUT_JOY_X:
    case INPUT_JOY_Y:
    case INPUT_THROTTLE: {
        const JoystickAxes::Axis axis = event->kind == INPUT_JOY_X   ? JoystickAxes::kBank
                                        : event->kind == INPUT_JOY_Y ? JoystickAxes::kPitch
                                                                     : JoystickAxes::kThrottle;
        JoystickAxes::Output out;
        if (m_axes.Move(axis, event->code, &out)) {
            NfEventInteger e(TARGET_LOCAL_PLAYER, out.event);
            e.SetValue(out.value);
            Deliver(&e, DELIVERY::ProcessOnly);
        }
        return;
    }
    default:
        return;
    }
}
