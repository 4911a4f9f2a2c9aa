/*
 * Judges whether the hosting or joining that a console line asked for came about. The line is cut
 * to its first word, and only "join" and "server", in upper or lower case, lead to a look at the
 * session. It has to be called after the line has run, since it reads the state the line left
 * behind.
 */
#include "GameStart.h"

#include "platform/sys/NoCase.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"

namespace vorun {

namespace {
// The first word of a console line.
std::string Command(const std::string& line)
{
    // For "  server x" start is 2 and end is 8, which gives "server". A blank line gives an empty
    // word, which GameStarted answers with true.
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::string();
    const size_t end = line.find_first_of(" \t", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
} // namespace

bool GameStarted(const std::string& line, NfMain& main, std::string* why)
{
    const std::string command = Command(line);
    const bool join = pl::EqualNoCase(command.c_str(), "join");
    const bool host = pl::EqualNoCase(command.c_str(), "server");
    if (!join && !host)
        return true;
    NfServer* server = main.GetServer();
    NfConsole* console = main.GetConsole();
    const bool network = console && console->GetVariable("network") && console->GetBooleanVariable("network");
    // A taken port ends the hosting before anything else can.
    if (host && network && server && server->GetServerPort(NfServer::kUdpServer) == 0) {
        *why = "the game is not hosted on UDP port " + std::to_string(server->GetPort()) + " (is it taken?)";
        return false;
    }
    // Hosting must pass this as well: the host's own player has to be connected and granted, with
    // or without a network.
    if (!server || !server->IsConnected() || !main.IsPlayerGranted()) {
        *why = join ? "joining failed (" + line + "); the console says why" : "hosting failed; the console says why";
        return false;
    }
    return true;
}

} // namespace vorun
