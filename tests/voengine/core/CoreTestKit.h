#pragma once

// Shared pieces of the framework core tests: a framework root whose parts
// the tests install themselves, a mission and an object that record the
// events they receive, and record bytes written out by hand.
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/mission/NfMission.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/ids/NfUID.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace coretest {

// The framework root with the parts that opening it would make, put in by
// the test (NfMain deletes them).
class TestMain : public NfMain {
public:
    TestMain() : NfMain(VoAssembly::MakeLayers()) {}

    using NfMain::ProcessEvent;

    NfServer* HostLocalGame()
    {
        if (!m_server)
            m_server = new NfServer(this);
        m_server->Connect("local", true);
        return m_server;
    }
    NfServer* MakeServer()
    {
        if (!m_server)
            m_server = new NfServer(this);
        return m_server;
    }
    NfEngine* MakeEngine()
    {
        if (!m_engine)
            m_engine = new NfEngine(this);
        return m_engine;
    }
    NfDatabase* MakeDatabase()
    {
        if (!m_database)
            m_database = new NfDatabase(this);
        return m_database;
    }
    void SetMission(NfMission* mission)
    {
        delete m_mission;
        m_mission = mission;
    }
    // Puts another world container in place and hands back the old one.
    NfEngine* ReplaceEngine(NfEngine* engine)
    {
        NfEngine* old = m_engine;
        m_engine = engine;
        return old;
    }
    void SetScreen(GtScreen* screen) { m_screen = screen; }
    // The device stays the test's.
    void SetSoundDevice(NfSoundDevice* device) { m_soundDevice = device; }
    void SetDebugFont(GtFont* font) { m_debugFont = font; }
};

// A record of what an event was when it arrived.
struct Seen {
    unsigned target;
    unsigned sender;
    uint32_t code;
};

class TestMission : public NfMission {
public:
    explicit TestMission(NfMain* main) : NfMission(main, nullptr) {}
    void Refresh(int64_t) override {}
    bool Load() override { return true; }
    // Its world is built by the test, not by a level: it takes players at
    // any time.
    bool AllowConnections() override { return true; }
    void ProcessEvent(NfEvent* event) override
    {
        seen.push_back({event->GetTarget(), event->GetSender(), event->GetType()});
    }
    std::vector<Seen> seen;
};

// An object on an id heap that records its events; deleting it counts.
class TestObject : public NfUID {
public:
    explicit TestObject(NfUIDHeap* heap, unsigned id = 0, int* deaths = nullptr) : NfUID(heap, id), m_deaths(deaths)
    {
    }
    ~TestObject() override
    {
        if (m_deaths)
            ++*m_deaths;
    }
    void ProcessEvent(NfEvent* event) override
    {
        seen.push_back({event->GetTarget(), event->GetSender(), event->GetType()});
    }
    using NfUID::ForceUID;
    using NfUID::ObtainUID;
    using NfUID::ReleaseUID;

    std::vector<Seen> seen;

private:
    int* m_deaths;
};

// "01 ff 2a" -> bytes; blanks and line breaks are ignored.
inline std::vector<unsigned char> Hex(const std::string& text)
{
    std::vector<unsigned char> out;
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
            if (digits.size() == 2) {
                out.push_back(static_cast<unsigned char>(std::strtoul(digits.c_str(), nullptr, 16)));
                digits.clear();
            }
        }
    return out;
}

inline std::string Zeros(int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "00 ";
    return out;
}

inline std::vector<unsigned char> Bytes(const NfEvent& event)
{
    return std::vector<unsigned char>(event.GetData(), event.GetData() + event.GetSize());
}

} // namespace coretest

#include "voengine/core/console/NfConsole.h"

namespace coretest {

// True when some line of the console's history holds the text.
inline bool ConsoleShows(NfConsole* console, const std::string& text)
{
    for (int i = 0; i < NfConsole::kHistoryLines; ++i)
        if (std::string(console->GetHistoryLine(i)).find(text) != std::string::npos)
            return true;
    return false;
}

// The finished history lines, oldest first (without the open line).
inline std::vector<std::string> ConsoleLines(NfConsole* console)
{
    std::vector<std::string> out;
    for (int i = 0; i < NfConsole::kHistoryLines - 1; ++i)
        if (console->GetHistoryLine(i)[0])
            out.push_back(console->GetHistoryLine(i));
    return out;
}

} // namespace coretest

#include "platform/sys/Clock.h"

namespace coretest {

// Polls and then asks cond every millisecond until it holds; false when it
// still did not after ms milliseconds.
template <typename Poll, typename Cond> bool PollUntil(Poll poll, Cond cond, int ms)
{
    const int64_t end = pl::PerfCounter() / 1000 + ms;
    for (;;) {
        poll();
        if (cond())
            return true;
        if (pl::PerfCounter() / 1000 > end)
            return false;
        pl::SleepMs(1);
    }
}

} // namespace coretest
