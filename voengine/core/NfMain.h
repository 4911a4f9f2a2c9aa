#pragma once
#include "voengine/core/NfConsoleCallback.h"
#include "voengine/core/NfEventRecord.h"
#include "voengine/core/NfTimeHeap.h"
#include "voengine/core/NfZone.h"
#include "voengine/core/VoChunkContainer.h"
#include "voengine/core/VoCheatCallback.h"

#include <cstdint>

class GtFont;
class GtScreen;
class KpPackage;
class NfConsole;
class NfDatabase;
class NfEngine;
class NfEvent;
class NfMission;
class NfRenderHeap;
class NfServer;
class NfSoundDevice;
class VoCheat;
class VoTimer;

// The root of the framework: exactly one exists, reached through Get. It
// owns the package chain, the console, the cheat-word matcher, the language
// table, the profiling timer, the render list, the real-time scheduler, the
// pilot's chunk file and the event record file, and (once the framework is
// opened) the world container, the type database, the game server object
// and the current mission.
class NfMain : public VoCheatCallback, public NfConsoleCallback {
public:
    // Cheat words of the framework: "mosaic" toggles the console, "bramble"
    // quits.
    static constexpr unsigned kCheatConsole = 0;
    static constexpr unsigned kCheatQuit = 1;
    // A real-time step this long or longer is not simulated.
    static constexpr int64_t kMaxRealTimeStep = 5000;

    // Reads the package list "Packlist.ini", makes the cheat-word matcher
    // and the console.
    NfMain();
    // Saves the console's saved variables to "user.ini" and writes the
    // pilot's chunk file back.
    ~NfMain() override;
    NfMain(const NfMain&) = delete;
    NfMain& operator=(const NfMain&) = delete;

    // The one framework root; null before it is made and after it is gone.
    static NfMain* Get() { return s_pMain; }

    // Rebuilds the package chain from a list file: one package per line,
    // blanks removed, ";" comments, "@name" naming a console variable whose
    // value is the package (".kp" added when missing); the last listed is
    // searched first. Without a list, every "*.kp" of the data root.
    void LoadPackages(const char* listFile);
    KpPackage* GetPackageList() const { return m_packages; }

    // Prints to the console; a text that does not fit 1023 characters
    // prints "NfMain::Write - Error, too long string." instead.
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool CheatCode(unsigned id) override;

    NfConsole* GetConsole() const { return m_console; }
    VoCheat* GetCheat() const { return m_cheat; }
    NfRenderHeap* GetRenderHeap() const { return m_renderHeap; }
    VoTimer* GetTimer() const { return m_timer; }
    NfTimeHeap* GetRealTimeHeap() { return &m_realTime; }
    NfZone& GetZone() { return m_zone; }
    VoChunkContainer* GetPilotChunks() { return &m_pilot; }
    NfEventRecord& GetEventRecord() { return m_record; }
    NfDatabase* GetDatabase() const { return m_database; }
    NfServer* GetServer() const { return m_server; }
    NfEngine* GetEngine() const { return m_engine; }
    NfMission* GetCurrentMission() const { return m_mission; }
    // Null while sound is off or the framework is not open.
    NfSoundDevice* GetSoundDevice() const { return m_soundDevice; }
    // Null until a screen mode is set.
    GtScreen* GetScreen() const { return m_screen; }
    // Null until the framework is opened.
    GtFont* GetDebugFont() const { return m_debugFont; }

protected:
    friend class NfEvent;

    // Events addressed to 0xFF000000: the real-time scheduler's clock.
    virtual void ProcessEvent(NfEvent* event);

    // Owned; made when the framework opens and deleted when it closes.
    NfDatabase* m_database = nullptr;
    NfServer* m_server = nullptr;
    NfEngine* m_engine = nullptr;
    NfMission* m_mission = nullptr;
    NfSoundDevice* m_soundDevice = nullptr;
    GtScreen* m_screen = nullptr;
    GtFont* m_debugFont = nullptr;

private:
    static NfMain* s_pMain;

    void DestroyPackages();

    NfTimeHeap m_realTime;
    NfEventRecord m_record;
    VoChunkContainer m_pilot;
    NfZone m_zone;
    KpPackage* m_packages = nullptr;
    VoCheat* m_cheat = nullptr;
    NfConsole* m_console = nullptr;
    NfRenderHeap* m_renderHeap = nullptr;
    VoTimer* m_timer = nullptr;
    // The real-time clock: the last time handed to the scheduler and the
    // real time accumulated since the last reset.
    int64_t m_lastRealTime = 0;
    int64_t m_totalRealTime = 0;
};
