// The game's console commands: one table row and one handler each.
#include "app/GameApplication.h"

#include "app/GameMain.h"
#include "app/GameScreen.h"
#include "app/PerformanceCounter.h"
#include "app/input/BindingTable.h"

#include "platform/sys/NoCase.h"
#include "voengine/core/console/NfCommandTable.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/time/NfTimeReset.h"
#include "voengine/mission/VoMission.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/gui/VoGui.h"

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The whole text as a number; false for anything else.
bool ReadNumber(const char* text, double* out)
{
    // For empty text strtod leaves end on the terminator, which the test below would accept, so ""
    // would otherwise read as 0.
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success; a leftover ERANGE would
    // refuse a good number.
    errno = 0;
    const double v = std::strtod(text, &end);
    // "1.5x" fails because end stops at the x, and "1e999" fails by ERANGE. The word "inf" does
    // pass, and GameClock::SetScale then holds it at its largest scale.
    if (!end || *end || errno == ERANGE || std::isnan(v))
        return false;
    *out = v;
    return true;
}

} // namespace

// Carries the flight and attack commands to the local player: the code says what changes and the
// value how far, or 1 and 0 for an attack's on and off.
void GameApplication::SendInteger(NFEVENT code, int32_t value, DELIVERY delivery)
{
    NfEventInteger e(TARGET_LOCAL_PLAYER, code);
    e.SetValue(value);
    Deliver(&e, delivery);
}

