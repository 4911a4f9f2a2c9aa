// Carries reliable messages both ways between a client and a server on
// loopback, first directly, then through a relay that loses 30%, repeats 10%
// and reorders datagrams, and prints the messages delivered per second and
// the median and 99th-percentile delivery latency.
// Then it measures joins up to the player id and a fast-mode download, clean
// and through the relay, next to their goals.
//   net_bench [--messages N] [--lossy-messages N] [--family udp|ipx|both] [--seed N]
//             [--joins N] [--transfer-bytes N]

#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"
#include "LossyRelay.h"

#include "platform/net/IpxSocket.h"
#include "platform/net/UdpSocket.h"
#include "platform/sys/Clock.h"
#include "voengine/net/VoNet.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kInFlight = 128; // undelivered messages per direction
// Flow keeps the message number in bytes 0 to 3 and the send time in bytes 8 to 15, so this must
// not go below 16.
constexpr uint32_t kPayload = 64;
// Bounds the delivery loops of Run and TransferOnce, so that messages that do not arrive end in a
// reported failure rather than an endless wait.
constexpr double kLimitSeconds = 300;

const char* const kUsage =
    "usage: net_bench [--messages N] [--lossy-messages N] [--family udp|ipx|both] [--seed N]\n"
    "                 [--joins N] [--transfer-bytes N]\n"
    "  Carries N reliable messages each way between a client and a server on\n"
    "  loopback (default 20000), then the lossy number (default 1000) through a\n"
    "  relay that loses 30%, repeats 10% and reorders datagrams; prints\n"
    "  messages per second and median and 99th-percentile delivery latency.\n"
    "  Then (UDP) N joins (default 8) up to the player id, clean, at 30% and at\n"
    "  50% loss, and a fast-mode download (default 1 MB), clean and at 30% loss.\n"
    "  -h, --help      this text\n";

int64_t NowUs() { return pl::PerfCounter() * 1000000 / pl::PerfFrequency(); }

// ok starts false, so the early return in Run counts as a failure. latencyUs holds both directions
// together.
struct Result {
    bool ok = false;
    double seconds = 0;
    std::vector<int64_t> latencyUs;
};

// One direction's bookkeeping: what was sent and what arrived, in order.
struct Flow {
    int sent = 0;
    int delivered = 0;
    bool inOrder = true;

    // Stamps the message with its number and the current time. The number goes up only if the net
    // accepts the message, so a refused one is tried again under the same number by the loop in
    // Run. Latency therefore starts before Flush and includes waiting in the sender.
    void Put(Net& net, uint32_t type, int32_t connection)
    {
        uint8_t payload[kPayload] = {};
        const int64_t stamp = NowUs();
        memcpy(payload, &sent, sizeof sent);
        memcpy(payload + 8, &stamp, sizeof stamp);
        NetMessage m;
        m.type = type;
        m.connection = connection;
        m.data = payload;
        m.length = kPayload;
        if (net.PutMessage(&m, true))
            ++sent;
    }
    // delivered doubles as the number expected next. If 0, 1 and 3 arrive, 3 is compared with 2
    // and inOrder turns false for good; a repeated message shows up the same way. Sender and
    // receiver share one process, so subtracting the stamps from one clock is valid.
    void Take(const NetMessage& m, std::vector<int64_t>* latency)
    {
        if (m.length != kPayload)
            return;
        int number;
        int64_t stamp;
        memcpy(&number, m.data, sizeof number);
        memcpy(&stamp, m.data + 8, sizeof stamp);
        inOrder = inOrder && number == delivered;
        ++delivered;
        latency->push_back(NowUs() - stamp);
    }
};

