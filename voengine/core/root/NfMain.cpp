/*
 * Builds and tears down the framework root and forwards small requests to the parts it holds. The
 * package chain is the main shared state: it is rebuilt from a list file and then handed to the
 * engine library and the sound device, which must not keep the old head. Most parts may be absent,
 * so the forwarding methods test their pointer and do nothing without it. Destruction runs in a
 * fixed order, because later steps free what earlier ones still use.
 */
#include "voengine/core/root/NfMain.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkPackageList.h"
#include "kivpack/KpFile.h"
#include "kivpack/KpFileInfo.h"
#include "kivpack/KpPackage.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdMixerOutput.h"
#include "platform/sys/NoCase.h"
#include "platform/video/Window.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/root/NfProgress.h"
#include "voengine/core/render/NfRenderHeap.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/sound/NfSoundDevice.h"
#include "voengine/core/console/NfText.h"
#include "voengine/core/console/VoCheat.h"
#include "voengine/core/root/VoForceFeedback.h"
#include "voengine/core/time/VoTimer.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>


namespace {
// Package list lines are read with at most this many characters, and a
// package name built from a variable must fit 255 with its ".kp".
constexpr size_t kMaxListLine = 254;
constexpr size_t kMaxPackageName = 255;
// The lines WriteGDI draws are this far apart.
constexpr int kTextLineHeight = 12;
} // namespace

NfMain::NfMain(std::unique_ptr<NfLayers> layers) : m_layers(std::move(layers)), m_desk(&m_layers->GetDesk())
{
    assert(m_layers);
    m_textureBank = std::make_unique<GtTextureBank>();
    SetCurrent(this);
    // No console yet: "@" lines of the list are skipped this time.
    LoadPackages("Packlist.ini");
    m_cheat = std::make_unique<VoCheat>();
    // The id given with each word selects the action in CheatCode: the first toggles the console,
    // the second runs its quit command.
    m_cheat->AddCheat("mosaic", this, kCheatConsole);
    m_cheat->AddCheat("bramble", this, kCheatQuit);
    m_console = std::make_unique<NfConsole>();
    RegisterCommands();
    m_renderHeap = std::make_unique<NfRenderHeap>();
    m_timer = std::make_unique<VoTimer>();
}

NfMain::~NfMain()
{
    // The variables are saved first, while the console still exists; it is destroyed further down.
    if (m_console)
        m_console->Save("user.ini");
    if (m_cheat) {
        m_cheat->RemoveCheat("mosaic");
        m_cheat->RemoveCheat("bramble");
    }
    m_pilot.Write(nullptr);
    m_desk->FreeShared();
    Close();
    // Loading screens and a splash still shown hold textures of the bank.
    nfprogress::Release(this);

    // What was put in without opening the framework goes the same way.
    m_desk->CloseAll();
    m_record.Close();
    // Mission and server go while m_engine is still set, so GetInstanceLists stays valid during
    // their destructors. Each pointer is cleared once its object is gone, so later null checks do
    // not meet a dangling one.
    delete m_mission;
    m_mission = nullptr;
    delete m_server;
    m_server = nullptr;
    delete m_engine;
    m_engine = nullptr;
    delete m_database;
    m_database = nullptr;

    m_timer.reset();
    m_renderHeap.reset();
    m_console.reset();
    m_cheat.reset();
    m_cursorGroup.reset();
    m_cursorTexture = nullptr;
    GtDevice::DiscardState(&m_deviceState);
    // The bank goes after the cursor group and the loading screens, which use its textures.
    m_textureBank.reset();
    // Another root may have become current since; its registration is left alone.
    if (Current() == this)
        SetCurrent(nullptr);
    // Files still open (whoever holds them) keep their packages: each goes
    // with its last reader, the others now.
    DestroyPackages();
    EkSetPackageList(nullptr);
}

// Destroy returns the next package of the chain, so the loop never reads a package it has given
// up. The engine library's list pointer is not touched here: both callers set it afterwards.
void NfMain::DestroyPackages()
{
    for (KpPackage* p = m_packages; p;)
        p = KpPackage::Destroy(p);
    m_packages = nullptr;
}

// Replaces the whole chain. A list file that opens but names nothing leaves the chain empty; the
// folder search runs only when the file cannot be opened.
void NfMain::LoadPackages(const char* listFile)
{
    DestroyPackages();
    KpFile list(listFile, nullptr);
    if (list.IsValid()) {
        std::string line;
        bool tooLong = false;
        int number = 0;
        while (nftext::ReadLine(list, &line, kMaxListLine, &tooLong)) {
            // Skipped lines count too, so the number in a message matches the file.
            ++number;
            if (tooLong) {
                NfPrintError("%s(%d): line longer than %zu characters, skipped", listFile, number, kMaxListLine);
                continue;
            }
            std::string name;
            // Blanks are dropped everywhere, not just at the ends: "my pack.kp" becomes
            // "mypack.kp". An indented ';' line therefore still counts as a remark.
            for (char c : line)
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                    name += c;
            if (name.empty() || name[0] == ';')
                continue;
            // "@name" takes the package name from a console variable; a variable without a value
            // skips the line silently.
            if (name[0] == '@') {
                const char* value = m_console ? m_console->GetStringVariable(name.c_str() + 1) : nullptr;
                if (!value)
                    continue;
                std::string file = value;
                const size_t n = file.size();
                // Something must stand before the extension: "base" becomes "base.kp", "BASE.KP"
                // is kept, and a bare ".kp" becomes ".kp.kp".
                if (!(n > 3 && pl::EqualNoCase(file.c_str() + n - 3, ".kp")))
                    file += ".kp";
                // Checked after the extension is added: 252 characters without one give 255 and
                // pass, 253 give 256 and are skipped.
                if (file.size() > kMaxPackageName) {
                    NfPrintError("%s(%d): package name of %s is too long", listFile, number, name.c_str());
                    continue;
                }
                name = file;
            }
            Write("Load package '%s'\n", name.c_str());
            // Each package is put in front of the chain, so the last one listed becomes its head.
            m_packages = new KpPackage(name.c_str(), m_packages);
        }
    } else {
        KpFileInfo info(nullptr);
        for (info.FindFirst("*.kp"); info.IsValid(); info.FindNext())
            if (!info.IsSubDir())
                m_packages = new KpPackage(info.GetFilename(), m_packages);
    }
    EkSetPackageList(m_packages);
    // The old chain is gone: the samples load through the new one.
    if (m_soundDevice)
        m_soundDevice->SetPackages(m_packages);
}

