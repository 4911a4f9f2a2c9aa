#pragma once

// Network games inside one test process: a host and its clients, each with
// a framework root of its own, joined over UDP on loopback. Everything runs
// on the test's thread, so while one peer waits (joining, a transfer) the
// others keep polling through its idle callback.
#include "CoreTestKit.h"
#include "platform/ScratchDir.h"
#include "platform/sys/Clock.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace netgame {

constexpr int kPatienceMs = 5000;

// A framework root that remembers the events addressed to it.
class PeerMain : public coretest::TestMain {
public:
    void ProcessEvent(NfEvent* event) override
    {
        seen.push_back({event->GetTarget(), event->GetSender(), event->GetType()});
        coretest::TestMain::ProcessEvent(event);
    }
    int Count(uint32_t code) const
    {
        int n = 0;
        for (const coretest::Seen& s : seen)
            n += s.code == code;
        return n;
    }
    std::vector<coretest::Seen> seen;
};

class NetGame : public ::testing::Test {
public:
    // One round of polling of every peer.
    void Poll() { PollAll(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        hostMain.reset(new PeerMain);
        host = hostMain->MakeServer();
        host->SetPort(0);
        host->SetIdleCallback(&NetGame::PollOthers, this);
        hostMain->GetConsole()->Execute("set network true");
        ASSERT_TRUE(host->Connect("game", true));
        port = host->GetServerPort(NfServer::kUdpServer);
        ASSERT_NE(port, 0);
    }
    void TearDown() override
    {
        clients.clear();
        clientMains.clear();
        hostMain.reset();
    }

    // A new peer joins the host: its server object, or null when the join
    // failed.
    NfServer* Join()
    {
        clientMains.emplace_back(new PeerMain);
        NfServer* client = clientMains.back()->MakeServer();
        client->SetPort(port);
        client->SetIdleCallback(&NetGame::PollOthers, this);
        clients.push_back(client);
        return client->Connect("127.0.0.1", false) ? client : nullptr;
    }
    PeerMain* MainOf(NfServer* server)
    {
        if (server == host)
            return hostMain.get();
        for (size_t i = 0; i < clients.size(); ++i)
            if (clients[i] == server)
                return clientMains[i].get();
        return nullptr;
    }

    // Every peer polls and sends what it packed.
    void PollAll()
    {
        host->PollRemote();
        host->Flush();
        for (NfServer* c : clients) {
            c->PollRemote();
            c->Flush();
        }
    }
    // Polls every peer until cond holds; false when it never did.
    template <typename Cond> bool Until(Cond cond, int ms = kPatienceMs)
    {
        return coretest::PollUntil([this] { PollAll(); }, cond, ms);
    }
    // Polls every peer for a while, for things that must not happen.
    void Settle(int ms = 100)
    {
        const int64_t end = pl::PerfCounter() / 1000 + ms;
        while (pl::PerfCounter() / 1000 < end) {
            PollAll();
            pl::SleepMs(1);
        }
    }

    // A joined peer asks for admission and, once granted, activates itself,
    // as the framework root does for a joining player.
    bool Admit(NfServer* client, int ms = kPatienceMs)
    {
        PeerMain* main = MainOf(client);
        const int granted = main->Count(EVENT_PLAYER_REQ_GRANTED);
        NfEvent request(0xFD000000u, EVENT_PLAYER_REQ);
        request.SendToServer(client, true);
        if (!Until([&] { return main->Count(EVENT_PLAYER_REQ_GRANTED) > granted; }, ms))
            return false;
        Activate(client);
        const unsigned id = client->GetLocalPlayer()->GetID();
        return Until([&] { return host->GetPlayerByID(int(id)) && host->GetPlayerByID(int(id))->IsActive(); }, ms);
    }
    void Activate(NfServer* client)
    {
        NfEventInteger on(0xFD000000u, EVENT_PLAYER_ACTIVATE);
        on.SetValue(int(client->GetLocalPlayer()->GetID()));
        on.Process(MainOf(client));
        on.SendToServerOnly(client, true);
    }

    bool Shows(NfServer* server, const std::string& text)
    {
        return coretest::ConsoleShows(MainOf(server)->GetConsole(), text);
    }
    int CountLines(NfServer* server, const std::string& text)
    {
        int n = 0;
        for (const std::string& line : coretest::ConsoleLines(MainOf(server)->GetConsole()))
            n += line.find(text) != std::string::npos;
        return n;
    }

    static void PollOthers(void* user)
    {
        NetGame* game = static_cast<NetGame*>(user);
        game->PollAll();
        if (game->idleHook)
            game->idleHook();
    }

    ScratchDir dir;
    std::unique_ptr<PeerMain> hostMain;
    NfServer* host = nullptr;
    int port = 0;
    std::vector<std::unique_ptr<PeerMain>> clientMains;
    std::vector<NfServer*> clients;
    // Runs on every turn of a peer's blocking wait, after the polling.
    std::function<void()> idleHook;
};

} // namespace netgame