// Each row ties a console word to its id, its flags and a member function. Rows that name
// RunPaired get an instance of their own with the id compiled in, so the id in the second column
// and the one in the template argument must agree.
const NfCommandTable<GameApplication>& GameApplication::Commands()
{
    using G = GameApplication;
    // The flight, weapon and screen commands are what keys are bound to:
    // hidden from Tab completion, which offers what a player types.
    static const NfCommandTable<GameApplication>::Row rows[] = {
        {"quit", GAMECMD_QUIT, NFCMD_ENDS_GAME, &G::RunQuit},
        {"restart", GAMECMD_RESTART, NFCMD_ENDS_GAME, &G::RunRestart},
        {"show_debug", GAMECMD_SHOW_DEBUG, NFCMD_PLAIN, &G::RunShowDebug},
        {"show_rate", GAMECMD_SHOW_RATE, NFCMD_PLAIN, &G::RunShowRate},
        {"show_timer", GAMECMD_SHOW_TIMER, NFCMD_PLAIN, &G::RunShowTimer},
        {"menu", GAMECMD_MENU, NFCMD_PLAIN, &G::RunMenu},
        {"status", GAMECMD_STATUS, NFCMD_PLAIN, &G::RunStatus},
        {"msgwin", GAMECMD_MSGWIN, NFCMD_PLAIN, &G::RunMsgwin},
        {"screenshot", GAMECMD_SCREENSHOT, NFCMD_PLAIN, &G::RunScreenshot},
        {"bind", GAMECMD_BIND, NFCMD_PLAIN, &G::RunBind},
        {"unbind", GAMECMD_UNBIND, NFCMD_PLAIN, &G::RunUnbind},
        {"controls_reset", GAMECMD_CONTROLS_RESET, NFCMD_PLAIN, &G::RunControlsReset},
        {"controls_default", GAMECMD_CONTROLS_DEFAULT, NFCMD_PLAIN, &G::RunControlsDefault},
        {"controls_save", GAMECMD_CONTROLS_SAVE, NFCMD_PLAIN, &G::RunControlsSave},
        {"keyboard_reset", GAMECMD_KEYBOARD_RESET, NFCMD_PLAIN, &G::RunKeyboardReset},
        {"mouseview", GAMECMD_MOUSEVIEW, NFCMD_PLAIN, &G::RunMouseView},
        {"mouseinvert", GAMECMD_MOUSEINVERT, NFCMD_PLAIN, &G::RunMouseInvert},
        {"pitchup", GAMECMD_PITCHUP, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_PITCHUP>},
        {"pitchdown", GAMECMD_PITCHDOWN, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_PITCHDOWN>},
        {"yawright", GAMECMD_YAWRIGHT, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_YAWRIGHT>},
        {"yawleft", GAMECMD_YAWLEFT, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_YAWLEFT>},
        {"bankright", GAMECMD_BANKRIGHT, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_BANKRIGHT>},
        {"bankleft", GAMECMD_BANKLEFT, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_BANKLEFT>},
        {"yawbank", GAMECMD_YAWBANK, NFCMD_HIDDEN, &G::RunYawBank},
        {"thrustinc", GAMECMD_THRUSTINC, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_THRUSTINC>},
        {"thrustdec", GAMECMD_THRUSTDEC, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_THRUSTDEC>},
        {"forward", GAMECMD_FORWARD, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_FORWARD>},
        {"backward", GAMECMD_BACKWARD, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_BACKWARD>},
        {"left", GAMECMD_LEFT, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_LEFT>},
        {"right", GAMECMD_RIGHT, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_RIGHT>},
        {"turnleft", GAMECMD_TURNLEFT, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_TURNLEFT>},
        {"turnright", GAMECMD_TURNRIGHT, NFCMD_HIDDEN, &G::RunPaired<GAMECMD_TURNRIGHT>},
        {"use", GAMECMD_USE, NFCMD_HIDDEN, &G::RunUse},
        {"primattack", GAMECMD_PRIMATTACK, NFCMD_HIDDEN, &G::RunPrimaryAttack},
        {"secattack", GAMECMD_SECATTACK, NFCMD_HIDDEN, &G::RunSecondaryAttack},
        {"jump", GAMECMD_JUMP, NFCMD_HIDDEN, &G::RunUnused},
        {"crouch", GAMECMD_CROUCH, NFCMD_HIDDEN, &G::RunUnused},
        {"enter", GAMECMD_ENTER, NFCMD_HIDDEN, &G::RunUnused},
        {"exit", GAMECMD_EXIT, NFCMD_HIDDEN, &G::RunUnused},
        {"edithouse", GAMECMD_EDITHOUSE, NFCMD_HIDDEN, &G::RunEditHouse},
        {"paintroom", GAMECMD_PAINTROOM, NFCMD_HIDDEN, &G::RunPaintRoom},
        {"briefing", GAMECMD_BRIEFING, NFCMD_HIDDEN, &G::RunBriefing},
        {"creds", GAMECMD_CREDS, NFCMD_HIDDEN, &G::RunCredits},
        {"log_record", GAMECMD_LOG_RECORD, NFCMD_PLAIN, &G::RunUnused},
        {"log_play", GAMECMD_LOG_PLAY, NFCMD_PLAIN, &G::RunUnused},
        {"log_stop", GAMECMD_LOG_STOP, NFCMD_PLAIN, &G::RunUnused},
        {"time_reset", GAMECMD_TIME_RESET, NFCMD_HIDDEN, &G::RunTimeReset},
        {"time_scale", GAMECMD_TIME_SCALE, NFCMD_PLAIN, &G::RunTimeScale},
        {"invoke_update", GAMECMD_INVOKE_UPDATE, NFCMD_HIDDEN, &G::RunInvokeUpdate},
        {"fps_fixed", GAMECMD_FPS_FIXED, NFCMD_PLAIN, &G::RunFpsFixed},
        {"fps_dynamic", GAMECMD_FPS_DYNAMIC, NFCMD_PLAIN, &G::RunFpsDynamic},
        {"close_screen", GAMECMD_CLOSE_SCREEN, NFCMD_PLAIN, &G::RunCloseScreen},
        {"open_screen", GAMECMD_OPEN_SCREEN, NFCMD_PLAIN, &G::RunOpenScreen},
    };
    // Both statics are built on the first call and shared by every later one, so the table is the
    // same for all instances of the class.
    static const NfCommandTable<GameApplication> table(rows);
    return table;
}

// Finds the row first because FromUser needs the command's word to tell a line the player typed or
// bound from one of the game's own. An id without a row passes null there. The result is true
// whatever the handler did, so a refused argument does not show in it.
bool GameApplication::ConsoleCommand(unsigned id, int argc, char** argv, bool restricted)
{
    // Every command of the game looks at the word a binding ran, so a
    // binding's word never outlives its own command.
    const NfCommandTable<GameApplication>::Row* row = Commands().Find(id);
    const bool fromUser = FromUser(row ? row->name : nullptr, restricted);
    Commands().Run(*this, id, argc, argv, fromUser);
    return true;
}

void GameApplication::RunQuit(int, char**, bool)
{
    // Zero means not yet started: AdvanceTime stores the current count on its next step and posts
    // the quit once 90000 ms have passed. Under fps_fixed it returns before that timing, and then
    // only Escape or Space, seen by RouteInput, ends the splash.
    m_splashStart = 0;
    m_quitSplash = true;
    SplashInit(m_main.get(), "features1");
}

