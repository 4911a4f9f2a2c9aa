// The application object's life cycle and frame: construction with the
// console commands, Init and Close, window messages, the render event and
// the screen step.
#include "app/GameApplication.h"

#include "app/GameMain.h"
#include "app/GameScreen.h"
#include "app/GameScreenFactory.h"
#include "app/IntroVideoSequence.h"
#include "app/PerformanceCounter.h"
#include "app/SoloPilot.h"
#include "app/input/BindingTable.h"
#include "app/input/InputManager.h"
#include "app/input/JoystickDevice.h"
#include "app/input/KeyboardDevice.h"
#include "app/input/MouseDevice.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/image/GtTga.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/input/Haptic.h"
#include "platform/input/InputBuffer.h"
#include "platform/input/KeyCodes.h"
#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"
#include "platform/sys/QuitSignal.h"
#include "platform/video/Window.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/console/NfCommandTable.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/mission/NfMission.h"
#include "voengine/core/time/VoTime.h"
#include "voengine/gui/GuiMessage.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The character key 41, the key left of "1", types (the Latin-1 section
// sign): that key opens the console, the character is no text.
constexpr uint32_t kConsoleKeyCharacter = 167;

} // namespace

GameApplication::GameApplication(const Setup& setup)
    : m_setup(setup), m_bindings(std::make_unique<BindingTable>(&GameApplication::CommandOf))
{
    SuppressProgress(true);
    if (!m_setup.counter)
        m_ownCounter.reset(new PlatformCounter);
    m_counter = m_setup.counter ? m_setup.counter : m_ownCounter.get();
    m_screens = m_setup.screens ? m_setup.screens : &m_noScreens;

    m_main = m_setup.makeMain ? m_setup.makeMain() : std::unique_ptr<GameMain>(new GameMain);
    assert(m_main && "the framework root is made once, here");
    m_main->SetBindings(m_bindings.get());
    NfConsole* console = m_main->GetConsole();
    auto* input = new InputManager(
        m_setup.input, m_setup.pollJoystick,
        [this] { return m_main && m_main->GetConsole()->GetBooleanVariable("option_joystick"); });
    m_input.reset(input);
    if (m_input->Create()) {
        // Newest first: the joystick is asked before the mouse and the
        // keyboard.
        new KeyboardDevice(input);
        new MouseDevice(input);
        new JoystickDevice(input);
    }
    m_main->FfSetCallback(this);
    // The game draws its own pointer; the system's one over the window would
    // be a second, out of step with it, and the mouse is the game's alone.
    if (m_setup.window)
        m_setup.window->ShowSystemPointer(false);

    console->AddVariable("ingame", NFVAR_BOOLEAN, this, GAMEVAR_INGAME);
    console->Execute("set ingame false");
    Commands().Register(*console, *this);
    m_main->LoadSystem();
    ResetBindings();
}

GameApplication::~GameApplication()
{
    if (m_bindingsKept)
        SaveBindings();
    Close();
    m_intro.reset();
    if (m_input)
        m_input->Release();
    m_input.reset();
    m_main->FfSetCallback(nullptr);
    m_main->SetBindings(nullptr);
    m_main.reset();
    if (m_setup.window)
        m_setup.window->ShowSystemPointer(true);
}

int64_t GameApplication::Now() { return m_counter->Now(); }