// Joins one client to a server that is already open, then pumps numbered messages both ways until
// all have arrived or the time limit passes. Sending and receiving for both ends happen in this
// one loop, so each side's progress is known exactly. front and back are used only when lossy is
// set and may be null otherwise.
template <typename Server, typename Client>
Result Run(const char* connectText, std::unique_ptr<pl::DatagramSocket> front,
           std::unique_ptr<pl::DatagramSocket> back, const pl::NetAddress& serverAt, Server& server, int messages,
           bool lossy, uint32_t seed)
{
    Result r;
    Client client;
    std::unique_ptr<LossyRelay> relay;
    int port = server.GetPort();
    if (lossy) {
        relay = std::make_unique<LossyRelay>(std::move(front), std::move(back), serverAt, seed);
        port = relay->Port();
    }
    if (!client.Connect(connectText, port)) {
        fprintf(stderr, "net_bench: the client could not join\n");
        return r;
    }
    NetMessage m;
    int32_t id = 0;
    // Empties the server's queue to find the connection the downward messages must be addressed
    // to. The client's queue is emptied next, so nothing from the join is left to be read by the
    // measuring loop.
    while (server.GetMessage(&m))
        if (m.type == NETMSG_CONNECT)
            id = m.connection;
    while (client.GetMessage(&m)) {
    }
    // Set after the join, so that these odds fall on the measured messages and not on connecting.
    if (lossy) {
        LossyRelay::Odds odds;
        odds.drop = 0.3;
        odds.duplicate = 0.1;
        odds.reorder = 0.1;
        relay->SetOdds(odds);
    }

    Flow up, down;
    const int64_t start = NowUs();
    // The window limits how much is queued: with 128 messages undelivered, sending in that
    // direction pauses until Take counts an arrival. Without it, latency would mostly measure the
    // length of the queue.
    while ((up.delivered < messages || down.delivered < messages) && NowUs() - start < kLimitSeconds * 1e6) {
        while (up.sent < messages && up.sent - up.delivered < kInFlight)
            up.Put(client, NETMSG_CLIENTDATA, 0);
        while (down.sent < messages && down.sent - down.delivered < kInFlight)
            down.Put(server, NETMSG_SERVERDATA, id);
        client.Flush();
        server.Flush();
        while (server.GetMessage(&m))
            if (m.type == NETMSG_CLIENTDATA)
                up.Take(m, &r.latencyUs);
        while (client.GetMessage(&m))
            if (m.type == NETMSG_SERVERDATA)
                down.Take(m, &r.latencyUs);
        pl::SleepMs(0);
    }
    r.seconds = static_cast<double>(NowUs() - start) / 1e6;
    // Requires exact counts, so a message delivered twice fails the run just as a lost one does.
    r.ok = up.delivered == messages && down.delivered == messages && up.inOrder && down.inOrder;
    if (!r.ok)
        fprintf(stderr, "net_bench: %d and %d of %d delivered%s\n", up.delivered, down.delivered, messages,
                up.inOrder && down.inOrder ? "" : ", out of order");
    return r;
}

// Prints nothing for a failed run, for which Run has already written the reason. It sorts the
// latencies in place, hence the non-const reference.
void Report(const char* family, const char* link, int messages, Result& r)
{
    if (!r.ok || r.latencyUs.empty())
        return;
    std::sort(r.latencyUs.begin(), r.latencyUs.end());
    const double median = r.latencyUs[r.latencyUs.size() / 2] / 1000.0;
    // With 20000 messages each way there are 40000 latencies, and this picks index 39600. The rate
    // printed below counts both directions, hence the 2.
    const double p99 = r.latencyUs[std::min(r.latencyUs.size() - 1, r.latencyUs.size() * 99 / 100)] / 1000.0;
    printf("%-3s %-14s %6d messages each way in %7.3f s: %9.0f messages/s; latency median %8.3f ms, "
           "99th percentile %8.3f ms\n",
           family, link, messages, r.seconds, 2.0 * messages / r.seconds, median, p99);
}

// Runs the clean and the lossy measurement against one server. The second run takes place even if
// the first failed, and both must succeed for a true result.
template <typename Server, typename Client, typename Socket>
bool Family(const char* name, const char* connectText, const pl::NetAddress& loopback, long messages, long lossy,
            uint32_t seed)
{
    Server server;
    if (!server.Open(0)) {
        fprintf(stderr, "net_bench: no %s server\n", name);
        return false;
    }
    pl::NetAddress at = loopback;
    // Open was given port 0, so the real port has to be asked for; the relay needs it to reach the
    // server.
    at.port = server.GetPort();
    Result clean = Run<Server, Client>(connectText, nullptr, nullptr, at, server, static_cast<int>(messages), false,
                                       seed);
    Report(name, "clean loopback", static_cast<int>(messages), clean);
    Result bad = Run<Server, Client>(connectText, std::make_unique<Socket>(), std::make_unique<Socket>(), at, server,
                                     static_cast<int>(lossy), true, seed);
    Report(name, "lossy relay", static_cast<int>(lossy), bad);
    return clean.ok && bad.ok;
}

// A relay in front of server at the given loss (none for 0), or null for a
// direct link; the port the client then talks to.
std::unique_ptr<LossyRelay> Link(UdpServer& server, double loss, uint32_t seed, int* port)
{
    *port = server.GetPort();
    if (loss <= 0)
        return nullptr;
    // 0x7f000001 is 127.0.0.1. The caller must keep the returned relay for as long as the client
    // talks through it.
    auto relay = std::make_unique<LossyRelay>(std::make_unique<pl::UdpSocket>(), std::make_unique<pl::UdpSocket>(),
                                              pl::NetAddress::Ipv4(0x7f000001, server.GetPort()), seed);
    LossyRelay::Odds odds;
    odds.drop = loss;
    relay->SetOdds(odds);
    *port = relay->Port();
    return relay;
}