void GameApplication::RunRestart(int, char**, bool)
{
    Close();
    Init();
}

void GameApplication::RunShowDebug(int argc, char** argv, bool) { SetFlag(argc, argv, &m_showDebug); }
void GameApplication::RunShowRate(int argc, char** argv, bool) { SetFlag(argc, argv, &m_showRate); }
void GameApplication::RunShowTimer(int argc, char** argv, bool) { SetFlag(argc, argv, &m_showTimer); }

// Shared by the show_ and mouse commands. It sets and never toggles: without exactly one boolean
// word the flag stays as it was, and nothing is printed.
void GameApplication::SetFlag(int argc, char** argv, bool* flag)
{
    if (argc == 1 && IsBoolean(argv[0]))
        *flag = Str2Bool(argv[0]);
}

void GameApplication::RunStatus(int, char**, bool)
{
    NfMission* mission = m_main->GetCurrentMission();
    if (!mission)
        return;
    // While a window is active RouteInput returns before it reaches the bindings, so the release
    // of a key held now would not get to its command. Every binding is released before the window
    // opens.
    Execute("keyboard_reset");
    if (mission->IsMultiplayerGame()) {
        if (NfMissionInfo* info = mission->GetInfo())
            info->ShowInfo();
    } else {
        OpenWindow(GAMEWINDOW::MissionInfo);
    }
}

void GameApplication::RunMsgwin(int, char**, bool)
{
    if (NfMission* mission = m_main->GetCurrentMission(); mission && mission->IsMultiplayerGame())
        OpenWindow(GAMEWINDOW::ChatMessage);
}

void GameApplication::RunScreenshot(int, char**, bool) { TakeScreenshot(); }

void GameApplication::RunBind(int argc, char** argv, bool)
{
    // No word lists all bindings, one word shows that key's binding, and more words set it.
    if (argc == 0) {
        ListBindings();
    } else if (argc == 1) {
        ShowBinding(argv[0]);
    } else {
        std::string joined;
        // The words after the key become one string with a bar between them: "bind k primattack 1"
        // passes "primattack|1" to Bind.
        for (int i = 1; i < argc; ++i) {
            if (i > 1)
                joined += '|';
            joined += argv[i];
        }
        Bind(argv[0], joined.c_str());
    }
}

void GameApplication::RunUnbind(int argc, char** argv, bool)
{
    // A null command, in place of the string RunBind passes, is what takes the binding away.
    if (argc == 1)
        Bind(argv[0], nullptr);
}

void GameApplication::RunControlsReset(int, char**, bool)
{
    ResetBindings();
    m_bindingsKept = true;
}

void GameApplication::RunControlsDefault(int, char**, bool) { DefaultBindings(); }
void GameApplication::RunControlsSave(int, char**, bool) { SaveBindings(); }

void GameApplication::RunKeyboardReset(int, char**, bool)
{
    // Runs the release side of every slot in the three tables without asking whether it is down,
    // so a bound command can get a release that had no press before it.
    for (const NFBINDINGS table : {NFBINDINGS::Keys, NFBINDINGS::MouseButtons, NFBINDINGS::JoystickButtons})
        for (int i = 0; i < m_bindings->Size(table); ++i)
            RunBound(table, i, false);
}

void GameApplication::RunMouseView(int argc, char** argv, bool)
{
    SetFlag(argc, argv, &m_mouseView);
    m_bindingsKept = true;
}

void GameApplication::RunMouseInvert(int argc, char** argv, bool)
{
    SetFlag(argc, argv, &m_mouseInvert);
    m_bindingsKept = true;
}

// One body for all the movement words that come in opposing pairs. The entry found for the id
// names the event to send, and m_held, which lives on between calls, turns the press or release
// into the value that goes with it.
template <GAMECOMMAND Command>
void GameApplication::RunPaired(int argc, char** argv, bool)
{
    const PairedMovement::Entry* pair = PairedMovement::Find(Command);
    // A row added to the table with RunPaired also needs an entry in PairedMovement, since the
    // lines below use the pointer without a further test.
    assert(pair);
    // Without exactly one boolean word m_held is not touched and no event is sent.
    if (argc == 1 && IsBoolean(argv[0]))
        SendInteger(pair->event, m_held.Apply(*pair, Str2Bool(argv[0])), DELIVERY::SaveThenProcess);
}

