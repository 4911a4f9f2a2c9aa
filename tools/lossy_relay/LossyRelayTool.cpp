// A lossy link between one game client and a host, run by hand: the client
// joins the relay's port instead of the host's, and the relay forwards its
// datagrams either way, losing, repeating and reordering a share of them by
// the throw of seeded dice, and delaying them all as a long line does.
//   lossy_relay --to HOST:PORT [--listen PORT] [--loss P] [--duplicate P]
//               [--reorder P] [--delay MS] [--seed N] [--seconds S]

#include "platform/cli/CommandLine.h"
#include "LossyRelay.h"

#include "platform/net/HostLookup.h"
#include "platform/net/UdpSocket.h"
#include "platform/sys/QuitSignal.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {

const char* const kUsage =
    "usage: lossy_relay --to HOST:PORT [--listen PORT] [--loss P] [--duplicate P]\n"
    "                   [--reorder P] [--delay MS] [--seed N] [--seconds S]\n"
    "  Forwards UDP datagrams between one game client and the host at\n"
    "  HOST:PORT, losing P percent of them either way (default 30), so that\n"
    "  a join and a match over a bad link can be played on one machine:\n"
    "      game --port 19400 ...                      (the host)\n"
    "      lossy_relay --to 127.0.0.1:19400 --listen 19500 --loss 30\n"
    "      game --port 19500 'join 127.0.0.1'         (the client)\n"
    "  The client is whoever sends to the relay; the relay answers the last\n"
    "  one that did. Once listening it prints \"relaying UDP port N to\n"
    "  HOST:PORT\"; it runs until interrupted (Ctrl+C) or for S seconds, then\n"
    "  prints how many datagrams it forwarded, lost, repeated and reordered.\n"
    "  --to HOST:PORT  the host (a name or an address, port 1 to 65535)\n"
    "  --listen PORT   the relay's own UDP port (default 0: any free one)\n"
    "  --loss P        percent of the datagrams lost (0 to 100, default 30)\n"
    "  --duplicate P   percent that arrive twice (0 to 100, default 0)\n"
    "  --reorder P     percent held back behind the next one (0 to 100,\n"
    "                  default 0)\n"
    "  --delay MS      every datagram arrives MS milliseconds late, either\n"
    "                  way (0 to 5000, default 0): a slow line\n"
    "  --seed N        the dice (default 1)\n"
    "  --seconds S     stop after S seconds (default 0: until interrupted)\n"
    "  -h, --help      this text\n"
    "  Exit status 0 after a run, 1 when the host is unknown or the port\n"
    "  cannot be opened, 2 on a bad command line.\n";

constexpr int kMaxSeconds = 7 * 24 * 3600;
constexpr int kPollMs = 50;
// A slow line, not a dead one: well below the ten seconds a session waits
// on a silent peer before it drops it.
constexpr int kMaxDelayMs = 5000;

struct Options {
    std::string to;
    uint32_t host = 0;
    int port = 0;
    int listen = 0;
    float loss = 30.0f, duplicate = 0.0f, reorder = 0.0f;
    int delayMs = 0;
    int seed = 1;
    int seconds = 0;
};

// "HOST:PORT" split: the port within 1 to 65535; false with the reason.
bool SplitTarget(const std::string& text, std::string* host, int* port, std::string* why)
{
    const size_t colon = text.rfind(':');
    long long number = 0;
    if (colon == std::string::npos || colon == 0) {
        *why = "--to wants HOST:PORT, not \"" + text + "\"";
        return false;
    }
    if (!cli::ParseInt(text.substr(colon + 1).c_str(), 1, 65535, &number)) {
        *why = "--to: the port of \"" + text + "\" is not 1 to 65535";
        return false;
    }
    *host = text.substr(0, colon);
    *port = int(number);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    cli::CommandLine cl(argc, argv, "lossy_relay", kUsage);
    while (cl.Next()) {
        if (cl.Is("--to"))
            cl.Text(&o.to);
        else if (cl.Is("--listen"))
            cl.Int(&o.listen, 0, 65535);
        else if (cl.Is("--loss"))
            cl.Float(&o.loss, 0.0f, 100.0f);
        else if (cl.Is("--duplicate"))
            cl.Float(&o.duplicate, 0.0f, 100.0f);
        else if (cl.Is("--reorder"))
            cl.Float(&o.reorder, 0.0f, 100.0f);
        else if (cl.Is("--delay"))
            cl.Int(&o.delayMs, 0, kMaxDelayMs);
        else if (cl.Is("--seed"))
            cl.Int(&o.seed, 0, 2147483647);
        else if (cl.Is("--seconds"))
            cl.Int(&o.seconds, 0, kMaxSeconds);
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    if (o.to.empty()) {
        cl.Fail("--to HOST:PORT is needed: the host to relay to");
        return cl.Status();
    }
    std::string host, why;
    if (!SplitTarget(o.to, &host, &o.port, &why)) {
        cl.Fail(why);
        return cl.Status();
    }
    if (!pl::LookupHost(host.c_str(), &o.host)) {
        std::fprintf(stderr, "lossy_relay: no host \"%s\"\n", host.c_str());
        return 1;
    }
    // Before the relay's threads start, so that they leave the signals to
    // this one.
    pl::CatchQuitSignals();
    LossyRelay relay(std::make_unique<pl::UdpSocket>(), std::make_unique<pl::UdpSocket>(),
                     pl::NetAddress::Ipv4(o.host, uint16_t(o.port)), uint32_t(o.seed), uint16_t(o.listen));
    if (!relay.IsOpen()) {
        std::fprintf(stderr, "lossy_relay: UDP port %d cannot be opened: %s\n", o.listen, relay.Error().c_str());
        return 1;
    }
    LossyRelay::Odds odds;
    odds.drop = o.loss / 100.0;
    odds.duplicate = o.duplicate / 100.0;
    odds.reorder = o.reorder / 100.0;
    odds.delayMs = o.delayMs;
    relay.SetOdds(odds);
    std::printf("relaying UDP port %u to %s:%d\n", unsigned(relay.Port()), pl::DottedText(o.host).c_str(), o.port);
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(o.seconds);
    while (!pl::QuitSignalled() && (o.seconds == 0 || std::chrono::steady_clock::now() < end))
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    std::printf("forwarded %u, lost %u, repeated %u, reordered %u\n", relay.Forwarded(), relay.Dropped(),
                relay.Duplicated(), relay.Reordered());
    return 0;
}
