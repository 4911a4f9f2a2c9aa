/*
 * Sets up and takes down the framework root, builds the package chain and publishes it through
 * EkSetPackageList, and turns time events into steps of the real-time heap. The constructor reads
 * the package list before the console exists, so Write drops its text during that first pass. The
 * destructor works in a fixed order, with the settings saved first and the packages freed last.
 */
#include "voengine/core/NfMain.h"

#include "ek/scene/EkPackageList.h"
#include "kivpack/KpFile.h"
#include "kivpack/KpFileInfo.h"
#include "kivpack/KpPackage.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/NfConsole.h"
#include "voengine/core/NfDatabase.h"
#include "voengine/core/NfEngine.h"
#include "voengine/core/NfEventInt64.h"
#include "voengine/core/NfMission.h"
#include "voengine/core/NfOutput.h"
#include "voengine/core/NfRenderHeap.h"
#include "voengine/core/NfServer.h"
#include "voengine/core/NfText.h"
#include "voengine/core/NfTimeMath.h"
#include "voengine/core/VoCheat.h"
#include "voengine/core/VoTimer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

NfMain* NfMain::s_pMain = nullptr;

namespace {
// Package list lines are read with at most this many characters, and a
// package name built from a variable must fit 255 with its ".kp".
constexpr size_t kMaxListLine = 254;
constexpr size_t kMaxPackageName = 255;
} // namespace

NfMain::NfMain()
{
    // Set first, so that code called from here on can already reach the root through Get.
    s_pMain = this;
    // No console yet: "@" lines of the list are skipped this time.
    LoadPackages("Packlist.ini");
    m_cheat = new VoCheat;
    // Both words report to CheatCode, which tells them apart by the id given here.
    m_cheat->AddCheat("mosaic", this, kCheatConsole);
    m_cheat->AddCheat("bramble", this, kCheatQuit);
    m_console = new NfConsole;
    m_renderHeap = new NfRenderHeap;
    m_timer = new VoTimer;
}

NfMain::~NfMain()
{
    // Saved while the console and its variables still exist.
    if (m_console)
        m_console->Save("user.ini");
    if (m_cheat) {
        // The words were registered with this object as their receiver, so they are withdrawn
        // before it goes.
        m_cheat->RemoveCheat("mosaic");
        m_cheat->RemoveCheat("bramble");
    }
    m_pilot.Write(nullptr);
    m_record.Close();

    // What the framework opened, in the order closing takes it down.
    delete m_mission;
    m_mission = nullptr;
    delete m_server;
    m_server = nullptr;
    delete m_engine;
    m_engine = nullptr;
    delete m_database;
    m_database = nullptr;

    delete m_timer;
    m_timer = nullptr;
    delete m_renderHeap;
    m_renderHeap = nullptr;
    delete m_console;
    m_console = nullptr;
    delete m_cheat;
    m_cheat = nullptr;
    // If another root has taken the pointer meanwhile, it keeps it.
    if (s_pMain == this)
        s_pMain = nullptr;
    // The final shut-down does not wait for holders of packages.
    for (KpPackage* p = m_packages; p;) {
        // Detach hands back the next package; p is not marked, so it stays.
        KpPackage* next = KpPackage::Detach(KpPackage::Attach(p));
        // The next package was fetched above because p cannot be asked once it is deleted.
        delete p;
        p = next;
    }
    m_packages = nullptr;
    // The published list would otherwise still point to the packages just deleted.
    EkSetPackageList(nullptr);
}

void NfMain::DestroyPackages()
{
    // Unlike the final shut-down, this leaves the deletion to KpPackage::Destroy, whose result is
    // the next package to visit.
    for (KpPackage* p = m_packages; p;)
        p = KpPackage::Destroy(p);
    m_packages = nullptr;
}

