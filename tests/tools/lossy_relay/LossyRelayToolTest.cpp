// The hand-run lossy link: its command line (each limit's last value taken
// and first refused), and a client's datagrams reaching a host through it
// and the host's answers coming back, none of them at a loss of 100%, and
// a port another program holds refused.
#include "BackgroundProgram.h"
#include "TempFolder.h"
#include "tools/ToolRun.h"

#include "platform/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kLoopback = 0x7f000001;
constexpr int kStartMs = 20000;
// Quiet this long: everything on its way has come.
constexpr int kWaitMs = 1000;
constexpr int kDatagrams = 50;

toolrun::Result Relay(const std::vector<std::string>& args)
{
    toolrun::Options options;
    options.timeoutSeconds = 30;
    return toolrun::Run(VO_LOSSY_RELAY, args, options);
}

TEST(LossyRelayTool, TheCommandLineTakesEachLimitsLastValueAndRefusesTheFirstBeyond)
{
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says; // in standard output or error
    } cases[] = {
        {{"--help"}, 0, "usage: lossy_relay --to HOST:PORT"},
        {{}, 2, "--to HOST:PORT is needed"},
        {{"--to", "127.0.0.1"}, 2, "wants HOST:PORT"},
        {{"--to", ":19400"}, 2, "wants HOST:PORT"},
        {{"--to", "127.0.0.1:0"}, 2, "is not 1 to 65535"},
        {{"--to", "127.0.0.1:65536"}, 2, "is not 1 to 65535"},
        {{"--to", "127.0.0.1:65535", "--seconds", "1"}, 0, "relaying UDP port "},
        {{"--to", "127.0.0.1:1", "--loss", "100", "--seconds", "1"}, 0, "forwarded 0, lost 0"},
        {{"--to", "127.0.0.1:1", "--loss", "100.5"}, 2, "--loss"},
        {{"--to", "127.0.0.1:1", "--loss", "-1"}, 2, "--loss"},
        {{"--to", "127.0.0.1:1", "--duplicate", "101"}, 2, "--duplicate"},
        {{"--to", "127.0.0.1:1", "--reorder", "101"}, 2, "--reorder"},
        {{"--to", "127.0.0.1:1", "--delay", "5000", "--seconds", "1"}, 0, "relaying UDP port "},
        {{"--to", "127.0.0.1:1", "--delay", "5001"}, 2, "--delay"},
        {{"--to", "127.0.0.1:1", "--delay", "-1"}, 2, "--delay"},
        {{"--to", "127.0.0.1:1", "--listen", "65536"}, 2, "--listen"},
        {{"--to", "127.0.0.1:1", "--seconds", "-1"}, 2, "--seconds"},
        {{"--to", "127.0.0.1:1", "--bogus"}, 2, "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        const toolrun::Result r = Relay(c.args);
        EXPECT_EQ(r.status, c.status) << line << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << line << r.out << r.err;
    }
}

TEST(LossyRelayTool, APortAnotherProgramHoldsIsRefused)
{
    pl::UdpSocket held;
    ASSERT_TRUE(held.Open(0));
    const toolrun::Result r =
        Relay({"--to", "127.0.0.1:1", "--listen", std::to_string(held.LocalPort()), "--seconds", "1"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("cannot be opened"), std::string::npos) << r.err;
}

// A host socket, the relay in front of it at that loss, and a client
// sending kDatagrams numbered datagrams to the relay, the host answering
// each it gets: how many reached the host and how many answers came back,
// and what the relay said when asked to stop.
struct Trip {
    int reached = 0, answered = 0, status = -1;
    std::string out;
};

Trip RoundTrip(const std::string& loss)
{
    Trip trip;
    TempFolder scratch;
    EXPECT_TRUE(scratch.Ok());
    pl::UdpSocket host, client;
    EXPECT_TRUE(host.Open(0));
    EXPECT_TRUE(client.Open(0));
    BackgroundProgram relay(VO_LOSSY_RELAY,
                            {"--to", "127.0.0.1:" + std::to_string(host.LocalPort()), "--loss", loss},
                            scratch.File("out"), scratch.File("err"));
    const std::string port = relay.WaitForLine("relaying UDP port ", kStartMs);
    EXPECT_FALSE(port.empty()) << relay.Out() << relay.Err();
    if (port.empty())
        return trip;
    const pl::NetAddress to = pl::NetAddress::Ipv4(kLoopback, uint16_t(std::atoi(port.c_str())));
    for (int i = 0; i < kDatagrams; ++i) {
        const unsigned char sent[2] = {'c', static_cast<unsigned char>(i)};
        client.SendTo(to, sent, sizeof sent);
    }
    unsigned char got[16];
    pl::NetAddress from;
    // The host answers what reached it, to whoever sent it: the relay.
    while (host.Receive(got, sizeof got, &from, kWaitMs) == 2 && got[0] == 'c') {
        ++trip.reached;
        got[0] = 'h';
        host.SendTo(from, got, 2);
    }
    while (client.Receive(got, sizeof got, &from, kWaitMs) == 2 && got[0] == 'h')
        ++trip.answered;
    trip.status = relay.Stop(10000);
    trip.out = relay.Out();
    return trip;
}

TEST(LossyRelayTool, DatagramsGoBothWaysWithoutLossAndNoneAtAWholeLoss)
{
    const Trip clean = RoundTrip("0");
    EXPECT_EQ(clean.reached, kDatagrams);
    EXPECT_EQ(clean.answered, kDatagrams);
    EXPECT_EQ(clean.status, 0) << "a stop asked for is a clean end";
    EXPECT_NE(clean.out.find("forwarded " + std::to_string(2 * kDatagrams) + ", lost 0"), std::string::npos)
        << clean.out;

    const Trip lost = RoundTrip("100");
    EXPECT_EQ(lost.reached, 0);
    EXPECT_EQ(lost.answered, 0);
    EXPECT_EQ(lost.status, 0);
    EXPECT_NE(lost.out.find("forwarded 0, lost " + std::to_string(kDatagrams)), std::string::npos) << lost.out;
}

} // namespace