void GameApplication::RunYawBank(int argc, char** argv, bool)
{
    if (argc != 1)
        return;
    m_held.SetYawBank(Str2Bool(argv[0]));
    // The mode is read back after the change, so the event belongs to the new one: EVENT_BANK_SET
    // with 0 when yawbank is now on, EVENT_YAW_SET with 0 when it is now off.
    SendInteger(m_held.IsYawBank() ? EVENT_BANK_SET : EVENT_YAW_SET, 0, DELIVERY::SaveThenProcess);
}

void GameApplication::RunUse(int argc, char** argv, bool)
{
    if (argc != 1)
        return;
    // "next" in any case cycles the weapons and is delivered by ProcessOnly, whereas a weapon
    // chosen by name goes out by SaveThenProcess.
    if (pl::EqualNoCase(argv[0], "next")) {
        NfEvent cycle(TARGET_LOCAL_PLAYER, EVENT_WEAPON_CYCLE);
        Deliver(&cycle, DELIVERY::ProcessOnly);
    } else if (std::strlen(argv[0]) < NfEventString::kTextSize) {
        // The strict comparison leaves room for the terminator in the event's fixed text. A longer
        // name is dropped without a message.
        NfEventString use(TARGET_LOCAL_PLAYER, EVENT_WEAPON_USE);
        use.SetString(argv[0]);
        Deliver(&use, DELIVERY::SaveThenProcess);
    }
}

void GameApplication::RunPrimaryAttack(int argc, char** argv, bool) { Attack(EVENT_PRIMARY_ATTACK, argc, argv); }
void GameApplication::RunSecondaryAttack(int argc, char** argv, bool) { Attack(EVENT_SECONDARY_ATTACK, argc, argv); }

// Both attacks send their state, 1 for on and 0 for off, so a bound key has to deliver its release
// as well as its press.
void GameApplication::Attack(NFEVENT code, int argc, char** argv)
{
    if (argc == 1)
        SendInteger(code, Str2Bool(argv[0]) ? 1 : 0, DELIVERY::SaveThenProcess);
}

// Jumping, crouching, getting in and out and the event log have no part in
// a flight: their words stay the game's, so binding them is no error.
void GameApplication::RunUnused(int, char**, bool) {}

void GameApplication::RunEditHouse(int, char**, bool) { ShowScreen(m_houseEditor, GAMESCREEN::HouseEditor); }
void GameApplication::RunPaintRoom(int, char**, bool) { ShowScreen(m_paintRoom, GAMESCREEN::PaintRoom); }
void GameApplication::RunBriefing(int, char**, bool) { ShowScreen(m_missionSelection, GAMESCREEN::MissionSelection); }

void GameApplication::RunCredits(int, char**, bool)
{
    // ShowScreen would show an existing screen again; here a filled slot means the credits are
    // already up, which is also how RouteInput tells that they have the keys.
    if (!m_credits)
        ShowScreen(m_credits, GAMESCREEN::Credits);
}

void GameApplication::RunTimeReset(int, char**, bool)
{
    // One reading serves the clock and both overlay marks, so the next frame time and the next
    // transport sample are measured from the instant at which game time is 0.
    const int64_t now = Now();
    m_clock.Reset(now, m_counter->Frequency());
    m_overlayFrame = now;
    m_overlaySample = now;
    // Sent after the clock and the marks are reset, so a handler that runs during delivery already
    // finds them at their new values.
    NfTimeReset::Send([this](NfEvent& event) { Deliver(&event, DELIVERY::SaveThenProcess); });
}

void GameApplication::RunTimeScale(int argc, char** argv, bool fromUser)
{
    // In a match the player's own lines leave the time alone.
    NfMission* mission = m_main->GetCurrentMission();
    // Only lines from the player are stopped here; with fromUser false the command works in a
    // match too.
    if (fromUser && mission && mission->IsMultiplayerGame())
        return;
    if (argc != 1)
        return;
    const int64_t now = Now();
    double scale = 0.0;
    // SetScale is reached only with a number that was read in full, and it refuses negative ones
    // itself. On either failure the clock keeps its old scale.
    if (!ReadNumber(argv[0], &scale) || !m_clock.SetScale(scale, now)) {
        m_main->GetConsole()->Output("\1time_scale: '%s' is no time scale (a number from 0 up)\a\n", argv[0]);
        return;
    }
    // The scale is read back from the clock because SetScale may have lowered it: after
    // "time_scale 5000" the variable is set to 1000.000.
    Execute("set timescale %.3f", double(m_clock.GetScale()));
}