void NfMain::Write(const char* format, ...)
{
    if (!m_console)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs: 1023 characters fit with the terminator,
    // 1024 do not, and a negative value is a formatting failure. The text goes out through "%s" so
    // that percent signs in it are not read as formats.
    if (n < 0 || n >= int(sizeof text))
        m_console->Output("%s", "NfMain::Write - Error, too long string.\n\r");
    else
        m_console->Output("%s", text);
}

// The conversion to the base class needs the full NfEngine definition, which is included here.
// Null while no engine is set.
NfInstanceLists* NfMain::GetInstanceLists() const { return m_engine; }

NfTypeSession* NfMain::GetSession() const { return m_server; }

void NfMain::BeginLoadingScreen() { ProgressInit(this, nullptr); }

void NfMain::UpdateLoadingScreen(int percent, const char* text) { ProgressUpdate(percent, text); }

void NfMain::EndLoadingScreen() { ProgressExit(); }

void NfMain::SetFirstPersonUID(unsigned uid)
{
    if (m_engine)
        m_engine->SetFirstPersonUID(uid);
}

// Goes through the console, so the mode is set by the same command a user would type.
void NfMain::ReapplyCameraMode()
{
    if (m_engine && m_console)
        m_console->Execute("camera %d", m_engine->GetCameraMode());
}

// A set pMain marks the screen as in use; false means one was already up and nothing was started.
bool NfMain::BeginDownloadScreen()
{
    if (DownloadProgress::pMain)
        return false;
    DownloadProgress::ProgressInit(this);
    return true;
}

bool NfMain::IsDownloadScreenShown() const { return DownloadProgress::pMain != nullptr; }

void NfMain::UpdateDownloadScreen(int percent, const char* text) { DownloadProgress::ProgressUpdate(percent, text); }

void NfMain::EndDownloadScreen() { DownloadProgress::ProgressExit(); }

// Also moves the text position back to the top left and takes the window size as it is now, or
// zero without a window.
void NfMain::SetTextOutput(TextOutput output, void* user)
{
    m_textOutput = output;
    m_textOutputUser = user;
    m_textLeft = m_textTop = 0;
    m_textRight = m_window ? m_window->GetWidth() : 0;
    m_textBottom = m_window ? m_window->GetHeight() : 0;
}

void NfMain::WriteGDI(const char* format, ...)
{
    if (!m_textOutput || !m_window)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    // A longer text is cut: the buffer is never overrun.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_textOutput(m_textLeft, m_textTop, text, m_textOutputUser);
    // Successive calls draw at 0, 12, 24 and so on below the start, until SetTextOutput resets the
    // position.
    m_textTop += kTextLineHeight;
}

// The answer is true in every case. Without a console nothing happens, not even PlayHidden, which
// otherwise runs for an unknown id too.
bool NfMain::CheatCode(unsigned id)
{
    if (!m_console)
        return true;
    if (id == kCheatConsole) {
        if (m_console->IsActive())
            m_console->Deactivate();
        else
            m_console->Activate(0.9f);
    } else if (id == kCheatQuit) {
        m_console->Execute("quit");
    }
    PlayHidden();
    return true;
}

void NfMain::FfChangeEffect(int effect, float a, float b, float c)
{
    if (m_forceFeedback)
        m_forceFeedback->ChangeEffect(effect, a, b, c);
}

void NfMain::FfChangeEffect(int effect, float value)
{
    if (m_forceFeedback)
        m_forceFeedback->ChangeEffect(effect, value);
}

// False means either that there is no force feedback or that the effect did not play.
bool NfMain::FfPlayEffect(int effect) { return m_forceFeedback && m_forceFeedback->PlayEffect(effect); }

bool NfMain::FfStopEffect(int effect) { return m_forceFeedback && m_forceFeedback->StopEffect(effect); }

// A request is handed out once: the flag is cleared even when no buffer is given, so such a call
// discards the request. A name too long for the buffer is cut and still terminated; with size 8,
// "longmapname" gives "longmap".
bool NfMain::TakeMapRequest(char* name, unsigned size)
{
    if (!m_mapRequest)
        return false;
    m_mapRequest = false;
    if (name && size)
        std::snprintf(name, size, "%s", m_mapName);
    return true;
}
