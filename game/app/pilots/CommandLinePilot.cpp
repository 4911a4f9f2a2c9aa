/*
 * Settles on a pilot without a login window, loads the roster into the main pilot container and
 * stores the name in the console. A name already set decides the file; the roster folder is
 * searched only when there is none. Each failure falls through to the next source of a name, so
 * the result is not empty.
 */
#include "app/pilots/CommandLinePilot.h"

#include "app/ConsoleQuote.h"
#include "app/pilots/PilotRoster.h"

#include "platform/sys/FindFile.h"
#include "platform/sys/Path.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/files/VoFiles.h"
#include "voengine/core/root/VoRoot.h"

#include <cstring>

namespace {

// The roster file of the first pilot by name; "" when there is none.
std::string FirstRosterFile()
{
    pl::FindFile find;
    const std::string pattern = std::string(PilotRoster::kFolder) + "\\*.roster";
    for (bool more = find.FindFirst(pattern.c_str()); more; more = find.FindNext())
        if (!find.IsDirectory())
            return find.Name();
    return std::string();
}

} // namespace

std::string CommandLinePilot::Choose(NfMain& main)
{
    NfConsole* console = main.GetConsole();
    const char* set = console->GetStringVariable("playername");
    // Null, empty and the unset marker all count as no name.
    std::string name = set && *set && std::strcmp(set, kUnsetName) != 0 ? set : "";
    std::string file = name.empty() ? FirstRosterFile() : name + ".roster";
    // Without this file the container is not read, but a name that was set is kept.
    if (!file.empty() && !pl::IsFile(PilotRoster::FilePath(file).c_str()))
        file.clear();
    VoChunkContainer* pilot = main.GetPilotChunks();
    if (!file.empty() && pilot->Read(PilotRoster::FilePath(file).c_str())) {
        const std::string rosterName = PilotRoster::ReadString(pilot, "NAME");
        // A roster without a NAME is called after its file: Ace.roster gives Ace.
        if (name.empty())
            name = rosterName.empty() ? file.substr(0, file.size() - std::strlen(".roster")) : rosterName;
    }
    if (name.empty())
        name = kDefaultName;
    console->Execute("sets playername %s", ConsoleQuote(name.c_str()).c_str());
    return name;
}
