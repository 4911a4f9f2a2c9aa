// The game's console commands, dispatched by id.
#include "GameApplication.h"

#include "GameCommandTable.h"
#include "GameMain.h"
#include "GameScreen.h"
#include "LaterScreenNotice.h"
#include "PerformanceCounter.h"

#include "platform/sys/NoCase.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/mission/VoMission.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/gui/VoGui.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr unsigned kLocalPlayer = 0xF0000000u;
constexpr unsigned kEngine = 0xFC000000u;
constexpr unsigned kMainTarget = 0xFF000000u;

// The whole text as a number; false for anything else.
bool ReadNumber(const char* text, double* out)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (!end || *end || errno == ERANGE || std::isnan(v))
        return false;
    *out = v;
    return true;
}

} // namespace

void GameApplication::SendInteger(NFEVENT code, int32_t value, DELIVERY delivery)
{
    NfEventInteger e(kLocalPlayer, code);
    e.SetValue(value);
    Deliver(&e, delivery);
}

bool GameApplication::ConsoleCommand(unsigned id, int argc, char** argv, bool restricted)
{
    const bool fromUser = FromUser(GameCommandTable::NameOf(id), restricted);
    auto boolean = [&](bool* flag) {
        if (argc == 1 && IsBoolean(argv[0]))
            *flag = Str2Bool(argv[0]);
    };
    switch (id) {
    case GAMECMD_QUIT:
        m_splashStart = 0;
        m_quitSplash = true;
        SplashInit(m_main.get(), "features1");
        break;
    case GAMECMD_RESTART:
        Close();
        Init();
        break;
    case GAMECMD_SHOW_DEBUG: boolean(&m_showDebug); break;
    case GAMECMD_SHOW_RATE: boolean(&m_showRate); break;
    case GAMECMD_SHOW_TIMER: boolean(&m_showTimer); break;
    case GAMECMD_MENU: Menu(argc, argv); break;
    case GAMECMD_STATUS:
        if (NfMission* mission = m_main->GetCurrentMission()) {
            Execute("keyboard_reset");
            if (mission->IsMultiplayerGame()) {
                if (NfMissionInfo* info = mission->GetInfo())
                    info->ShowInfo();
            } else {
                OpenWindow(GAMEWINDOW::MissionInfo);
            }
        }
        break;
    case GAMECMD_MSGWIN:
        if (NfMission* mission = m_main->GetCurrentMission(); mission && mission->IsMultiplayerGame())
            OpenWindow(GAMEWINDOW::ChatMessage);
        break;
    case GAMECMD_SCREENSHOT: TakeScreenshot(); break;
    case GAMECMD_BIND:
        if (argc == 0) {
            ListBindings();
        } else if (argc == 1) {
            ShowBinding(argv[0]);
        } else {
            std::string joined;
            for (int i = 1; i < argc; ++i) {
                if (i > 1)
                    joined += '|';
                joined += argv[i];
            }
            Bind(argv[0], joined.c_str());
        }
        break;
    case GAMECMD_UNBIND:
        if (argc == 1)
            Bind(argv[0], nullptr);
        break;
    case GAMECMD_CONTROLS_RESET:
        ResetBindings();
        m_bindingsKept = true;
        break;
    case GAMECMD_CONTROLS_DEFAULT: DefaultBindings(); break;
    case GAMECMD_CONTROLS_SAVE: SaveBindings(); break;
    case GAMECMD_KEYBOARD_RESET:
        for (int k = 0; k < NfMain::kKeyBindings; ++k)
            if (const char* text = m_main->GetKeyBinding(k))
                RunBinding(std::string(text).c_str(), false);
        for (int b = 0; b < NfMain::kMouseBindings; ++b)
            if (const char* text = m_main->GetMouseBinding(b))
                RunBinding(std::string(text).c_str(), false);
        for (int b = 0; b < NfMain::kJoystickBindings; ++b)
            if (const char* text = m_main->GetJoystickBinding(b))
                RunBinding(std::string(text).c_str(), false);
        break;
    case GAMECMD_MOUSEVIEW:
        boolean(&m_mouseView);
        m_bindingsKept = true;
        break;
    case GAMECMD_MOUSEINVERT:
        boolean(&m_mouseInvert);
        m_bindingsKept = true;
        break;
    case GAMECMD_YAWBANK:
        if (argc == 1) {
            m_held.SetYawBank(Str2Bool(argv[0]));
            SendInteger(m_held.IsYawBank() ? EVENT_BANK_SET : EVENT_YAW_SET, 0, DELIVERY::SaveThenProcess);
        }
        break;
    case GAMECMD_USE:
        if (argc == 1) {
            if (pl::EqualNoCase(argv[0], "next")) {
                NfEvent cycle(kLocalPlayer, EVENT_WEAPON_CYCLE);
                Deliver(&cycle, DELIVERY::ProcessOnly);
            } else if (std::strlen(argv[0]) < NfEventString::kTextSize) {
                NfEventString use(kLocalPlayer, EVENT_WEAPON_USE);
                use.SetString(argv[0]);
                Deliver(&use, DELIVERY::SaveThenProcess);
            }
        }
        break;
    case GAMECMD_PRIMATTACK:
    case GAMECMD_SECATTACK:
        if (argc == 1)
            SendInteger(id == GAMECMD_PRIMATTACK ? EVENT_PRIMARY_ATTACK : EVENT_SECONDARY_ATTACK,
                        Str2Bool(argv[0]) ? 1 : 0, DELIVERY::SaveThenProcess);
        break;
    case GAMECMD_EDITHOUSE:
    case GAMECMD_PAINTROOM:
    case GAMECMD_BRIEFING:
    case GAMECMD_CREDS: ScreenCommand(id); break;
    case GAMECMD_TIME_RESET:
    case GAMECMD_TIME_SCALE:
    case GAMECMD_FPS_FIXED:
    case GAMECMD_FPS_DYNAMIC: ClockCommand(id, argc, argv, fromUser); break;
    case GAMECMD_INVOKE_UPDATE: InvokeUpdate(); break;
    case GAMECMD_CLOSE_SCREEN: CloseScreen(); break;
    case GAMECMD_OPEN_SCREEN: OpenScreen(); break;
    default:
        // The paired movements; jump, crouch, enter, exit and the event
        // log commands do nothing.
        if (const PairedMovement::Entry* pair = PairedMovement::Find(id)) {
            if (argc == 1 && IsBoolean(argv[0]))
                SendInteger(pair->event, m_held.Apply(*pair, Str2Bool(argv[0])), DELIVERY::SaveThenProcess);
        }
        break;
    }
    return true;
}

