// Joins through a lossy link with the game's whole generated data: a host
// and N honest clients, each a vorun process of its own with a data root of
// its own (links to the generated one), every client behind a relay of its
// own that loses that share of the datagrams going either way. For each
// loss it prints how many clients reached the match within the deadline,
// next to the goal (every one), and how long they took; then how fast the
// first client downloaded a large file of the host's data through its
// relay, in the game's own transfer mode, next to its goal.
//   join_trial [--clients N] [--loss P[,P]...] [--deadline S] [--data DIR]
//              [--vorun FILE] [--seed N] [--keep DIR] [--download FILE]

#include "platform/cli/CommandLine.h"
#include "BackgroundProgram.h"
#include "LossyRelay.h"

#include "platform/net/UdpSocket.h"
#include "platform/sys/Module.h"
#include "platform/sys/Path.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kUsage =
    "usage: join_trial [--clients N] [--loss P[,P]...] [--deadline S] [--data DIR]\n"
    "                  [--vorun FILE] [--seed N] [--keep DIR] [--download FILE]\n"
    "  A host and N clients (default 8), each a vorun process on the generated\n"
    "  data root, every client joining through a relay of its own that loses P\n"
    "  percent of the datagrams either way (default 0,30,50: one trial each).\n"
    "  Prints the clients that reached the match within S seconds of asking the\n"
    "  host (default 60) next to the goal: all of them. A client's start before\n"
    "  it asks (loading the data) has two minutes of its own. Exit status 0 when\n"
    "  every client of every trial joined in time, 1 when one did not.\n"
    "  Once joined, the first client downloads FILE of the host's data root\n"
    "  (default frontend.kp; \"none\": no download) and its rate is printed\n"
    "  next to the goal of 1 MB/s.\n"
    "  --data DIR    the generated data root (default: ../data beside the program)\n"
    "  --vorun FILE  the vorun program (default: vorun beside this one)\n"
    "  --seed N      the relays' dice (default 1)\n"
    "  --keep DIR    leave each trial's data roots, logs and output in DIR\n"
    "                (default: a scratch folder removed at the end)\n"
    "  -h, --help    this text\n";

constexpr int kMaxClients = 32;
constexpr int kMaxLossPercent = 90;
constexpr uint32_t kLoopback = 0x7f000001;
// The host's own start: the level loaded and its player in the match.
constexpr int kHostReadyMs = 120000;
// A client's start, up to its first word to the host: the data loaded. The
// clients start at once, and on a loaded machine their loading alone took
// most of the join's deadline; the join is timed from the asking on.
constexpr int kClientStartMs = 120000;
constexpr int kPollMs = 100;
constexpr size_t kMaxNameLength = 120;
constexpr double kDownloadGoal = 1.0; // MB/s
constexpr int kDownloadAfterMs = 1000;
const char* const kDownloadStart = "File transfer: Downloading ";
const char* const kDownloadDone = "File transfer: Downloaded ";
// Whatever a peer's data root holds of the generated one; the rest (the
// pilots, the settings, the logs, the downloads) is its own.
const char* const kSharedEntries[] = {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc",
                                      "Graphics", "video",       "Music",        "game"};
const char* const kNeededEntries[] = {"Packlist.ini", "game"};
// A client asks the host with this line in its log, and is in the match
// once it took the host's snapshot of the game.
const char* const kAskingLine = "Attemping connect to ";
const char* const kJoinedLine = "INFO: Get snapshot";
const char* const kHostReadyLine = "INFO: Player 1 activate";
const char* const kLog = "trial.log";

std::string ReadText(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

long FileBytes(const std::string& path)
{
    long bytes = 0;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        if (std::fseek(f, 0, SEEK_END) == 0)
            bytes = std::ftell(f);
        std::fclose(f);
    }
    return bytes;
}

// A name that goes into a console line as it is: a relative path of
// letters, digits and . _ - / only, without "..".
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength || name[0] == '/' || name.find("..") != std::string::npos)
        return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-' && c != '/')
            return false;
    return true;
}

// The losses of "--loss 0,30,50", each a whole percentage.
bool ParseLosses(const std::string& text, std::vector<int>* losses, std::string* error)
{
    losses->clear();
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = text.find(',', at);
        const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        long long value = 0;
        if (!cli::ParseInt(item.c_str(), 0, kMaxLossPercent, &value))
            return *error = "--loss: \"" + item + "\" is no whole percentage from 0 to " +
                            std::to_string(kMaxLossPercent),
                   false;
        losses->push_back(int(value));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return true;
}

// A data root of links to the generated one.
bool MakePeerRoot(const std::string& data, const std::string& root, std::string* error)
{
    if (!pl::MakeDirs(root.c_str()))
        return *error = "cannot make " + root, false;
    for (const char* name : kSharedEntries) {
        const std::string from = data + "/" + name;
        if (!pl::FileExists(from.c_str()))
            continue;
        if (!pl::MakeLink(from.c_str(), (root + "/" + name).c_str()))
            return *error = "cannot link " + from + " into " + root, false;
    }
    return true;
}

