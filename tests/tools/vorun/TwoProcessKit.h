#pragma once
// What the tests of vorun processes playing one network game over UDP on
// loopback share: each peer's data root made from the generated data and
// the modules its run needs, the host in the background on any free port
// until it says which, joiners started again until the host takes them (it
// refuses players until its own choice window is up), a lossy relay in
// front of the host for a player behind a poor link, and the logs.
#include "TempFolder.h"
#include "tools/ToolRun.h"
#include "tools/vorun/BackgroundProgram.h"
#include "tools/vorun/GeneratedData.h"
#include "voengine/net/LossyRelay.h"

#include "platform/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace twoprocess {

// The line a host prints once its port is open.
constexpr const char* kPortLine = "hosting on UDP port ";
// The line a joiner's log shows once the host has taken it.
constexpr const char* kTakenLine = "INFO: Get snapshot";
constexpr int kRetryPauseMs = 500;
constexpr int kStopMs = 5000;
constexpr uint32_t kLoopback = 0x7f000001;

inline std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A file of the build copied into a peer's data root: from a path, to a
// path under the root.
struct PeerFile {
    std::string from, to;
};

// A module of the build's game data, by its path under "game/".
inline PeerFile GameModule(const std::string& path)
{
    return {std::string(VO_DATA_DIR) + "/game/" + path, "game/" + path};
}
// A type plug-in the tests build, by its file name.
inline PeerFile TestModule(const std::string& name)
{
    return {std::string(VO_TEST_MODULE_DIR) + "/" + name, "game/types/" + name};
}
// A level script of the build played as the mission "LevelData".
inline PeerFile LevelScriptFile(const std::string& path) { return {path, "game/missions/LevelData.vos"}; }

// Links the generated data into the root and copies the files; a level
// script's text, when given, is the mission "LevelData". Fails the test
// when a file is missing (call it under ASSERT_NO_FATAL_FAILURE).
inline void MakePeerRoot(const TempFolder& root, const std::vector<PeerFile>& files,
                         const std::string& levelScript = std::string())
{
    ASSERT_NO_FATAL_FAILURE(LinkGeneratedData(root));
    for (const PeerFile& f : files) {
        const std::string bytes = toolrun::ReadAll(f.from);
        ASSERT_FALSE(bytes.empty()) << "missing " << f.from;
        const std::string to = root.File(f.to);
        ASSERT_TRUE(toolrun::MakeFolders(to.substr(0, to.rfind('/'))));
        ASSERT_TRUE(toolrun::WriteFile(to, bytes));
    }
    if (!levelScript.empty()) {
        ASSERT_TRUE(toolrun::MakeFolders(root.File("game/missions")));
        ASSERT_TRUE(toolrun::WriteFile(root.File("game/missions/LevelData.vos"), levelScript));
    }
}

// The host: vorun in the background on any free port of its data root,
// running the lines for the seconds; its output in the scratch folder, its
// log in its root.
class Host {
public:
    Host(const TempFolder& root, const TempFolder& scratch, int seconds, const std::vector<std::string>& lines,
         const std::string& log = "host.log")
        : m_root(root), m_log(log),
          m_program(VO_VORUN,
                    Joined({"--data", root.Path(), "--port", "0", "--seconds", std::to_string(seconds), "log " + log},
                           lines),
                    scratch.File("host.out"), scratch.File("host.err"))
    {
    }

    bool Started() const { return m_program.Started(); }
    // Waits up to ms for the port line: the port, or "" (Why() tells).
    std::string WaitForPort(int ms)
    {
        m_port = m_program.WaitForLine(kPortLine, ms);
        return m_port;
    }
    const std::string& Port() const { return m_port; }
    std::string Why() const { return "the host said no port:\n" + m_program.Out() + m_program.Err(); }

    bool Running() { return m_program.Running(); }
    std::string Out() const { return m_program.Out(); }
    std::string Err() const { return m_program.Err(); }
    std::string Log() const { return toolrun::ReadAll(m_root.File(m_log)); }
    // Waits up to ms for text in the log, after the first after in it when
    // one is given; the log then.
    std::string WaitForLog(const std::string& text, int ms, const std::string& after = "") const
    {
        return BackgroundProgram::WaitForText(m_root.File(m_log), text, ms, after);
    }
    int Stop(int ms = kStopMs) { return m_program.Stop(ms); }

private:
    const TempFolder& m_root;
    std::string m_log, m_port;
    BackgroundProgram m_program;
};