void GameApplication::ClockCommand(unsigned id, int argc, char** argv, bool fromUser)
{
    NfConsole* console = m_main->GetConsole();
    const int64_t now = Now();
    switch (id) {
    case GAMECMD_TIME_RESET: {
        m_clock.Reset(now, m_counter->Frequency());
        m_overlayFrame = now;
        m_overlaySample = now;
        NfEvent engine(kEngine, EVENT_TIME_RESET);
        Deliver(&engine, DELIVERY::SaveThenProcess);
        NfEvent main(kMainTarget, EVENT_TIME_RESET);
        Deliver(&main, DELIVERY::SaveThenProcess);
        break;
    }
    case GAMECMD_TIME_SCALE: {
        NfMission* mission = m_main->GetCurrentMission();
        if (fromUser && mission && mission->IsMultiplayerGame())
            break;
        if (argc != 1)
            break;
        double scale = 0.0;
        if (!ReadNumber(argv[0], &scale) || !m_clock.SetScale(scale, now)) {
            console->Output("\1time_scale: '%s' is no time scale (a number from 0 up)\a\n", argv[0]);
            break;
        }
        Execute("set timescale %.3f", double(m_clock.GetScale()));
        break;
    }
    case GAMECMD_FPS_FIXED: {
        int fps = 0;
        if (argc != 1) {
            console->Output("Usage: fps_fixed <fps>.\n");
            break;
        }
        if (std::sscanf(argv[0], "%d", &fps) != 1)
            break;
        // The step divides the counter's frequency: no step of 0 frames or
        // of time running backwards.
        if (!m_clock.SetFixed(fps, now)) {
            console->Output("Usage: fps_fixed <fps>.\n");
            break;
        }
        console->Output("Running steady at %d Fps.\n", fps);
        break;
    }
    case GAMECMD_FPS_DYNAMIC:
        if (m_clock.IsFixed()) {
            NfEngine* engine = m_main->GetEngine();
            m_clock.SetDynamic(now, engine ? engine->GetTimeHeap()->GetTime() : m_clock.Step(now).game);
        }
        break;
    default: break;
    }
}

void GameApplication::ScreenCommand(unsigned id)
{
    std::unique_ptr<GameScreen>* slot = nullptr;
    GAMESCREEN kind = GAMESCREEN::HouseEditor;
    switch (id) {
    case GAMECMD_EDITHOUSE: slot = &m_houseEditor, kind = GAMESCREEN::HouseEditor; break;
    case GAMECMD_PAINTROOM: slot = &m_paintRoom, kind = GAMESCREEN::PaintRoom; break;
    case GAMECMD_BRIEFING: slot = &m_missionSelection, kind = GAMESCREEN::MissionSelection; break;
    case GAMECMD_CREDS:
        if (m_credits)
            return;
        slot = &m_credits, kind = GAMESCREEN::Credits;
        break;
    default: return;
    }
    SetPanelShown(false);
    if (*slot)
        return;
    *slot = m_screens->CreateScreen(kind, m_main.get());
    if (*slot) {
        m_main->GetRenderHeap()->Link(slot->get(), RENDER_LAYER_1);
        return;
    }
    // A screen this version lacks: the player is told, and the main menu
    // comes back instead of leaving an empty room.
    if (kind == GAMESCREEN::HouseEditor || kind == GAMESCREEN::PaintRoom) {
        SetPanelShown(true);
        LaterScreenNotice::Show(m_main.get(), kind == GAMESCREEN::HouseEditor ? LaterScreenNotice::kHouseEditor
                                                                              : LaterScreenNotice::kPaintRoom);
    }
}

void GameApplication::OpenWindow(GAMEWINDOW kind)
{
    VoWindow* window = m_screens->CreateWindow(kind, m_main.get());
    m_main->ForceActiveWindow(window, window != nullptr);
}

void GameApplication::Menu(int argc, char** argv)
{
    if (m_ingame) {
        Execute("keyboard_reset");
        NfMission* mission = m_main->GetCurrentMission();
        if (!mission) {
            Execute("set ingame false");
            return;
        }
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
        m_splashStart = 0;
    } else {
        m_mainMenu->Show(false);
    }
}