// Joins as the game does, up to its player id: the Challenge and Accepted,
// then the host's PlayerID, with both sides polled as their frames would.
// The seconds it took, or -1 when the join failed within the game's waits.
double JoinOnce(UdpServer& server, double loss, uint32_t seed)
{
    int port = 0;
    std::unique_ptr<LossyRelay> relay = Link(server, loss, seed, &port);
    // Started after Link, so that setting up the relay is not counted as joining time.
    const int64_t start = NowUs();
    UdpClient client;
    // The client's Connect blocks; the host answers on a thread of its own
    // meanwhile, as its frames would.
    std::atomic<bool> joining{true};
    std::thread host([&] {
        while (joining) {
            NetMessage m;
            while (server.GetMessage(&m)) {
                if (m.type != NETMSG_CONNECT)
                    continue;
                // A player id of 2 in four bytes, low byte first. BenchJoins needs just the
                // message's arrival; the wait below does not look at the value.
                uint8_t id[4] = {2, 0, 0, 0};
                NetMessage reply;
                reply.type = NETMSG_PLAYERID;
                reply.connection = m.connection;
                reply.data = id;
                reply.length = sizeof id;
                server.PutMessage(&reply, true);
                reply.data = nullptr;
            }
            pl::SleepMs(5);
        }
    });
    bool joined = client.Connect("127.0.0.1", port);
    // Counted from the end of Connect, so a join may take up to this long on top of the time
    // Connect itself spent.
    const int64_t idWait = 20000000; // the game's wait for its player id, in microseconds
    const int64_t asked = NowUs();
    bool gotId = false;
    while (joined && !gotId && NowUs() - asked < idWait) {
        NetMessage m;
        // Keeps reading after the id has come, and the "or" stops a later message from clearing
        // gotId.
        while (client.GetMessage(&m))
            gotId = gotId || m.type == NETMSG_PLAYERID;
        pl::SleepMs(1);
    }
    // Taken before the client closes, so that the clean-up below is not part of the result.
    const double seconds = static_cast<double>(NowUs() - start) / 1e6;
    client.Close();
    // The thread must have ended before the server is read here again, since until then it takes
    // messages from the same queue.
    joining = false;
    host.join();
    // What the client's leaving left on the host goes before the next join.
    for (int i = 0; i < 50 && server.GetConnectionCount() > 0; ++i) {
        NetMessage m;
        while (server.GetMessage(&m)) {
        }
        pl::SleepMs(2);
    }
    return joined && gotId ? seconds : -1;
}

// Times repeated joins against one server at three loss rates. Failed joins are counted but left
// out of the median and the longest time; if all fail, both print as 0. The outcome does not
// affect the exit status.
void BenchJoins(int joins, uint32_t seed)
{
    UdpServer server;
    if (!server.Open(0)) {
        fprintf(stderr, "net_bench: no udp server\n");
        return;
    }
    for (double loss : {0.0, 0.3, 0.5}) {
        std::vector<double> times;
        int failed = 0;
        for (int i = 0; i < joins; ++i) {
            // A seed of its own for each join varies the losses, while all three rates and later
            // runs use the same series.
            const double t = JoinOnce(server, loss, seed + uint32_t(i));
            if (t < 0)
                ++failed;
            else
                times.push_back(t);
        }
        std::sort(times.begin(), times.end());
        const double median = times.empty() ? 0 : times[times.size() / 2];
        const double worst = times.empty() ? 0 : times.back();
        printf("udp join to player id, %2.0f%% loss: %d of %d joined, median %6.3f s, longest %6.3f s "
               "(goal: every join, within the 20 s waits)\n",
               loss * 100, joins - failed, joins, median, worst);
    }
}

