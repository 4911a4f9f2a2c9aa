#pragma once
#include "ek/scene/math/EkCoord2d.h"
#include "platform/audio/AudioMixer.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/console/NfCoreHost.h"
#include "voengine/core/event/NfEventRecord.h"
#include "voengine/core/root/NfDesk.h"
#include "voengine/core/types/NfLayers.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/session/NfSessionHost.h"
#include "voengine/core/time/NfTimeHeap.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/console/VoCheatCallback.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GtDevice;
class GtDeviceState;
class GtFont;
class GtScreen;
class GtTextureBank;
class GtTextureGroup;
class GtTextureReference;
class KpPackage;
class NfActor;
class NfBindings;
class NfConsole;
class NfDatabase;
class NfEngine;
class NfEvent;
class NfMission;
class NfMissionInfo;
class NfRenderHeap;
class NfSample;
class NfSampleBank;
class NfServer;
class NfSoundDevice;
class VoCheat;
class VoForceFeedback;
class VoTimer;
class VoTimerThread;
class VoWindow;
template <class Owner> class NfCommandTable;
enum NFEVENT : uint32_t;
struct InputEvent;

namespace pl {
class CdAudio;
class CdMixerOutput;
class Window;
} // namespace pl

// The root of the framework: exactly one exists, reached through Get. It
// owns the package chain, the console, the cheat-word matcher, the language
// table, the profiling timer, the render list, the texture bank, the
// real-time scheduler, the pilot's chunk file and the event record file,
// and (once the framework is opened on a window) the render device and its
// screen, the world container, the type database, the game server object,
// the current mission, the GUI windows, the mouse cursor and the CD player.
//
// Life cycle: construct, Open, LoadUser, the frame (Input, SetTime,
// SetRealTime, the render event), Close, destroy; Open and Close may be
// repeated.
class NfMain : public NfCoreHost, public NfSessionHost, public VoCheatCallback, public NfConsoleCallback {
public:
    // Cheat words of the framework: "mosaic" toggles the console, "bramble"
    // quits.
    static constexpr unsigned kCheatConsole = 0;
    static constexpr unsigned kCheatQuit = 1;
    // A real-time step this long or longer is not simulated.
    static constexpr int64_t kMaxRealTimeStep = 5000;
    // Key repeat: the first repeat after this long, then one every period.
    static constexpr int64_t kRepeatDelay = 400;
    static constexpr int64_t kRepeatPeriod = 70;
    // Lines waiting for the end of the frame (ExecuteAfterFrame).
    static constexpr size_t kMaxLinesAfterFrame = 64;
    // The longest driver name: its module file name must fit 255
    // characters with the module suffix.
    static constexpr size_t kMaxDriverName = 251;
    // The render driver in use is the one that draws nothing
    // (GT_NULL_DRIVER, a host nobody watches).
    bool IsNullDevice() const;
    // The shortest pass of a main loop on the null device: nobody sees
    // its frames, so a host that only serves others leaves the rest of
    // each pass to the machine.
    static constexpr int kNullDevicePassMs = 10;

    // Reads the package list "Packlist.ini", makes the cheat-word matcher,
    // the console with the framework's commands and variables, the render
    // list, the profiling timer and the texture bank. The layers come from
    // whoever assembles the engine (VoAssembly::MakeLayers) and live as long
    // as the root.
    explicit NfMain(std::unique_ptr<NfLayers> layers);
    // Saves the console's saved variables to "user.ini", writes the pilot's
    // chunk file back, closes and frees everything.
    ~NfMain() override;
    NfMain(const NfMain&) = delete;
    NfMain& operator=(const NfMain&) = delete;

    // The one framework root; null before it is made and after it is gone.
    // The one host of the core is always the root.
    static NfMain* Get() { return static_cast<NfMain*>(NfCoreHost::Current()); }

