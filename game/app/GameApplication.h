#pragma once
#include "app/GameApplicationBase.h"
#include "app/GameClock.h"
#include "app/GameCommandIds.h"
#include "app/GameScreenFactory.h"
#include "app/input/IntroSkipGrace.h"
#include "app/input/JoystickAxes.h"
#include "app/input/PairedMovement.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/NfBindings.h"
#include "voengine/core/root/VoRoot.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct Binding;
class BindingTable;
class GameScreen;
class InputManagerBase;
template <class Owner> class NfCommandTable;
class IntroVideoSequence;
class NfEvent;
class GameMain;
class NfMain;
class PerformanceCounter;
struct InputEvent;

namespace pl {
class Haptic;
class InputBuffer;
class Window;
}

// The game program's application object: owns the framework root, the
// input devices and the front-end screens, registers the game's console
// commands and the variable "ingame", and runs the frame of the main loop:
// messages, input through the bindings, the clock, the screens, the render
// event. The key, mouse and joystick bindings are its own tables (lent to
// the framework root for the options' windows) and are saved to
// "user.ini".
class GameApplication : public GameApplicationBase,
                        public NfRenderObject,
                        public NfConsoleCallback,
                        public VoForceFeedback {
public:
    // Where the program's input, time, screens and force feedback come from.
    struct Setup {
        pl::Window* window = nullptr;
        // The devices' data; null: no devices (typed characters only).
        pl::InputBuffer* input = nullptr;
        // Reads the joystick into the buffer's state.
        std::function<bool()> pollJoystick;
        // The joystick's force feedback, null when it has none.
        std::function<pl::Haptic*()> haptic;
        // Null: the platform's counter.
        PerformanceCounter* counter = nullptr;
        // Null: no screens yet.
        GameScreenFactory* screens = nullptr;
        // Null: a plain framework root is made.
        std::function<std::unique_ptr<GameMain>()> makeMain;
    };

    // How an event of the game reaches the framework.
    enum class DELIVERY { ProcessOnly, SaveThenProcess, ProcessThenSave };

    explicit GameApplication(const Setup& setup);
    ~GameApplication() override;
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    bool Init() override;
    void Close() override;
    void WindowMessage(GAMEMESSAGE message, uint32_t parameter) override;
    bool PumpMessages() override;
    void Update() override;
    void Render() override;

    // The screen step, given the counter's value.
    void StepScreens(int64_t now);
    // What follows the intro: the main menu (and "user.ini" when Init has
    // not read it).
    void OpenFrontEnd();
    // The intro has ended (played out or skipped): the front end opens, and
    // the skip keys stay the intro's until its first frame is drawn and for
    // the grace after it.
    void IntroEnded();
    // A game the command line started goes straight on: the intro ends
    // unseen and the main menu (with its login) comes only once the game
    // is left.
    void SkipIntro();
    // A game the command line asked for could not be had: the intro ends
    // unseen and the front end stays closed, so that the window shows only
    // the message that says why.
    void LeaveIntroForFailure();
    // Whether a message box is still open: the player has not closed it.
    bool IsMessageShown() const;
    // "user.ini" as console lines, or the default bindings without one.
    void ReadUser();
    bool HasAnyBinding() const;
    void TakeScreenshot();
    // One pass of messages and a drawn frame outside the loop.
    void InvokeUpdate();
    // The debug overlay, on render layer 2.
    void Render(GtScreen* screen) override;
    // The overlay's particle line: the particles and clusters alive and
    // what their records take (kClusterBytes and kParticleBytes each).
    static std::string ParticleLine();
    static constexpr unsigned kClusterBytes = 52;
    static constexpr unsigned kParticleBytes = 120;

    bool ConsoleVariable(unsigned id, void* value, bool restricted) override;
    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;
    // The game's console commands: word, id, flags and handler, in the
    // order they are registered.
    static const NfCommandTable<GameApplication>& Commands();

    // Force feedback through the joystick's haptics, when it has them.
    void ChangeEffect(int effect, float a, float b, float c) override;
    void ChangeEffect(int effect, float value) override;
    bool PlayEffect(int effect) override;
    bool StopEffect(int effect) override;

    // Bindings (key names: the key-name table's English names, "mbutton0"
    // to "mbutton8", "jbutton0" to "jbutton31"). Bind prints "No such key"
    // for other names and refuses texts that "user.ini" could not keep.
    virtual bool Bind(const char* key, const char* text);
    virtual const char* GetBinding(const char* key);
    void ListBindings();
    void ShowBinding(const char* key);
    void ResetBindings();
    void DefaultBindings();
    void SaveBindings();
    // Runs a binding's text for a press or a release.
    void RunBinding(const char* text, bool press);
    // Every pending input event, through the splash, intro and credits, the
    // GUI, the front-end screens and the bindings.
    void HandleInput();
    // One input event along that route.
    void RouteInput(InputEvent* event);
    // The pointer to a place in the window's pixels, scaled to the screen;
    // false without a window or screen.
    bool PlacePointer(int32_t x, int32_t y);
    // A key press taken by the splash, the intro or the credits (its
    // release is dropped); true for the release of such a press, which it
    // forgets (as it does on a new press of the key).
    void TakeKey(const InputEvent* event);
    bool ReleaseOfTakenKey(const InputEvent* event);
    // In a window the cursor is put where the system's pointer stands, so
    // that a click lands where the player points; full screen (or with no
    // pointer) the mouse's steps move it.
    void FollowPointer();
    // The clock step of the frame.
    void AdvanceTime();

    GameMain* GetMain() const { return m_main.get(); }
    const GameClock& GetClock() const { return m_clock; }
    bool IsOpened() const { return m_opened; }
    bool IsActive() const { return m_active; }
    // This program hosts a network game or plays in one: the focus does not
    // stop it.
    bool InNetworkGame() const;
    bool IsScreenOpen() const { return m_screenOpen; }
    bool IsInGame() const { return m_ingame; }
    bool IsMouseView() const { return m_mouseView; }
    bool IsMouseInvert() const { return m_mouseInvert; }
    bool IsSplashShown() const { return m_splashShown; }
    bool IsQuitSplash() const { return m_quitSplash; }
    bool IsQuitPosted() const { return m_quitPosted; }
    int GetScreenshotNumber() const { return m_screenshot; }
    GameScreen* GetScreen(GAMESCREEN screen) const;
    IntroVideoSequence* GetIntro() const { return m_intro.get(); }
    const PairedMovement& GetHeldKeys() const { return m_held; }

protected:
    // Every flight, time and input event of the game passes here.
    virtual void Deliver(NfEvent* event, DELIVERY delivery);

private:
    // Runs a line of the program's own (never as from the user).
    void Execute(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Whether the line being handled came from the user: typed, read from
    // a file, or run by a binding.
    bool FromUser(const char* command, bool restricted);
    void SendInteger(NFEVENT code, int32_t value, DELIVERY delivery);
    // The commands' handlers. The last argument tells whether the line
    // came from the user (see FromUser).
    void RunQuit(int argc, char** argv, bool fromUser);
    void RunRestart(int argc, char** argv, bool fromUser);
    void RunShowDebug(int argc, char** argv, bool fromUser);
    void RunShowRate(int argc, char** argv, bool fromUser);
    void RunShowTimer(int argc, char** argv, bool fromUser);
    void RunMenu(int argc, char** argv, bool fromUser);
    void RunStatus(int argc, char** argv, bool fromUser);
    void RunMsgwin(int argc, char** argv, bool fromUser);
    void RunScreenshot(int argc, char** argv, bool fromUser);
    void RunBind(int argc, char** argv, bool fromUser);
    void RunUnbind(int argc, char** argv, bool fromUser);
    void RunControlsReset(int argc, char** argv, bool fromUser);
    void RunControlsDefault(int argc, char** argv, bool fromUser);
    void RunControlsSave(int argc, char** argv, bool fromUser);
    void RunKeyboardReset(int argc, char** argv, bool fromUser);
    void RunMouseView(int argc, char** argv, bool fromUser);
    void RunMouseInvert(int argc, char** argv, bool fromUser);
    // One of the paired movements (see PairedMovement).
    template <GAMECOMMAND Command> void RunPaired(int argc, char** argv, bool fromUser);
    void RunYawBank(int argc, char** argv, bool fromUser);
    void RunUse(int argc, char** argv, bool fromUser);
    void RunPrimaryAttack(int argc, char** argv, bool fromUser);
    void RunSecondaryAttack(int argc, char** argv, bool fromUser);
    void RunUnused(int argc, char** argv, bool fromUser);
    void RunEditHouse(int argc, char** argv, bool fromUser);
    void RunPaintRoom(int argc, char** argv, bool fromUser);
    void RunBriefing(int argc, char** argv, bool fromUser);
    void RunCredits(int argc, char** argv, bool fromUser);
    void RunTimeReset(int argc, char** argv, bool fromUser);
    void RunTimeScale(int argc, char** argv, bool fromUser);
    void RunFpsFixed(int argc, char** argv, bool fromUser);
    void RunFpsDynamic(int argc, char** argv, bool fromUser);
    void RunInvokeUpdate(int argc, char** argv, bool fromUser);
    void RunCloseScreen(int argc, char** argv, bool fromUser);
    void RunOpenScreen(int argc, char** argv, bool fromUser);
    // A flag command's single true/false argument; anything else changes
    // nothing.
    void SetFlag(int argc, char** argv, bool* flag);
    void Attack(NFEVENT code, int argc, char** argv);
    // Opens a front-end screen into its slot, unless it is open already.
    void ShowScreen(std::unique_ptr<GameScreen>& slot, GAMESCREEN kind);
    void OpenWindow(GAMEWINDOW window);
    void CloseScreens();
    void SetPanelShown(bool shown);
    void CreateMainMenu();
    bool IsPanelShown() const;
    // The front-end screen that takes input now; null when none.
    GameScreen* InputScreen(bool joystick) const;
    // The binding table entry of a key name; false for names of no key.
    bool FindEntry(const char* key, NFBINDINGS* table, int* index) const;
    // The game command a word names (as the console finds it: without
    // regard to case); 0 for none.
    static unsigned CommandOf(const char* word);
    // Runs the binding of a table entry, when it has one.
    void RunBound(NFBINDINGS table, int index, bool press);
    void RunSteps(const Binding& binding, bool press);
    void OpenScreen();
    void CloseScreen();
    void ListTable(NFBINDINGS table, const char* format);
    int64_t Now();

    Setup m_setup;
    std::unique_ptr<PerformanceCounter> m_ownCounter;
    PerformanceCounter* m_counter = nullptr;
    EmptyScreenFactory m_noScreens;
    GameScreenFactory* m_screens = nullptr;
    std::unique_ptr<InputManagerBase> m_input;
    // Made before the root and gone after it, which borrows them.
    std::unique_ptr<BindingTable> m_bindings;
    std::unique_ptr<GameMain> m_main;
    bool m_opened = false;
    bool m_active = true;
    bool m_screenOpen = true;
    bool m_ingame = false;
    bool m_showDebug = false;
    bool m_showRate = false;
    bool m_showTimer = false;
    GameClock m_clock;
    float m_savedScale = 1.0f;
    // The focus loss set the time scale to 0 (and the saved scale is the
    // one to go back to).
    bool m_frozenByFocus = false;
    int m_screenshot = -1;
    bool m_splashShown = false;
    bool m_quitSplash = false;
    int64_t m_splashStart = 0;
    bool m_quitPosted = false;

    // The keys whose press the splash, the intro or the credits took: their
    // release is theirs too, not the screen's or the dialog's that comes
    // up after them (the Escape that skips the intro must not leave the
    // new-pilot dialog it opens on).
    std::bitset<256> m_keysTaken;
    // The skip keys pressed just after the intro ended by itself are the
    // intro's, not the new-pilot dialog's that came up.
    IntroSkipGrace m_introGrace;

    std::unique_ptr<GameScreen> m_mainMenu;
    std::unique_ptr<IntroVideoSequence> m_intro;
    std::unique_ptr<GameScreen> m_houseEditor;
    std::unique_ptr<GameScreen> m_paintRoom;
    std::unique_ptr<GameScreen> m_missionSelection;
    std::unique_ptr<GameScreen> m_credits;
    // The editor and the paint room were shown at the last step: once they
    // hide themselves the main menu comes back.
    bool m_editorWasShown = false;
    // The intro has ended: the main menu is made when it is first shown.
    bool m_frontEndOpened = false;
    bool m_paintRoomWasShown = false;
    // The previous steps of the main menu, the paint room, the house
    // editor, the mission selection and the credits; -1 before the first.
    int64_t m_menuStep = -1;
    int64_t m_paintRoomStep = -1;
    int64_t m_houseEditorStep = -1;
    int64_t m_selectionStep = -1;
    int64_t m_creditsStep = -1;

    // The tables hold the player's bindings: read from "user.ini", the
    // defaults, or changed since. Until then there is nothing to save, and
    // saving would wipe the file's bindings (a run ended during the intro).
    bool m_bindingsKept = false;
    // "user.ini" was read since Init: the settings the command line's lines
    // or the screens set afterwards are not overwritten by it again.
    bool m_userRead = false;
    bool m_mouseView = false;
    bool m_mouseInvert = false;
    PairedMovement m_held;
    JoystickAxes m_axes;
    // The command word of the line a binding runs, until the handler of
    // that command has looked at it.
    std::string m_bindingWord;
    int m_invokeDepth = 0;

    // The debug overlay: the frame times of the last 480 frames (a ring),
    // the counter at the last frame and at the last sample of the
    // transports' rates, and those rates (four figures of four transports).
    static constexpr int kRingFrames = 480;
    int m_frameTimes[kRingFrames] = {};
    int m_ringPosition = 0;
    int64_t m_overlayFrame = 0;
    int64_t m_overlaySample = 0;
    int m_rates[16] = {};
    uint32_t m_rateCounters[16] = {};
};