// A joiner's run to its end, and the log it wrote.
struct Joining {
    toolrun::Result run;
    std::string log;
};

// A joiner: vorun of its data root at the port, running the lines for the
// seconds, started again (at most tries times in all) while it ends
// without success; patienceMs more than the seconds end a run that hangs.
struct JoinerRun {
    const TempFolder& root;
    std::string port;
    int seconds = 0;
    int patienceMs = 0;
    int tries = 1;
    std::string log = "client.log";
};

inline Joining JoinUntilTaken(const JoinerRun& how, const std::vector<std::string>& lines)
{
    Joining j;
    for (int i = 0; i < how.tries; ++i) {
        toolrun::Options options;
        options.timeoutSeconds = how.patienceMs / 1000 + how.seconds;
        j.run = toolrun::Run(VO_VORUN,
                             Joined({"--data", how.root.Path(), "--port", how.port, "--seconds",
                                     std::to_string(how.seconds), "log " + how.log},
                                    lines),
                             options);
        j.log = toolrun::ReadAll(how.root.File(how.log));
        if (j.run.status == 0)
            break;
        usleep(kRetryPauseMs * 1000);
    }
    return j;
}

// A joiner in the background beside others: started again while it ended
// without the host having taken it.
class BackgroundJoiner {
public:
    BackgroundJoiner(const std::string& name, const TempFolder& root, const TempFolder& scratch, int seconds,
                     int tries, const std::vector<std::string>& lines, const std::string& log = "joiner.log")
        : m_name(name), m_root(root), m_scratch(scratch), m_seconds(seconds), m_tries(tries), m_lines(lines),
          m_log(log)
    {
    }

    void Start(const std::string& port)
    {
        m_port = port;
        ++m_started;
        const std::string tag = m_name + std::to_string(m_started);
        m_program = std::make_unique<BackgroundProgram>(
            VO_VORUN,
            Joined({"--data", m_root.Path(), "--port", port, "--seconds", std::to_string(m_seconds), "log " + m_log},
                   m_lines),
            m_scratch.File(tag + ".out"), m_scratch.File(tag + ".err"));
    }
    // Whether it still runs (started again when it was refused, or gave up
    // while the host let the players before it in); false once it is done
    // or out of tries.
    bool Poll()
    {
        if (!m_program)
            return false;
        if (m_program->Running())
            return true;
        if (Log().find(kTakenLine) == std::string::npos && m_started < m_tries) {
            usleep(kRetryPauseMs * 1000);
            Start(m_port);
            return true;
        }
        return false;
    }
    int Status() const { return m_program ? m_program->Status() : -1; }
    std::string Err() const { return m_program ? m_program->Err() : ""; }
    std::string Log() const { return toolrun::ReadAll(m_root.File(m_log)); }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    const TempFolder& m_root;
    const TempFolder& m_scratch;
    int m_seconds, m_tries;
    std::vector<std::string> m_lines;
    std::string m_log, m_port;
    std::unique_ptr<BackgroundProgram> m_program;
    int m_started = 0;
};

// Polls the joiners until every one is done or ms have passed.
inline void WaitForJoiners(const std::vector<BackgroundJoiner*>& joiners, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (bool any = true; any && std::chrono::steady_clock::now() < deadline;) {
        any = false;
        for (BackgroundJoiner* j : joiners)
            any = j->Poll() || any;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A relay in front of the host's port on loopback that loses that share of
// the datagrams either way (and repeats and holds back the shares given),
// drawn from the seed: a player behind it joins at Port() and reaches the
// host through it from its first datagram on.
class LossyLink {
public:
    LossyLink(const std::string& hostPort, double loss, uint32_t seed, double duplicate = 0.0, double reorder = 0.0)
        : m_relay(std::make_unique<LossyRelay>(std::make_unique<pl::UdpSocket>(), std::make_unique<pl::UdpSocket>(),
                                               pl::NetAddress::Ipv4(kLoopback, uint16_t(std::stoi(hostPort))), seed))
    {
        LossyRelay::Odds odds;
        odds.drop = loss;
        odds.duplicate = duplicate;
        odds.reorder = reorder;
        m_relay->SetOdds(odds);
    }
    std::string Port() const { return std::to_string(m_relay->Port()); }
    // Ends the relay (the host's end of it first).
    void Close() { m_relay.reset(); }

private:
    std::unique_ptr<LossyRelay> m_relay;
};

} // namespace twoprocess
