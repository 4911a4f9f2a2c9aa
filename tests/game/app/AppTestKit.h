#pragma once
// Shared pieces of the game program's tests: an application object whose
// events are recorded instead of delivered, front-end screens that record
// what reaches them, a stepped counter, and a data root of the test's own.
#include "app/GameApplication.h"
#include "app/GameMain.h"
#include "app/GameScreen.h"
#include "app/GameScreenFactory.h"
#include "app/PerformanceCounter.h"
#include "TempFolder.h"

#include "platform/input/InputBuffer.h"
#include "platform/sys/Path.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/mission/NfMission.h"
#include "voengine/core/session/NfServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

class TestMain : public GameMain {
public:
    void SetMission(NfMission* mission)
    {
        delete m_mission;
        m_mission = mission;
    }
    // A game server object that hosts nothing: the mission then counts as
    // a multiplayer game of another host's.
    void JoinSomewhere()
    {
        if (!m_server)
            m_server = new NfServer(this);
    }
};

class TestMission : public NfMission {
public:
    explicit TestMission(NfMain* main) : NfMission(main, nullptr) {}
    void Refresh(int64_t) override {}
    bool Load() override { return true; }
    void ProcessEvent(NfEvent* event) override
    {
        if (event->GetType() == EVENT_TIME_SET_REAL)
            ++realTimes;
    }
    // The real times the frame gave the mission.
    int realTimes = 0;
};

struct Screen : GameScreen {
    explicit Screen(GAMESCREEN k) : kind(k) {}
    bool IsShown() override { return shown; }
    void Show(bool s) override
    {
        shown = s;
        shows.push_back(s);
    }
    void Input(InputEvent* e) override { inputs.push_back(*e); }
    void Step(float elapsed) override { steps.push_back(elapsed); }

    GAMESCREEN kind;
    bool shown = true;
    std::vector<bool> shows;
    std::vector<InputEvent> inputs;
    std::vector<float> steps;
};

// Makes recording screens (and no windows) and keeps a pointer to the last
// screen of each kind.
struct Factory : GameScreenFactory {
    std::unique_ptr<GameScreen> CreateScreen(GAMESCREEN kind, NfMain*) override
    {
        ++made[kind];
        if (making)
            making(kind);
        if (lacking.count(kind))
            return nullptr;
        auto* s = new Screen(kind);
        last[kind] = s;
        return std::unique_ptr<GameScreen>(s);
    }
    VoWindow* CreateWindow(GAMEWINDOW window, NfMain*) override
    {
        windows.push_back(window);
        return nullptr;
    }
    bool HasMissionEnded(NfMission*) override { return missionEnded; }

    std::map<GAMESCREEN, int> made;
    std::map<GAMESCREEN, Screen*> last;
    std::vector<GAMEWINDOW> windows;
    bool missionEnded = false;
    // Screens this build does not have.
    std::set<GAMESCREEN> lacking;
    // Called as each screen is made (a slow load, say).
    std::function<void(GAMESCREEN)> making;
};

struct Sent {
    uint32_t code;
    unsigned target;
    int32_t value; // integer payloads
    std::string text; // string payloads
    GameApplication::DELIVERY delivery;

    bool operator==(const Sent& o) const
    {
        return code == o.code && target == o.target && value == o.value && text == o.text && delivery == o.delivery;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    return out << "{" << s.code << " to " << std::hex << s.target << std::dec << ": " << s.value << " \"" << s.text
               << "\" delivery " << int(s.delivery) << "}";
}

class App : public GameApplication {
public:
    using GameApplication::GameApplication;
    std::vector<Sent> sent;

protected:
    void Deliver(NfEvent* event, DELIVERY delivery) override
    {
        Sent s{uint32_t(event->GetType()), event->GetTarget(), 0, "", delivery};
        if (event->GetSize() == int(NfEventInteger::kLength))
            s.value = event->As<NfEventInteger>()->GetValue();
        else if (event->GetSize() == int(NfEventString::kLength))
            s.text = event->As<NfEventString>()->GetString();
        sent.push_back(s);
    }
};

constexpr unsigned kPlayer = 0xF0000000u;
using D = GameApplication::DELIVERY;

// An application object on a data root of its own (not opened: the
// framework's device, world and server are not needed by these tests).
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.Ok());
        pl::SetDataRoot(root.Path());
        GameApplication::Setup s;
        s.input = &input;
        s.counter = &counter;
        s.screens = &factory;
        s.makeMain = [this] {
            auto* m = new TestMain;
            main = m;
            return std::unique_ptr<GameMain>(m);
        };
        app.reset(new App(s));
        console = app->GetMain()->GetConsole();
        // As Init does before it opens the framework.
        console->Execute("time_reset");
        app->sent.clear();
    }
    void TearDown() override
    {
        app.reset();
        pl::SetDataRoot("");
    }

    // The console's finished lines from the n-th last on, oldest first.
    std::vector<std::string> Last(int n) const
    {
        std::vector<std::string> lines;
        for (int i = NfConsole::kHistoryLines - 1 - n; i < NfConsole::kHistoryLines - 1; ++i)
            lines.push_back(console->GetHistoryLine(i));
        return lines;
    }
    std::string LastLine() const { return console->GetHistoryLine(NfConsole::kHistoryLines - 2); }

    void Key(int code, bool down)
    {
        InputEvent e;
        e.kind = down ? INPUT_KEY_DOWN : INPUT_KEY_UP;
        e.code = code;
        app->RouteInput(&e);
    }
    void Event(uint32_t kind, int32_t code)
    {
        InputEvent e;
        e.kind = kind;
        e.code = code;
        app->RouteInput(&e);
    }

    TempFolder root;
    pl::InputBuffer input;
    SteppedCounter counter{20};
    Factory factory;
    TestMain* main = nullptr;
    std::unique_ptr<App> app;
    NfConsole* console = nullptr;
};

} // namespace apptest
