// A network game the command line asks for and cannot have, in a real X
// window (Xvfb) through both drivers: no game answers at the address, the
// game is full, the host speaks another protocol version, the port to host
// on is taken. The window shows the message box that says why (over no
// intro and no menu); once the player closes it the program ends with
// status 1 and the same reason in one line on standard error.
#include "WindowKit.h"
#include "game/app/multiplayer/OtherVersionHost.h"

#include "platform/net/UdpSocket.h"

#include <memory>

namespace {

using namespace windowkit;

constexpr double kMessageSeconds = 20.0;
constexpr double kEndSeconds = 20.0;
constexpr int kHostPatienceMs = 120000;

enum class Failure { kNoAnswer, kFull, kOtherVersion, kPortTaken };

struct FailureCase {
    Failure failure;
    const char* name;
};
const FailureCase kFailures[] = {
    {Failure::kNoAnswer, "noanswer"},
    {Failure::kFull, "full"},
    {Failure::kOtherVersion, "version"},
    {Failure::kPortTaken, "porttaken"},
};

class NetFailureWindow : public GameInWindow {
protected:
    // Waits up to ms for a line of the file that begins with prefix; the
    // rest of the line, or "".
    static std::string LineAfter(const std::string& path, const std::string& prefix, int ms)
    {
        for (int waited = 0; waited <= ms; waited += 100) {
            const std::string text = toolrun::ReadAll(path);
            const size_t at = text.find(prefix);
            const size_t nl = at == std::string::npos ? at : text.find('\n', at);
            if (nl != std::string::npos)
                return text.substr(at + prefix.size(), nl - at - prefix.size());
            Pause(100);
        }
        return "";
    }

    // A headless host on the null driver with room for itself alone; its
    // port, or "".
    std::string StartFullHost()
    {
        if (!hostRoot.Ok() || !MakeDataRoot(hostRoot, {"game/types/AirCraft.type", "game/modes/Zovuravu.mode"}))
            return "";
        if (!host.Start({VO_GAME, "--data", hostRoot.Path(), "--headless", "--driver", "gtnull", "--port", "0",
                         "log game.log", "set playertype AcHurricane", "set network true", "set maxplayers 1",
                         "set userlevel dogfight", "set mission Multiplayer", "server", "mode Zovuravu"},
                        {}, hostRoot.File("game.out")))
            return "";
        const std::string port = LineAfter(hostRoot.File("game.out"), "hosting on UDP port ", kHostPatienceMs);
        if (port.empty() || LineAfter(hostRoot.File("game.log"), "INFO: Player 1 activate", kHostPatienceMs).empty())
            return "";
        return port;
    }

    // The game in a window as the fixture starts it, without the leak
    // report at its end: the X display's libraries leave blocks of the
    // system's D-Bus library behind, which would turn the program's exit
    // status, what the test reads, into the sanitizer's.
    std::string StartGame(const std::vector<std::string>& lines)
    {
        return StartIn(game, root, "game", lines, kTitle, {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    }

    TempFolder hostRoot;
    xsession::Child host;
};

} // namespace

TEST_P(NetFailureWindow, EachFailureShowsItsMessageAndEndsWithStatusOne)
{
    // The dogfight mode beside what the fixture's root holds.
    const std::string mode = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/game/modes/Zovuravu.mode");
    ASSERT_FALSE(mode.empty());
    ASSERT_TRUE(toolrun::WriteFile(root.File("game/modes/Zovuravu.mode"), mode));
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.name);
        // What stands at the port, and what the player is told.
        pl::UdpSocket socket;
        std::unique_ptr<OtherVersionHost> other;
        std::string port, why;
        std::vector<std::string> lines = {"set playertype AcFw190", "join 127.0.0.1"};
        switch (c.failure) {
        case Failure::kNoAnswer:
            // A port that takes datagrams and answers none.
            ASSERT_TRUE(socket.Open(0));
            port = std::to_string(socket.LocalPort());
            why = "no game answered at '127.0.0.1' port " + port;
            break;
        case Failure::kFull:
            port = StartFullHost();
            ASSERT_NE(port, "") << toolrun::ReadAll(hostRoot.File("game.out"))
                                << toolrun::ReadAll(hostRoot.File("game.log"));
            why = "The game is full (1 of 1 players)";
            break;
        case Failure::kOtherVersion:
            other = std::make_unique<OtherVersionHost>();
            ASSERT_TRUE(other->Ok());
            port = std::to_string(other->Port());
            why = "refused the join: " + OtherVersionHost::Why();
            break;
        case Failure::kPortTaken:
            // Another program holds the port.
            ASSERT_TRUE(socket.Open(0));
            port = std::to_string(socket.LocalPort());
            why = "UDP port " + port + " cannot be opened";
            lines = {"set playertype AcHurricane", "set network true", "set mission Multiplayer", "server",
                     "mode Zovuravu"};
            break;
        }
        lines.insert(lines.begin(), {"--port", port});
        ASSERT_FALSE(StartGame(lines).empty()) << Output();
        // The whole picture: the box on its own, no intro and no menu behind.
        EXPECT_EQ(ShowsGolden(display, Golden((std::string("netfailure_") + c.name).c_str()), kMessageSeconds), "")
            << Output();
        // Until the player closes the message, the program waits; Enter
        // presses its Ok.
        EXPECT_TRUE(game.Running()) << Output();
        display.Key(Window(), "Return");
        EXPECT_EQ(game.Wait(kEndSeconds), 1) << Output();
        const std::string out = Output();
        EXPECT_NE(out.find("game: no network game: "), std::string::npos) << out;
        EXPECT_NE(out.find(why), std::string::npos) << out;
        // No match started.
        const std::string log = toolrun::ReadAll(root.File("game.log"));
        EXPECT_EQ(log.find("Mission set: Zovuravu"), std::string::npos) << log;
        game.Stop();
        host.Stop();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, NetFailureWindow, ::testing::ValuesIn(kDrivers), DriverName);