void GameApplication::Execute(const char* format, ...)
{
    char line[NfConsole::kLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    NfConsole* console = m_main->GetConsole();
    // The program's own lines are never the user's, whatever line made the
    // program run them.
    const bool restricted = console->IsRestricted();
    std::string binding = std::move(m_bindingWord);
    m_bindingWord.clear();
    console->SetRestriction(false);
    console->Execute("%s", line);
    console->SetRestriction(restricted);
    m_bindingWord = std::move(binding);
}

bool GameApplication::FromUser(const char* command, bool restricted)
{
    if (restricted)
        return true;
    if (m_bindingWord.empty() || !command || !pl::EqualNoCase(m_bindingWord.c_str(), command))
        return false;
    m_bindingWord.clear();
    return true;
}

void GameApplication::Deliver(NfEvent* event, DELIVERY delivery)
{
    switch (delivery) {
    case DELIVERY::ProcessOnly:
        event->Process(m_main.get());
        break;
    case DELIVERY::SaveThenProcess:
        event->Save(m_main.get());
        event->Process(m_main.get());
        break;
    case DELIVERY::ProcessThenSave:
        event->Process(m_main.get());
        event->Save(m_main.get());
        break;
    }
}

bool GameApplication::Init()
{
    Close();
    m_clock.SetScale(1.0, Now());
    m_savedScale = 1.0f;
    Execute("time_reset");
    Execute("time_scale %f", double(m_clock.GetScale()));
    if (!m_main->Open(m_setup.window))
        return false;
    m_main->GetRenderHeap()->Link(this, RENDER_LAYER_2);
    Execute("time_reset");
    m_opened = true;
    // Read before anything runs: a game the command line starts must fly
    // with the player's bindings, and a run ended during the intro (or
    // whose window never had the focus) must still save them, or the next
    // start would find a "user.ini" without any. Reading it after the
    // intro would also undo what the lines and the screens chose since.
    m_userRead = false;
    ReadUser();
    m_intro.reset(new IntroVideoSequence(m_main.get(), m_setup.window));
    return true;
}

void GameApplication::CloseScreens()
{
    // The render list forgets each screen as it is deleted.
    m_frontEndOpened = false;
    m_mainMenu.reset();
    m_credits.reset();
    m_intro.reset();
    m_houseEditor.reset();
    m_paintRoom.reset();
    m_missionSelection.reset();
}

void GameApplication::Close()
{
    if (!m_opened)
        return;
    if (NfRenderHeap* heap = m_main->GetRenderHeap())
        heap->Unlink(this);
    CloseScreens();
    m_main->Close();
    m_opened = false;
}

void GameApplication::OpenScreen()
{
    if (!m_main->GetScreen())
        m_main->CreateScreen();
    m_screenOpen = true;
}

void GameApplication::CloseScreen()
{
    if (!m_main->GetScreen())
        return;
    m_main->DeleteScreen();
    m_screenOpen = false;
}

void GameApplication::WindowMessage(GAMEMESSAGE message, uint32_t parameter)
{
    switch (message) {
    case GAMEMESSAGE::Activate:
    case GAMEMESSAGE::Deactivate: {
        const bool active = message == GAMEMESSAGE::Activate;
        if (active == m_active)
            return;
        m_active = active;
        // A network game goes on without the focus: its host answers its
        // clients and simulates for them, a client keeps its place; only a
        // game of one player stops.
        const bool goesOn = InNetworkGame();
        if (!active && !goesOn) {
            m_savedScale = m_clock.GetScale();
            m_frozenByFocus = true;
            Execute("time_scale 0");
        } else if (active && m_frozenByFocus) {
            m_frozenByFocus = false;
            Execute("time_scale %f", double(m_savedScale));
        }
        if (goesOn) {
            if (m_input && !active)
                m_input->UnacquireAll();
            else if (m_input)
                m_input->AcquireAll();
            return;
        }
        if (GtDevice* device = m_main->GetDevice()) {
            if (active) {
                if (!m_main->GetScreen() && !device->CanAutoDisable())
                    m_main->CreateScreen();
                m_screenOpen = true;
            } else if (m_main->GetScreen()) {
                m_screenOpen = false;
                if (!device->CanAutoDisable())
                    m_main->DeleteScreen();
            }
        }
        if (m_input) {
            if (active)
                m_input->AcquireAll();
            else
                m_input->UnacquireAll();
        }
        return;
    }
    case GAMEMESSAGE::Character: {
        if (parameter == kConsoleKeyCharacter)
            return;
        // Typed text edits the open console and nothing else; otherwise its
        // letters may spell a cheat word.
        NfConsole* console = m_main->GetConsole();
        if (console->IsActive()) {
            console->Input("%c", int(parameter & 0xFF));
            return;
        }
        if (VoCheat* cheat = m_main->GetCheat())
            cheat->Input(int(parameter & 0xFF));
        InputEvent e;
        e.kind = INPUT_CHAR;
        e.code = int32_t(parameter);
        m_main->Input(&e);
        return;
    }
    case GAMEMESSAGE::CdNotify:
        m_main->CdNotify();
        return;
    case GAMEMESSAGE::Close:
        // Closing the window is not a way out: the main menu's Quit and the
        // console's "quit" are, so a stray close loses no flight, sticker
        // or level in the middle of its work.
        return;
    }
}

bool GameApplication::PumpMessages()
{
    pl::Window* window = m_setup.window;
    if (window) {
        window->PumpEvents();
        if (window->IsActive() != m_active)
            WindowMessage(window->IsActive() ? GAMEMESSAGE::Activate : GAMEMESSAGE::Deactivate, 0);
        if (window->IsQuit()) {
            window->ClearQuit();
            WindowMessage(GAMEMESSAGE::Close, 0);
        }
    }
    // A signal asks nobody: whoever sent it wants the program ended.
    if (pl::QuitSignalled())
        m_quitPosted = true;
    if (pl::CdAudio::TakeNotice())
        WindowMessage(GAMEMESSAGE::CdNotify, 1);
    if (m_setup.input) {
        uint32_t c = 0;
        uint8_t key = 0;
        // The console key shows and hides the console and types nothing,
        // whatever the keyboard's layout makes it type: its press is handled
        // later in the frame than its text, so an open console would
        // otherwise take the character just before it closes.
        while (m_setup.input->NextCharacter(&c, &key))
            if (key != pl::key::Grave)
                WindowMessage(GAMEMESSAGE::Character, c);
    }
    return !m_quitPosted;
}

void GameApplication::Update()
{
    HandleInput();
    AdvanceTime();
    m_counter->NextFrame();
}

void GameApplication::Render()
{
    // While a movie of the intro plays it has the display to itself.
    if (!m_screenOpen || m_intro)
        return;
    m_main->GetTimer()->Reset();
    NfEvent render(TARGET_ROOT, EVENT_RENDER);
    Deliver(&render, DELIVERY::SaveThenProcess);
    // A loading screen drawn while the front end is made is not the front
    // end: the intro's grace counts from the front end's first frame.
    if (m_invokeDepth == 0 && m_frontEndOpened)
        m_introGrace.Drawn(Now());
}

void GameApplication::InvokeUpdate()
{
    // A loading screen inside a loading screen goes no deeper than this.
    if (m_invokeDepth >= 4)
        return;
    ++m_invokeDepth;
    const bool quit = !PumpMessages();
    Render();
    if (quit)
        m_quitPosted = true;
    --m_invokeDepth;
}

GameScreen* GameApplication::GetScreen(GAMESCREEN screen) const
{
    switch (screen) {
    case GAMESCREEN::MainMenu: return m_mainMenu.get();
    case GAMESCREEN::HouseEditor: return m_houseEditor.get();
    case GAMESCREEN::PaintRoom: return m_paintRoom.get();
    case GAMESCREEN::MissionSelection: return m_missionSelection.get();
    case GAMESCREEN::Credits: return m_credits.get();
    }
    return nullptr;
}

bool GameApplication::InNetworkGame() const
{
    NfServer* server = m_main->GetServer();
    if (server && server->IsConnected() &&
        (!server->IsLocal() || server->GetServerPort(NfServer::kUdpServer) > 0 ||
         server->GetServerPort(NfServer::kIpxServer) > 0))
        return true;
    NfMission* mission = m_main->GetCurrentMission();
    return mission && mission->IsMultiplayerGame();
}

bool GameApplication::IsPanelShown() const { return m_mainMenu && m_mainMenu->IsShown(); }

void GameApplication::SetPanelShown(bool shown)
{
    if (!m_mainMenu && shown && m_frontEndOpened)
        CreateMainMenu();
    else if (m_mainMenu)
        m_mainMenu->Show(shown);
}

void GameApplication::CreateMainMenu()
{
    m_mainMenu = m_screens->CreateScreen(GAMESCREEN::MainMenu, m_main.get());
    if (m_mainMenu)
        m_main->GetRenderHeap()->Link(m_mainMenu.get(), RENDER_LAYER_1);
}

void GameApplication::StepScreens(int64_t now)
{
    const int64_t frequency = m_clock.GetFrequency();
    if (m_intro && m_intro->IsFinished())
        IntroEnded();
    if (m_mainMenu && m_mainMenu->IsShown()) {
        if (m_menuStep < 0)
            m_menuStep = now;
        m_mainMenu->Step(float(now - m_menuStep) / float(frequency));
        m_menuStep = now;
    }
    if (m_missionSelection) {
        if (m_missionSelection->IsShown()) {
            if (m_selectionStep < 0)
                m_selectionStep = now;
            m_missionSelection->Step(float(now - m_selectionStep));
            m_selectionStep = now;
        } else {
            m_missionSelection.reset();
            const char* airforce = m_main->GetConsole()->GetStringVariable("playerairforce");
            if (airforce && std::strcmp(airforce, "none") != 0) {
                ProgressInit(m_main.get(), nullptr);
                ProgressUpdate(1, "");
                Execute("server");
                Execute("mode Solo");
                SoloPilot::Place(*m_main);
            } else {
                SetPanelShown(true);
            }
        }
    }
    // The credits run until Escape or Space; the editor and the paint room
    // hide themselves when left. The main menu comes back after each.
    if (m_credits) {
        if (m_credits->IsShown()) {
            if (m_creditsStep < 0)
                m_creditsStep = now;
            m_credits->Step(float(now - m_creditsStep) / float(frequency));
            m_creditsStep = now;
        } else {
            m_credits.reset();
            SetPanelShown(true);
        }
    }
    const bool editor = m_houseEditor && m_houseEditor->IsShown();
    if (editor) {
        if (m_houseEditorStep < 0)
            m_houseEditorStep = now;
        m_houseEditor->Step(float(now - m_houseEditorStep) / float(frequency));
        m_houseEditorStep = now;
    } else {
        m_houseEditorStep = -1;
    }
    if (m_editorWasShown && !editor)
        SetPanelShown(true);
    m_editorWasShown = editor;
    const bool paintRoom = m_paintRoom && m_paintRoom->IsShown();
    if (paintRoom) {
        if (m_paintRoomStep < 0)
            m_paintRoomStep = now;
        m_paintRoom->Step(float(now - m_paintRoomStep) / float(frequency));
        m_paintRoomStep = now;
    } else {
        m_paintRoomStep = -1;
    }
    if (m_paintRoomWasShown && !paintRoom)
        SetPanelShown(true);
    m_paintRoomWasShown = paintRoom;
}

void GameApplication::ReadUser()
{
    m_userRead = true;
    m_bindingsKept = true;
    if (!m_main->LoadUser()) {
        DefaultBindings();
    } else if (!HasAnyBinding()) {
        // A file of settings alone (an older run saved it without its
        // bindings) would leave no key to fly, fire or leave with.
        m_main->Write("\"user.ini\" holds no bindings: the default bindings are installed.\n");
        const bool view = m_mouseView, invert = m_mouseInvert;
        DefaultBindings();
        m_mouseView = view;
        m_mouseInvert = invert;
    }
}

void GameApplication::OpenFrontEnd()
{
    if (!m_userRead)
        ReadUser();
    m_frontEndOpened = true;
    // A game started from the command line goes on: the menu (which ends
    // any game as it shows) comes when the game is left.
    if (!m_mainMenu && !m_ingame)
        CreateMainMenu();
    SuppressProgress(false);
}

void GameApplication::IntroEnded()
{
    m_intro.reset();
    m_introGrace.Await();
    OpenFrontEnd();
}

void GameApplication::SkipIntro()
{
    if (!m_intro)
        return;
    m_intro.reset();
    OpenFrontEnd();
}

void GameApplication::LeaveIntroForFailure() { m_intro.reset(); }

bool GameApplication::IsMessageShown() const
{
    for (VoWindow* w = m_main->GetFirstTopWindow(); w; w = w->GetSibblingWin())
        if (w->IsAlive() && dynamic_cast<GuiMessage*>(w))
            return true;
    return false;
}

void GameApplication::TakeScreenshot()
{
    if (m_screenshot < 0) {
        pl::MakeDirs(pl::ResolvePath("ScreenShots").c_str());
        char name[64];
        for (m_screenshot = 0;; ++m_screenshot) {
            std::snprintf(name, sizeof name, "ScreenShots\\Img%05d.tga", m_screenshot);
            if (!pl::IsFile(name))
                break;
        }
    }
    GtScreen* screen = m_main->GetScreen();
    if (!screen)
        return;
    char name[64];
    std::snprintf(name, sizeof name, "ScreenShots\\Img%05d.tga", m_screenshot);
    ++m_screenshot;
    GtTga shot;
    if (screen->Capture(&shot) && shot.Convert(GT_FMT_RGB888, true) && shot.Save(pl::ResolvePath(name).c_str()))
        m_main->Write("Wrote %s.\n", name);
}

bool GameApplication::ConsoleVariable(unsigned id, void* value, bool restricted)
{
    if (id != GAMEVAR_INGAME)
        return true;
    const bool fromUser = FromUser("set", restricted) || FromUser("sets", false);
    if (fromUser || !value)
        return true;
    const bool ingame = *static_cast<const int*>(value) != 0;
    if (ingame == m_ingame)
        return false;
    m_ingame = ingame;
    if (ingame) {
        m_main->Write("\2Ingame::Enable\a\n");
        m_main->HideMouseCursor();
        SetPanelShown(false);
    } else {
        m_main->Write("\2Ingame::Disable\a\n");
        m_main->ShowMouseCursor();
        m_main->CloseAllWindows();
        SetPanelShown(true);
    }
    return true;
}

void GameApplication::ChangeEffect(int effect, float a, float b, float c)
{
    if (pl::Haptic* h = m_setup.haptic ? m_setup.haptic() : nullptr)
        h->Change(effect, a, b, c);
}

void GameApplication::ChangeEffect(int effect, float value)
{
    if (pl::Haptic* h = m_setup.haptic ? m_setup.haptic() : nullptr)
        h->Change(effect, value);
}

bool GameApplication::PlayEffect(int effect)
{
    pl::Haptic* h = m_setup.haptic ? m_setup.haptic() : nullptr;
    return h && h->Play(effect);
}

bool GameApplication::StopEffect(int effect)
{
    pl::Haptic* h = m_setup.haptic ? m_setup.haptic() : nullptr;
    return h && h->Stop(effect);
}