    // Opens the framework on the window: the driver setup on "system.ini"
    // (its dialog until the chosen driver opens), the debug font and the
    // console on it, the sound device, the type database, the world
    // container, the game server object, the type plug-ins and mode
    // modules, the detail defaults, CD audio, the mouse cursor and the
    // framework's samples. False when the setup cannot run or the user
    // cancels it.
    bool Open(pl::Window* window);
    // The reverse of Open; nothing unless opened.
    void Close();
    bool IsOpen() const { return m_opened; }

    // Rebuilds the package chain from a list file: one package per line,
    // blanks removed, ";" comments, "@name" naming a console variable whose
    // value is the package (".kp" added when missing); the last listed is
    // searched first. Without a list, every "*.kp" of the data root.
    void LoadPackages(const char* listFile);
    KpPackage* GetPackageList() const override { return m_packages; }

    // Switches the render driver (the driver module's name without its
    // suffix, as the console variable "device" holds it); the texture bank
    // moves to the new device. False when no driver could be opened.
    bool ChangeDevice(const char* name);
    // Switches the screen mode (depth 0: any); a mode the device does not
    // know changes nothing and is no failure.
    bool ChangeScreenSize(int width, int height, int depth);
    // Executes "user.ini" (the data root's, else the program folder's).
    bool LoadUser();
    // Nothing to do: kept for the game program's start-up sequence.
    void LoadSystem() {}

