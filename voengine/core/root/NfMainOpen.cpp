// Opening the framework on a window and closing it again; reading the
// user's settings.
#include "voengine/core/root/NfMain.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "platform/dialog/Dialog.h"
#include "platform/sys/Module.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/root/NfProgress.h"
#include "voengine/core/render/NfRenderHeap.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/setup/VoSetup.h"

#include <memory>
#include <string>

namespace {
const char* const kFontFolder = "Graphics\\Fonts";
} // namespace

// Opens the device through the setup dialog, then builds console, sound, database, engine and
// server on top of it. Returns false only while no device has been opened; from then on it runs to
// the end.
bool NfMain::Open(pl::Window* window)
{
    // A framework that is already open is taken down first, so Open may be called again.
    Close();
    m_window = window;
    m_textOutput = nullptr;
    m_textOutputUser = nullptr;
    Write("== Startup ==\n");

    // The setup dialog comes back until the chosen driver opens or the user
    // cancels it.
    {
        std::unique_ptr<VoSetup> setup(new VoSetup);
        if (!setup->Open("system.ini", nullptr))
            return false;
        for (;;) {
            if (!setup->Configure())
                return false;
            // The dialog leaves its choice in the console variable, so it is read afresh in each
            // round.
            const char* device = m_console->GetStringVariable("device");
            if (ChangeDevice(device ? device : ""))
                break;
            // Nobody is there to choose another driver: the same answer
            // would come back for ever.
            if (pl::DialogsAreScripted(window) && pl::GetDialogScriptRest().empty()) {
                Write("Setup: no render driver could be opened.\n");
                return false;
            }
        }
    }

    m_debugFont = new GtFont(m_textureBank.get(), kFontFolder);
    char fontPath[256];
    std::snprintf(fontPath, sizeof fontPath, "%s\\System8.fnt", kFontFolder);
    m_debugFont->Load(fontPath);
    m_console->Open(m_textureBank.get(), fontPath, nullptr);
    // Close has to undo this link before it closes the console.
    m_renderHeap->Link(m_console.get(), RENDER_LAYER_2);
    // Nothing is drawn on the null device: the console speaks on the
    // terminal the program was started from.
    if (IsNullDevice())
        m_console->OpenMirror(stdout);

    OpenSound(window);

    m_database = new NfDatabase(this);
    m_engine = new NfEngine(this);
    // The engine's clock starts at 0 before any types or missions are loaded.
    m_engine->GetTimeHeap()->SetCurrentTime(0);
    m_server = new NfServer(this);
    // Each shows its own loading screen while it looks for modules.
    m_database->AddTypes(nullptr);
    m_database->AddMissions(nullptr);

    ProgressInit(this, nullptr);
    ProgressUpdate(0, "Loading Vorlane Wingbrawl...");
    ProgressExit();

    static const char* const kDetailDefaults[] = {
        "sets option_lightmaps true", "sets option_lightstars true", "sets option_actorshadows true",
        "sets detail_volumetriclight 0", "sets detail_effects 100", "sets detail_objects 100",
        "sets view_distance 200", "sets view_portals 4", "sets screen_gamma 50", "sets screen_sync true",
    };
    // The line is passed as an argument and not as the format, so a percent sign in it would stay
    // plain text.
    for (const char* line : kDetailDefaults)
        m_console->Execute("%s", line);
    m_console->Execute("cd_init");
    // From here on Close does its work; after a cancelled setup it returns at once.
    m_opened = true;

    // A second Open replaces the cursor of the first.
    m_cursorGroup = std::make_unique<GtTextureGroup>(m_textureBank.get());
    m_cursorGroup->AddSearchPath("Graphics\\Frontend\\Cursors");
    m_cursorTexture = m_cursorGroup->AddTexture("mousepek", false, false);

    LoadSamples();
    return true;
}

// The name is compared without regard to case. Without a console or a device variable the answer
// is false.
bool NfMain::IsNullDevice() const
{
    const char* device = m_console ? m_console->GetStringVariable("device") : nullptr;
    return device && pl::EqualNoCase(device, GT_NULL_DRIVER);
}

// Takes down in an order that keeps each part alive while others need it. A second call does
// nothing, as m_opened is cleared at the end.
void NfMain::Close()
{
    if (!m_opened)
        return;
    CloseAllWindows();
    CdExit();
    if (m_server) {
        // Both calls use the engine and the database, so they must come before those are deleted.
        StopMission();
        StopServer();
    }
    m_record.Close();
    delete m_server;
    m_server = nullptr;
    delete m_engine;
    m_engine = nullptr;
    delete m_database;
    m_database = nullptr;
    m_renderHeap->Unlink(m_console.get());
    m_console->Close();
    CloseSound();
    delete m_screen;
    m_screen = nullptr;
    m_screenMode = -1;
    delete m_debugFont;
    m_debugFont = nullptr;
    // The device is released after the console, screen and font, which were made for drawing on
    // it.
    GtDevice::Release(m_device, nullptr);
    m_device = nullptr;
    GtDevice::DiscardState(&m_deviceState);
    Write("== Shutdown ==\n");
    m_opened = false;
}

// Tries the plain name first and the program's own folder second. The first file that can be read
// is the only one used.
bool NfMain::LoadUser()
{
    if (m_console->Read("user.ini"))
        return true;
    const std::string own = pl::ProgramDir() + "/user.ini";
    if (m_console->Read(own.c_str()))
        return true;
    Write("Unable to read \"user.ini\".\n");
    return false;
}

// May be called with no mission running, since deleting a null pointer does nothing. StartServer,
// JoinServer, ChangeMission and StopServer rely on that.
void NfMain::StopMission()
{
    m_console->Execute("set ingame false");
    // These two came from the host of the game being left and must not carry over into the next
    // one.
    m_console->DelVariable("netuserlevel");
    m_console->DelVariable("netlevel");
    if (m_server)
        m_server->FreePlayerUIDs();
    if (m_engine)
        m_engine->ResetCamera();
    delete m_mission;
    m_mission = nullptr;
    // The end of a mission frees only "Fx"; StopServer passes null instead when the whole game
    // ends.
    if (m_database)
        m_database->Free("Fx");
}

// Ends the mission first, then the players, then the connection, and frees the types last. The
// server object itself stays, so StartServer or JoinServer can connect it again; Close deletes it.
void NfMain::StopServer()
{
    StopMission();
    if (m_server) {
        m_server->DestroyPlayers();
        m_server->Disconnect();
    }
    if (m_database)
        m_database->Free(nullptr);
    m_console->Execute("set network false");
}