void GameApplication::RunFpsFixed(int argc, char** argv, bool)
{
    NfConsole* console = m_main->GetConsole();
    const int64_t now = Now();
    int fps = 0;
    if (argc != 1) {
        console->Output("Usage: fps_fixed <fps>.\n");
        return;
    }
    // Text that does not begin with a whole number ends here, with the clock unchanged and nothing
    // printed.
    if (std::sscanf(argv[0], "%d", &fps) != 1)
        return;
    // The step divides the counter's frequency: no step of 0 frames or
    // of time running backwards.
    if (!m_clock.SetFixed(fps, now)) {
        console->Output("Usage: fps_fixed <fps>.\n");
        return;
    }
    console->Output("Running steady at %d Fps.\n", fps);
}

void GameApplication::RunFpsDynamic(int, char**, bool)
{
    const int64_t now = Now();
    // Without this test a clock that already runs freely would be stepped for nothing in the case
    // without an engine.
    if (m_clock.IsFixed()) {
        NfEngine* engine = m_main->GetEngine();
        // Game time goes on from the engine's own time. Without an engine one last fixed step
        // supplies it, which at 25 fps lies 40 ms after the step before.
        m_clock.SetDynamic(now, engine ? engine->GetTimeHeap()->GetTime() : m_clock.Step(now).game);
    }
}

void GameApplication::RunInvokeUpdate(int, char**, bool) { InvokeUpdate(); }
void GameApplication::RunCloseScreen(int, char**, bool) { CloseScreen(); }
void GameApplication::RunOpenScreen(int, char**, bool) { OpenScreen(); }

// The slot owns its screen and the render heap is given the bare pointer. A screen is made only
// when its slot is empty; otherwise the one already there is shown again.
void GameApplication::ShowScreen(std::unique_ptr<GameScreen>& slot, GAMESCREEN kind)
{
    // Hidden before the outcome is known; if creation fails, the last lines bring the panel back
    // for the house editor and the paint room only.
    SetPanelShown(false);
    // A screen that was left (hidden) comes back as it was.
    if (slot) {
        slot->Show(true);
        return;
    }
    slot = m_screens->CreateScreen(kind, m_main.get());
    if (slot) {
        m_main->GetRenderHeap()->Link(slot.get(), RENDER_LAYER_1);
        return;
    }
    // A screen that could not be made: the main menu comes back instead of
    // leaving an empty room.
    if (kind == GAMESCREEN::HouseEditor || kind == GAMESCREEN::PaintRoom)
        SetPanelShown(true);
}

void GameApplication::OpenWindow(GAMEWINDOW kind)
{
    VoWindow* window = m_screens->CreateWindow(kind, m_main.get());
    // If the window could not be made, this call gets null and false.
    m_main->ForceActiveWindow(window, window != nullptr);
}

// Has two uses. In a game the argument is ignored and the menu window opens over the mission;
// outside one, a single boolean shows or hides the main menu.
void GameApplication::RunMenu(int argc, char** argv, bool)
{
    if (m_ingame) {
        // Comes before the window opens for the same reason as in RunStatus: held keys would not
        // be released under it.
        Execute("keyboard_reset");
        NfMission* mission = m_main->GetCurrentMission();
        if (!mission) {
            // The in-game state without a mission is out of date, so it is cleared and no window
            // opens.
            Execute("set ingame false");
            return;
        }
        // A match opens the menu without the pause that a game of one player gets below.
        if (mission->IsMultiplayerGame()) {
            OpenWindow(GAMEWINDOW::InGameMenu);
            return;
        }
        Execute("pause");
        OpenWindow(m_screens->HasMissionEnded(mission) ? GAMEWINDOW::MissionEnd : GAMEWINDOW::InGameMenu);
        return;
    }
    if (argc != 1 || !IsBoolean(argv[0]) || !m_mainMenu)
        return;
    if (Str2Bool(argv[0])) {
        m_mainMenu->Show(true);
        SplashInit(m_main.get(), "features1");
        m_splashShown = true;
        // Starts the splash's 90 seconds anew, as in RunQuit. Until they are over or a dismiss key
        // comes, RouteInput keeps all input from the menu behind it.
        m_splashStart = 0;
    } else {
        m_mainMenu->Show(false);
    }
}