    // Prints to the console; a text that does not fit 1023 characters
    // prints "NfMain::Write - Error, too long string." instead.
    void Write(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // Draws a line of text on the window's text output, 12 pixels below the
    // previous one, while one is attached (none is by default); the text is
    // cut at 1023 characters. The output function stands in for the
    // window's device context.
    using TextOutput = void (*)(int x, int y, const char* text, void* user);
    void SetTextOutput(TextOutput output, void* user);
    void WriteGDI(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Where the sound device's mixer sends its output from the next Open
    // on. Unset: the sound card, or nothing (at the pace of a sound card)
    // when the window is headless or there is none.
    void SetSoundOutput(const pl::AudioOutput& output);
    // The framework's samples ("Sound\Ingame"), with "hidden", which the
    // cheat words play; null while the framework is not open.
    NfSampleBank* GetSampleBank() const { return m_sampleBank.get(); }
    NfSample* GetHiddenSample() const { return m_hidden; }
    // The console listings of the samples of every bank and of the voices
    // playing.
    void ListSamples();
    void ListSounds();

    // CD audio: numbered track files in the data root's "Music" folder,
    // played through the sound device's mixer.
    bool CdInit();
    void CdExit();
    void CdPlay(int track);
    void CdStop();
    // A track ended: plays it again from its start.
    void CdNotify();
    int GetCdTrack() const { return m_cdTrack; }
    bool IsCdOpen() const { return m_cd != nullptr; }

    bool CheatCode(unsigned id) override;

    // Force feedback: relayed to the game program's receiver, if any.
    virtual void FfChangeEffect(int effect, float a, float b, float c);
    virtual void FfChangeEffect(int effect, float value);
    virtual bool FfPlayEffect(int effect);
    virtual bool FfStopEffect(int effect);
    void FfSetCallback(VoForceFeedback* receiver) { m_forceFeedback = receiver; }

    // The frame: game time (polls the network, refreshes the world,
    // flushes the network), real time (the mission's real-time event, this
    // object's real-time scheduler, key repeat). Drawing is the render
    // event addressed to TARGET_ROOT.
    void SetTime(int64_t ms);
    void SetRealTime(int64_t ms);
    // A console line that would end or replace the game from inside the
    // frame (a mission's script asking for "shutdown"): it runs when the
    // outermost SetTime has finished, in the order asked.
    void ExecuteAfterFrame(const std::string& line);

    // Input for the GUI: modifier and button state, key repeat, the cursor,
    // activation by hit test, delivery to the active window.
    void Input(InputEvent* event);
    bool IsShiftDown() const { return m_shift; }
    bool IsControlDown() const { return m_control; }
    bool IsAltDown() const { return m_alt; }
    bool IsLeftButtonDown() const { return m_leftButton; }
    bool IsRightButtonDown() const { return m_rightButton; }

    // The windows, kept by the toolkit's desk.
    unsigned ReqNewWinHandle() { return m_desk->NewHandle(); }
    VoWindow* GetWindow(unsigned handle) const { return m_desk->Find(handle); }
    VoWindow* GetActiveWindow() const { return m_desk->GetActive(); }
    VoWindow* GetFirstWindow() const { return m_desk->GetFirst(); }
    VoWindow* GetFirstTopWindow() const { return m_desk->GetFirstTop(); }
    bool CloseWindow(unsigned handle) { return m_desk->Close(handle); }
    bool CloseAllWindows() { return m_desk->CloseAll(); }
    void ForceActiveWindow(VoWindow* window, bool centre) { m_desk->ForceActive(window, centre, m_screen); }
    void RenderWindows(GtScreen* screen) { m_desk->Render(screen); }
    NfDesk* GetDesk() const { return m_desk; }
    // The layers built on the core, as the core reaches them.
    NfLayers& GetLayers() const override { return *m_layers; }

    // The mouse cursor "mousepek", drawn while visible.
    EkCoord2d GetMousePos() const { return EkCoord2d(m_cursorX, m_cursorY); }
    void SetMousePos(float x, float y);
    // In a window the cursor stands where the system's pointer stands
    // (SetMousePos from the pointer's place); the mouse's steps still reach
    // the screens but no longer move it. Off, the steps move it.
    void SetCursorFollowsPointer(bool on) { m_cursorFollowsPointer = on; }
    bool CursorFollowsPointer() const { return m_cursorFollowsPointer; }
    void ShowMouseCursor() { m_cursorVisible = true; }
    void HideMouseCursor() { m_cursorVisible = false; }
    bool IsMouseCursorVisible() const { return m_cursorVisible; }

    // The game's bindings, borrowed while the game registers them (null:
    // none); the root only passes them on to the windows that edit them.
    void SetBindings(NfBindings* bindings) { m_bindings = bindings; }
    NfBindings* GetBindings() const { return m_bindings; }

    // The pending map request the game program polls: true once per
    // request, with the map's name.
    bool TakeMapRequest(char* name, unsigned size);

    NfConsole* GetConsole() const override { return m_console.get(); }
    VoCheat* GetCheat() const { return m_cheat.get(); }
    NfRenderHeap* GetRenderHeap() const { return m_renderHeap.get(); }
    VoTimer* GetTimer() const { return m_timer.get(); }
    NfTimeHeap* GetRealTimeHeap() { return &m_realTime; }
    NfZone& GetZone() override { return m_zone; }
    VoChunkContainer* GetPilotChunks() override { return &m_pilot; }
    NfEventRecord& GetEventRecord() { return m_record; }
    NfDatabase* GetDatabase() const override { return m_database; }
    NfServer* GetServer() const { return m_server; }
    NfTypeSession* GetSession() const override;
    NfEngine* GetEngine() const { return m_engine; }
    NfInstanceLists* GetInstanceLists() const override;
    NfMain* GetRoot() override { return this; }
    // The loading screen of the type database's searches.
    void BeginLoadingScreen() override;
    void UpdateLoadingScreen(int percent, const char* text) override;
    void EndLoadingScreen() override;
    // The game server's views of the world and its download screen.
    void SetFirstPersonUID(unsigned uid) override;
    void ReapplyCameraMode() override;
    bool BeginDownloadScreen() override;
    bool IsDownloadScreenShown() const override;
    void UpdateDownloadScreen(int percent, const char* text) override;
    void EndDownloadScreen() override;
    // The running mission as the core and the objects see it; null while
    // none runs.
    NfMissionHost* GetMissionHost() const override { return m_mission; }
    // The whole running mission, for the mission layer and above.
    NfMission* GetCurrentMission() const { return m_mission ? m_mission->IsMission() : nullptr; }
    GtTextureBank* GetTextureBank() const { return m_textureBank.get(); }
    // Null until a driver is opened.
    GtDevice* GetDevice() const { return m_device; }
    // Null while the framework is not open; closed (silent) while the
    // variable "sound" is "off" or no output could be opened.
    NfSoundDevice* GetSoundDevice() const { return m_soundDevice; }
    // Null until a screen mode is set.
    GtScreen* GetScreen() const override { return m_screen; }
    int GetScreenMode() const { return m_screenMode; }
    // Null until the framework is opened.
    GtFont* GetDebugFont() const override { return m_debugFont; }
    pl::Window* GetWindowHandle() const override { return m_window; }

    // Ends the mission and the game this peer takes part in.
    void StopMission();
    void StopServer() override;
    void LoseJoinedGame() override;

    // Network games (single play is a hosted game too): hosting or joining
    // also asks the host for the local player and waits for the answer.
    void StartServer();
    void JoinServer(const char* address);
    void CreatePlayer();
    // Whether the last player request was granted.
    bool IsPlayerGranted() const { return m_playerGranted; }
    // Missions of mode modules by mode name; a client asks the host which
    // one runs and starts the same.
    void StartMission(const char* mode);
    void ChangeMission(const char* mode);
    // Asks the host for the state of the running game.
    void GetSnapshot();
    // Writes the state of the game as events into an event record file;
    // false when the file cannot be made.
    bool Save(const char* path);
    // Hands the record to the game program's "log_play"; true.
    bool Load(const char* path);

    // The detail settings of the console variables; other subsystems read
    // them.
    struct Detail {
        bool lightMaps = false;
        bool lightStars = false;
        bool actorShadows = false;
        int volumetricLight = 0;
        int effects = 0;
        float effectsFactor = 0.0f;
        int objects = 0;
        int viewDistance = 0;
        int viewPortals = 0;
    };
    const Detail& GetDetail() const { return m_detail; }
    bool IsPaused() const { return m_paused; }

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;
    bool ConsoleVariable(unsigned id, void* value, bool restricted) override;

protected:
    friend class NfEventRouter;

    // Events addressed to TARGET_ROOT: the real-time scheduler's clock,
    // input (passed to the mission and the local player) and the frame.
    virtual void ProcessEvent(NfEvent* event);

    // Owned; made when the framework opens and deleted when it closes.
    NfDatabase* m_database = nullptr;
    NfServer* m_server = nullptr;
    NfEngine* m_engine = nullptr;
    NfMissionHost* m_mission = nullptr;
    NfSoundDevice* m_soundDevice = nullptr;
    GtScreen* m_screen = nullptr;
    GtFont* m_debugFont = nullptr;

private:
    // A failed host or join told the player in a message box.
    void ShowNetworkFailure();

    void DestroyPackages();
    void RegisterCommands();
    // The sound device of the variable "sound" with its text, packages and
    // output, and the CD player's output on its mixer; the reverse.
    void OpenSound(pl::Window* window);
    void LoadSamples();
    void CloseSound();
    void PlayHidden();
    // The game's variables and commands, and what they do.
    void RegisterGameVariables();
    void RegisterDetailVariables();
    // The detail settings: one row each with its range and what applies it.
    struct DetailSetting;
    static const DetailSetting* FindDetailSetting(unsigned id);
    void ApplyLightMaps(int value);
    void ApplyLightStars(int value);
    void ApplyActorShadows(int value);
    void ApplyVolumetricLight(int value);
    void ApplyEffects(int value);
    void ApplyObjects(int value);
    void ApplyViewDistance(int value);
    void ApplyViewPortals(int value);
    void ApplyScreenGamma(int value);
    void ApplyScreenSync(int value);
    // The console commands, one handler each, in registration order.
    static const NfCommandTable<NfMain>& Commands();
    void RunLoadLanguage(int argc, char** argv, bool restricted);
    void RunServer(int argc, char** argv, bool restricted);
    void RunMode(int argc, char** argv, bool restricted);
    void RunJoin(int argc, char** argv, bool restricted);
    void RunShutdown(int argc, char** argv, bool restricted);
    void RunUpload(int argc, char** argv, bool restricted);
    void RunDownload(int argc, char** argv, bool restricted);
    void RunCdInit(int argc, char** argv, bool restricted);
    void RunCdPlay(int argc, char** argv, bool restricted);
    void RunCdStop(int argc, char** argv, bool restricted);
    void RunListServers(int argc, char** argv, bool restricted);
    void RunListTypes(int argc, char** argv, bool restricted);
    void RunListInstances(int argc, char** argv, bool restricted);
    void RunListEk(int argc, char** argv, bool restricted);
    void RunListTextures(int argc, char** argv, bool restricted);
    void RunListSamples(int argc, char** argv, bool restricted);
    void RunListSounds(int argc, char** argv, bool restricted);
    void RunInfo(int argc, char** argv, bool restricted);
    void RunDevice(int argc, char** argv, bool restricted);
    void RunScreen(int argc, char** argv, bool restricted);
    void RunMissionRestart(int argc, char** argv, bool restricted);
    void RunMessage(int argc, char** argv, bool restricted);
    void RunSpawn(int argc, char** argv, bool restricted);
    void RunGod(int argc, char** argv, bool restricted);
    void RunKill(int argc, char** argv, bool restricted);
    void RunWhere(int argc, char** argv, bool restricted);
    void RunType(int argc, char** argv, bool restricted);
    void RunGive(int argc, char** argv, bool restricted);
    void RunGiveTechLevel(int argc, char** argv, bool restricted);
    void RunGiveMedal(int argc, char** argv, bool restricted);
    void RunDrop(int argc, char** argv, bool restricted);
    void RunSkin(int argc, char** argv, bool restricted);
    void RunSticker(int argc, char** argv, bool restricted);
    void RunRender(int argc, char** argv, bool restricted);
    void RunTimeSet(int argc, char** argv, bool restricted);
    void RunTimeSetReal(int argc, char** argv, bool restricted);
    void RunTimeForce(int argc, char** argv, bool restricted);
    void RunTimeAdvance(int argc, char** argv, bool restricted);
    void RunPauseToggle(int argc, char** argv, bool restricted);
    void RunPause(int argc, char** argv, bool restricted);
    void RunUnpause(int argc, char** argv, bool restricted);
    void RunPathRecord(int argc, char** argv, bool restricted);
    void RunPathStopRecord(int argc, char** argv, bool restricted);
    void RunPathPlayback(int argc, char** argv, bool restricted);
    void RunPathStopPlayback(int argc, char** argv, bool restricted);
    void RunAi(int argc, char** argv, bool restricted);
    // What the commands share: whether a line of this restriction may
    // cheat, the clock events, the pause switch.
    bool MayCheat(bool restricted) const;
    // The local player's primary actor; null without one.
    NfActor* LocalActor() const;
    void SendTimeEvent(NFEVENT code, int argc, char** argv);
    void SetPaused(bool paused, bool restricted);
    // Events addressed to TARGET_ROOT that start, join and end games and
    // missions; false when the event is none of them.
    bool ProcessGameEvent(NfEvent* event);
    // The listed mode module, fetched from the host when missing; null when
    // it cannot be had.
    NfMissionInfo* FindMode(const char* mode);
    // What starting and changing a mission share: the loading with the
    // clock stopped, and after it the clock from zero, a CD track, the
    // server's info and a snapshot.
    bool LoadCurrentMission();
    void PlayLoadedMission();
    void ListTypes();
    void ListInstances();
    void ListTextures();
    void FindInstances(const char* name);
    void Where();
    void SendMessage(const char* text);
    void Render();
    void StopKeyRepeat();

    // The layers built on the core and the toolkit's window lists (theirs);
    // made first and gone last.
    std::unique_ptr<NfLayers> m_layers;
    NfDesk* m_desk = nullptr;
    NfTimeHeap m_realTime;
    NfEventRecord m_record;
    VoChunkContainer m_pilot;
    NfZone m_zone;
    KpPackage* m_packages = nullptr;
    // Owned from construction to destruction (deleted in the reverse order
    // the destructor states).
    std::unique_ptr<VoCheat> m_cheat;
    std::unique_ptr<NfConsole> m_console;
    std::unique_ptr<NfRenderHeap> m_renderHeap;
    std::unique_ptr<VoTimer> m_timer;
    std::unique_ptr<GtTextureBank> m_textureBank;
    // The driver's device: opened and closed through the driver module.
    GtDevice* m_device = nullptr;
    // Textures carried from a released device until the next one opens.
    GtDeviceState* m_deviceState = nullptr;
    int m_screenMode = -1;
    pl::Window* m_window = nullptr;
    bool m_opened = false;

    // The real-time clock: the last time handed to the scheduler and the
    // real time accumulated since the last reset.
    int64_t m_lastRealTime = 0;
    int64_t m_totalRealTime = 0;

    // Text output standing in for the window's device context.
    TextOutput m_textOutput = nullptr;
    void* m_textOutputUser = nullptr;
    int m_textLeft = 0, m_textTop = 0, m_textRight = 0, m_textBottom = 0;

    // Held state of the input.
    bool m_shift = false;
    bool m_control = false;
    bool m_alt = false;
    bool m_leftButton = false;
    bool m_rightButton = false;

    NfBindings* m_bindings = nullptr;

    // The player request: the host said wait (ask again) or granted.
    bool m_playerAskAgain = false;
    bool m_playerGranted = false;
    Detail m_detail;
    bool m_paused = false;

    bool m_mapRequest = false;
    char m_mapName[256] = {};

    VoForceFeedback* m_forceFeedback = nullptr;


    // Key repeat.
    unsigned m_heldKey = 0;
    int64_t m_repeatCountdown = 0;
    int64_t m_previousRealTime = 0;
    // SetTime inside SetTime (a "time_set" line run by a script) and the
    // lines waiting for the outermost one to end.
    int m_frameDepth = 0;
    std::vector<std::string> m_afterFrame;

    // The mouse cursor.
    std::unique_ptr<GtTextureGroup> m_cursorGroup;
    // The group's.
    GtTextureReference* m_cursorTexture = nullptr;
    float m_cursorX = 0.0f;
    float m_cursorY = 0.0f;
    bool m_cursorVisible = false;
    bool m_cursorFollowsPointer = false;

    // CD audio: the open player (null: none) and the track it plays, and
    // the output this object gave the player (null: none or another's).
    std::unique_ptr<pl::CdAudio> m_cd;
    int m_cdTrack = 0;
    std::unique_ptr<pl::CdMixerOutput> m_cdOutput;

    // Sound: the output asked for (when set), the framework's sample bank
    // and its sample "hidden".
    pl::AudioOutput m_soundOutput;
    bool m_soundOutputSet = false;
    std::unique_ptr<NfSampleBank> m_sampleBank;
    // The bank's.
    NfSample* m_hidden = nullptr;

    // Profiling counters of the frame's passes.
    VoTimerThread* m_preRenderCounter = nullptr;
    VoTimerThread* m_renderCounter = nullptr;
    VoTimerThread* m_postRenderCounter = nullptr;
    VoTimerThread* m_soundCounter = nullptr;
};