void NfMain::LoadPackages(const char* listFile)
{
    DestroyPackages();
    KpFile list(listFile, nullptr);
    if (list.IsValid()) {
        std::string line;
        bool tooLong = false;
        int number = 0;
        while (nftext::ReadLine(list, &line, kMaxListLine, &tooLong)) {
            ++number;
            if (tooLong) {
                NfPrintError("%s(%d): line longer than %zu characters, skipped", listFile, number, kMaxListLine);
                continue;
            }
            std::string name;
            // Blanks go from the whole line, not just its ends: "my pack.kp" becomes "mypack.kp".
            for (char c : line)
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                    name += c;
            if (name.empty() || name[0] == ';')
                continue;
            if (name[0] == '@') {
                // The lookup leaves out the "@". With no console or no such variable the line is
                // skipped without a message.
                const char* value = m_console ? m_console->GetStringVariable(name.c_str() + 1) : nullptr;
                if (!value)
                    continue;
                std::string file = value;
                const size_t n = file.size();
                // The test ignores case and wants at least one character before the suffix:
                // "Maps.KP" stays as it is, "maps" becomes "maps.kp" and a bare ".kp" becomes
                // ".kp.kp".
                if (!(n > 3 && pl::EqualNoCase(file.c_str() + n - 3, ".kp")))
                    file += ".kp";
                // Measured with the suffix on: a value of 252 characters without one just fits,
                // and 253 is refused.
                if (file.size() > kMaxPackageName) {
                    NfPrintError("%s(%d): package name of %s is too long", listFile, number, name.c_str());
                    continue;
                }
                name = file;
            }
            Write("Load package '%s'\n", name.c_str());
            // The old head becomes the new package's next, which puts the last one listed at the
            // front of the chain.
            m_packages = new KpPackage(name.c_str(), m_packages);
        }
    } else {
        // Used only when the list file is not valid; a list that opens but names nothing leaves
        // the chain empty.
        KpFileInfo info(nullptr);
        for (info.FindFirst("*.kp"); info.IsValid(); info.FindNext())
            if (!info.IsSubDir())
                m_packages = new KpPackage(info.GetFilename(), m_packages);
    }
    EkSetPackageList(m_packages);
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
    // vsnprintf returns the length the whole text needs, so 1023 fits with its terminator and 1024
    // does not; a negative result means that formatting failed. The finished text goes out through
    // "%s" so that percent signs in it are not read as formats.
    if (n < 0 || n >= int(sizeof text))
        m_console->Output("%s", "NfMain::Write - Error, too long string.\n\r");
    else
        m_console->Output("%s", text);
}

bool NfMain::CheatCode(unsigned id)
{
    // The answer is true on every path, also without a console or for an unknown id.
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
    return true;
}

void NfMain::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    // Null when the event carries no 64-bit value; only the reset works without one.
    const NfEventInt64* time = event->As<NfEventInt64>();
    switch (event->GetType()) {
    case EVENT_TIME_RESET:
        m_lastRealTime = 0;
        m_realTime.SetCurrentTime(0);
        m_totalRealTime = 0;
        break;
    case EVENT_TIME_FORCE:
        if (!time)
            break;
        m_lastRealTime = time->GetValue();
        m_realTime.SetCurrentTime(m_lastRealTime);
        m_totalRealTime = 0;
        break;
    case EVENT_TIME_ADVANCE:
        if (!time)
            break;
        // An advance refreshes the heap whatever its size; kMaxRealTimeStep applies to
        // EVENT_TIME_SET alone.
        m_lastRealTime = nftime::Add(m_lastRealTime, time->GetValue());
        m_realTime.RefreshDependants(m_lastRealTime);
        m_totalRealTime = nftime::Add(m_totalRealTime, time->GetValue());
        break;
    case EVENT_TIME_SET: {
        if (!time)
            break;
        const int64_t now = time->GetValue();
        // A step back counts as a step of 0 from the new time.
        if (now < m_lastRealTime)
            m_lastRealTime = now;
        // With the clock at 8000, a set to 7000 has just pulled it back to 7000, so the step is 0
        // and the total does not shrink.
        const int64_t step = nftime::Sub(now, m_lastRealTime);
        m_totalRealTime = nftime::Add(m_totalRealTime, step);
        m_lastRealTime = now;
        // A longer step is not simulated: the objects catch up at the next
        // accepted one.
        if (step < kMaxRealTimeStep)
            m_realTime.RefreshDependants(now);
        break;
    }
    default:
        break;
    }
}