// A fast-mode download as the host sends it: every 800-byte chunk put at
// once, the client polling as its wait for the transfer does.
double TransferOnce(UdpServer& server, double loss, uint32_t bytes, uint32_t seed)
{
    int port = 0;
    std::unique_ptr<LossyRelay> relay = Link(server, loss, seed, &port);
    UdpClient client;
    if (!client.Connect("127.0.0.1", port))
        return -1;
    NetMessage m;
    int32_t id = 0;
    // Waits up to 200 rounds of about a millisecond for the server to report the connection;
    // messages of other types leave id as it was.
    for (int i = 0; i < 200 && id == 0; ++i) {
        while (server.GetMessage(&m))
            id = m.type == NETMSG_CONNECT ? m.connection : id;
        pl::SleepMs(1);
    }
    const uint32_t chunk = 800;
    // Rounds up, so the default 1048576 bytes make 1311 chunks. Each message carries four more
    // bytes in front of its 800.
    const uint32_t chunks = (bytes + chunk - 1) / chunk;
    uint8_t data[4 + chunk] = {};
    const int64_t start = NowUs();
    // Unlike Run, this sets no limit on undelivered messages: the whole download is queued before
    // the client reads any of it, and that time is part of the result.
    for (uint32_t i = 0; i < chunks; ++i) {
        NetMessage c;
        c.type = NETMSG_SERVERDATA;
        c.connection = id;
        c.data = data;
        c.length = sizeof data;
        server.PutMessage(&c, true);
        c.data = nullptr;
    }
    uint32_t arrived = 0;
    while (arrived < chunks && NowUs() - start < kLimitSeconds * 1e6) {
        // The comparison adds 1 for a data message and 0 for others, so replies left from the join
        // are not counted as chunks.
        while (client.GetMessage(&m))
            arrived += m.type == NETMSG_SERVERDATA;
        // The host's frame resends what was not acknowledged.
        while (server.GetMessage(&m)) {
        }
        pl::SleepMs(1);
    }
    const double seconds = static_cast<double>(NowUs() - start) / 1e6;
    client.Close();
    for (int i = 0; i < 50 && server.GetConnectionCount() > 0; ++i) {
        while (server.GetMessage(&m)) {
        }
        pl::SleepMs(2);
    }
    // A missing chunk keeps the loop going until kLimitSeconds and then gives -1, which the caller
    // prints as FAILED.
    return arrived == chunks ? seconds : -1;
}

void BenchTransfers(uint32_t bytes, uint32_t seed)
{
    UdpServer server;
    if (!server.Open(0)) {
        fprintf(stderr, "net_bench: no udp server\n");
        return;
    }
    // A megabyte here is 1048576 bytes, so the default download is exactly 1.00 MB.
    const double mb = bytes / 1048576.0;
    const double clean = TransferOnce(server, 0, bytes, seed);
    if (clean > 0)
        printf("udp fast download of %.2f MB, clean loopback: %7.3f s, %7.2f MB/s (goal: at least 1 MB/s)\n", mb,
               clean, mb / clean);
    else
        printf("udp fast download of %.2f MB, clean loopback: FAILED\n", mb);
    const double lossy = TransferOnce(server, 0.3, bytes, seed);
    if (lossy > 0)
        printf("udp fast download of %.2f MB, 30%% loss:      %7.3f s, %7.2f MB/s (goal: 1 MB in under 60 s)\n", mb,
               lossy, mb / lossy);
    else
        printf("udp fast download of %.2f MB, 30%% loss: FAILED\n", mb);
}

} // namespace

int main(int argc, char** argv)
{
    int messages = 20000, lossy = 1000, seed = 1, joins = 8, transferBytes = 1 << 20;
    std::string family = "both";
    cli::CommandLine cl(argc, argv, "net_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--messages"))
            cl.Int(&messages, 1, 10000000);
        else if (cl.Is("--lossy-messages"))
            cl.Int(&lossy, 1, 1000000);
        else if (cl.Is("--joins"))
            cl.Int(&joins, 1, 1000);
        else if (cl.Is("--transfer-bytes"))
            cl.Int(&transferBytes, 800, 1 << 30);
        else if (cl.Is("--seed"))
            cl.Int(&seed, 0, 0x7fffffff);
        else if (cl.Is("--family")) {
            // The check runs only if a value was actually read, so a missing one is not reported a
            // second time as a wrong family.
            if (cl.Text(&family) && family != "udp" && family != "ipx" && family != "both")
                cl.Fail("--family: \"" + family + "\" is not udp, ipx or both");
        } else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);
    bool ok = true;
    const uint8_t network[4] = {0, 0, 0, 1}, node[6] = {0, 0, 127, 0, 0, 1};
    if (family != "ipx")
        ok = Family<UdpServer, UdpClient, pl::UdpSocket>("udp", "127.0.0.1", pl::NetAddress::Ipv4(0x7f000001, 0),
                                                         messages, lossy, static_cast<uint32_t>(seed)) &&
             ok;
    // Family stands before "&& ok" so that it is called even when the UDP run has failed; the
    // other way round, the IPX figures would be skipped.
    if (family != "udp")
        ok = Family<IpxServer, IpxClient, pl::IpxSocket>("ipx", "00000001:00007f000001",
                                                         pl::NetAddress::Ipx(network, node, 0), messages, lossy,
                                                         static_cast<uint32_t>(seed)) &&
             ok;
    if (family != "ipx") {
        BenchJoins(joins, static_cast<uint32_t>(seed));
        BenchTransfers(static_cast<uint32_t>(transferBytes), static_cast<uint32_t>(seed));
    }
    // Only the message runs decide the status; joins and downloads are printed beside their goals
    // for the reader to judge.
    return ok ? 0 : 1;
}