struct Options {
    int clients = 8;
    std::vector<int> losses = {0, 30, 50};
    int deadline = 60;
    int seed = 1;
    std::string data, vorun, keep;
    std::string download = "frontend.kp";
};

struct Outcome {
    int joined = 0;
    std::vector<double> seconds; // of the clients that joined
    bool hostReady = false;
    double downloadSeconds = -1;     // the first client's download, when it ended well
};

std::vector<std::string> CommonArgs(const std::string& root, int seconds)
{
    return {"--data", root, "--headless", "--driver", "gtnull", "--no-console", "--splash", "none",
            "--seconds", std::to_string(seconds), std::string("log ") + kLog};
}

Outcome RunTrial(const Options& o, int lossPercent, const std::string& folder)
{
    Outcome outcome;
    std::string error;
    const std::string hostRoot = folder + "/host";
    if (!MakePeerRoot(o.data, hostRoot, &error)) {
        std::fprintf(stderr, "join_trial: %s\n", error.c_str());
        return outcome;
    }
    // The host outlives the slowest client's start and deadline.
    std::vector<std::string> hostArgs =
        CommonArgs(hostRoot, o.deadline + (kHostReadyMs + kClientStartMs) / 1000 + 30);
    hostArgs.insert(hostArgs.end(), {"--port", "0", "set playertype AcHurricane", "set playername Host",
                                     "set network true", "set gamename Trial",
                                     "set maxplayers " + std::to_string(o.clients + 1), "set userlevel dogfight",
                                     "set mission Multiplayer", "server", "mode Zovuravu"});
    BackgroundProgram host(o.vorun, hostArgs, folder + "/host.out", folder + "/host.err");
    const std::string port = host.WaitForLine("hosting on UDP port ", kHostReadyMs);
    const std::string hostLog = BackgroundProgram::WaitForText(hostRoot + "/" + kLog, kHostReadyLine, kHostReadyMs);
    if (port.empty() || hostLog.find(kHostReadyLine) == std::string::npos) {
        std::fprintf(stderr, "join_trial: the host did not start its match (see %s)\n", folder.c_str());
        return outcome;
    }
    outcome.hostReady = true;
    const uint16_t hostPort = uint16_t(std::stoi(port));

    struct Client {
        std::string root;
        std::unique_ptr<LossyRelay> relay;
        std::unique_ptr<BackgroundProgram> program;
        double askedAt = -1;     // seconds after the start, once it asked
        double joinedAfter = -1; // seconds after it asked, once it joined
    };
    std::vector<Client> clients(size_t(o.clients));
    for (int i = 0; i < o.clients; ++i) {
        Client& c = clients[size_t(i)];
        c.root = folder + "/client" + std::to_string(i + 1);
        if (!MakePeerRoot(o.data, c.root, &error)) {
            std::fprintf(stderr, "join_trial: %s\n", error.c_str());
            return outcome;
        }
        c.relay = std::make_unique<LossyRelay>(std::make_unique<pl::UdpSocket>(), std::make_unique<pl::UdpSocket>(),
                                               pl::NetAddress::Ipv4(kLoopback, hostPort),
                                               uint32_t(o.seed) * 1000u + uint32_t(lossPercent) * 100u + uint32_t(i));
        LossyRelay::Odds odds;
        odds.drop = lossPercent / 100.0;
        c.relay->SetOdds(odds);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < o.clients; ++i) {
        Client& c = clients[size_t(i)];
        std::vector<std::string> args = CommonArgs(c.root, o.deadline + 10);
        args.insert(args.end(), {"--port", std::to_string(c.relay->Port()), "set playertype AcFw190",
                                 "set playername Client" + std::to_string(i + 1)});
        if (i == 0 && o.download != "none")
            args.push_back(std::string("when \"") + kJoinedLine + "\" after " + std::to_string(kDownloadAfterMs) +
                           " download " + o.download);
        args.push_back("join 127.0.0.1");
        const std::string name = folder + "/client" + std::to_string(i + 1);
        c.program = std::make_unique<BackgroundProgram>(o.vorun, args, name + ".out", name + ".err");
    }
    // Each client's deadline runs from its asking; one that never asks is
    // given up after its start's time.
    const double startSeconds = kClientStartMs / 1000.0;
    auto late = [&o, startSeconds](const Client& c, double now) {
        return c.askedAt < 0 ? now > startSeconds : now > c.askedAt + o.deadline;
    };
    // The download is timed from its first line in the log to its last, as
    // often as the log is looked at, within the first client's deadline.
    double downloadFrom = -1;
    bool downloading = o.download != "none";
    for (int waiting = o.clients; waiting > 0 || downloading;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (downloading && late(clients[0], now))
            downloading = false;
        if (downloading) {
            const std::string log = ReadText(clients[0].root + "/" + kLog);
            if (downloadFrom < 0 && log.find(kDownloadStart) != std::string::npos)
                downloadFrom = now;
            if (downloadFrom >= 0 && log.find(kDownloadDone) != std::string::npos) {
                outcome.downloadSeconds = std::max(now - downloadFrom, double(kPollMs) / 1000.0);
                downloading = false;
            } else if (log.find("File transfer: Failed") != std::string::npos || !clients[0].program->Running()) {
                downloading = false;
            }
        }
        waiting = 0;
        for (Client& c : clients) {
            if (c.joinedAfter >= 0 || late(c, now))
                continue;
            const std::string log = ReadText(c.root + "/" + kLog);
            if (c.askedAt < 0 && log.find(kAskingLine) != std::string::npos)
                c.askedAt = now;
            if (c.askedAt >= 0 && log.find(kJoinedLine) != std::string::npos)
                c.joinedAfter = std::max(now - c.askedAt, 0.0);
            else if (c.program->Running())
                ++waiting;
        }
    }
    for (Client& c : clients) {
        if (c.joinedAfter >= 0) {
            ++outcome.joined;
            outcome.seconds.push_back(c.joinedAfter);
        }
        c.program->Stop(5000);
    }
    host.Stop(5000);
    return outcome;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    std::string losses;
    cli::CommandLine cl(argc, argv, "join_trial", kUsage);
    while (cl.Next()) {
        if (cl.Is("--clients"))
            cl.Int(&o.clients, 1, kMaxClients);
        else if (cl.Is("--loss")) {
            std::string error;
            if (cl.Text(&losses) && !ParseLosses(losses, &o.losses, &error))
                cl.Fail(error);
        } else if (cl.Is("--deadline"))
            cl.Int(&o.deadline, 1, 3600);
        else if (cl.Is("--seed"))
            cl.Int(&o.seed, 0, 1000000);
        else if (cl.Is("--data"))
            cl.Text(&o.data);
        else if (cl.Is("--vorun"))
            cl.Text(&o.vorun);
        else if (cl.Is("--keep"))
            cl.Text(&o.keep);
        else if (cl.Is("--download")) {
            if (cl.Text(&o.download) && !IsPlainName(o.download))
                cl.Fail("--download: \"" + o.download + "\" is no plain relative path of the data root");
        }
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    o.data = pl::AbsolutePath((o.data.empty() ? pl::ProgramDir() + "/../data" : o.data).c_str());
    o.vorun = o.vorun.empty() ? pl::ProgramDir() + "/vorun" : pl::AbsolutePath(o.vorun.c_str());
    for (const char* name : kNeededEntries)
        if (!pl::FileExists((o.data + "/" + name).c_str())) {
            std::fprintf(stderr, "join_trial: the data root %s has no %s\n", o.data.c_str(), name);
            return 1;
        }
    if (!pl::IsFile(o.vorun.c_str())) {
        std::fprintf(stderr, "join_trial: no vorun at %s\n", o.vorun.c_str());
        return 1;
    }
    std::string scratch;
    if (!o.keep.empty()) {
        scratch = pl::AbsolutePath(o.keep.c_str());
        if (!pl::MakeDirs(scratch.c_str())) {
            std::fprintf(stderr, "join_trial: cannot make %s\n", scratch.c_str());
            return 1;
        }
    } else if (!pl::MakeTempFolder("/tmp", "join_trial_", &scratch)) {
        std::fprintf(stderr, "join_trial: no scratch folder in /tmp\n");
        return 1;
    }

    bool all = true;
    for (int loss : o.losses) {
        const std::string folder = scratch + "/loss" + std::to_string(loss);
        if (pl::FileExists(folder.c_str()) || !pl::MakeDirs(folder.c_str())) {
            std::fprintf(stderr, "join_trial: %s exists already or cannot be made\n", folder.c_str());
            all = false;
            break;
        }
        Outcome r = RunTrial(o, loss, folder);
        std::sort(r.seconds.begin(), r.seconds.end());
        const double median = r.seconds.empty() ? 0 : r.seconds[r.seconds.size() / 2];
        const double longest = r.seconds.empty() ? 0 : r.seconds.back();
        std::printf("%2d%% loss: %d/%d clients joined (goal %d/%d), median %5.1f s, longest %5.1f s "
                    "(goal: each within %d s of asking)%s\n",
                    loss, r.joined, o.clients, o.clients, o.clients, median, longest, o.deadline,
                    r.hostReady ? "" : "; the host never started its match");
        if (o.download != "none") {
            const double mb = double(FileBytes(o.data + "/" + o.download)) / 1048576.0;
            if (r.downloadSeconds > 0)
                std::printf("%2d%% loss: download of %s (%.2f MB) in %.1f s: %.2f MB/s (goal: at least %.0f MB/s)\n",
                            loss, o.download.c_str(), mb, r.downloadSeconds, mb / r.downloadSeconds, kDownloadGoal);
            else
                std::printf("%2d%% loss: download of %s (%.2f MB) did not end within %d s (goal: at least %.0f MB/s)\n",
                            loss, o.download.c_str(), mb, o.deadline, kDownloadGoal);
        }
        std::fflush(stdout);
        all = all && r.joined == o.clients;
    }
    if (o.keep.empty())
        pl::RemoveTree(scratch.c_str());
    else
        std::printf("logs: %s\n", scratch.c_str());
    return all ? 0 : 1;
}
