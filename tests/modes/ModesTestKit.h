#pragma once

// Shared pieces of the mode tests: a hosted game of one on a framework root
// with the generated language table, the current mission of the test's
// choosing, and what the console and the HUD showed.
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/event/NfEventPlayerClient.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/mission/NfMessage.h"
#include "voengine/mission/NfMission.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace modestest {

class ModeGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        main.reset(new coretest::TestMain);
        ASSERT_TRUE(main->GetZone().Load(VO_DATA_DIR "/english.loc"));
        database = main->MakeDatabase();
        engine = main->MakeEngine();
        console = main->GetConsole();
    }
    void TearDown() override { main.reset(); }

    void Host() { server = main->HostLocalGame(); }
    // A framework root that joined nobody: it does not host.
    void Client() { server = main->MakeServer(); }
    // The mission becomes the current one (the root deletes it).
    template <class M> M* Start(M* mission)
    {
        main->SetMission(mission);
        return mission;
    }
    // Another player of the game, as the host records a joining peer;
    // inactive until it activates.
    NfPlayer* AddPlayer(int id)
    {
        NfEventPlayerClient e(0xFD000000u, EVENT_PLAYER_CREATE);
        e.SetPlayerID(id);
        e.SetConnection(id + 100);
        e.Process(main.get());
        return server->GetPlayerByID(id);
    }
    void Set(const char* name, const char* value) { console->Execute("set %s \"%s\"", name, value); }
    bool Shows(const std::string& text) { return coretest::ConsoleShows(console, text); }
    int CountLines(const std::string& text)
    {
        int n = 0;
        for (const std::string& line : coretest::ConsoleLines(console))
            n += line.find(text) != std::string::npos;
        return n;
    }
    std::string Text(int entry) { return NfZone::GetText(&main->GetZone(), entry); }
    // The HUD messages of the mission, oldest first.
    static std::vector<std::string> History(NfMission* mission)
    {
        std::vector<std::string> out;
        for (NfMessage* m = mission->GetHistory(); m; m = m->GetNext())
            out.insert(out.begin(), m->GetMessageA());
        return out;
    }

    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    NfDatabase* database = nullptr;
    NfEngine* engine = nullptr;
    NfServer* server = nullptr;
    NfConsole* console = nullptr;
};

} // namespace modestest
