// Loading and restarting the mission: the script on the host, the host's
// level on a client.
#include "voengine/mission/NfMission.h"

#include "ek/scene/nodes/EkWorld.h"
#include "ek/render/device/GtScreen.h"
#include "platform/sys/Random.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/session/NfTransferName.h"
#include "voengine/gui/GuiMessage.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoProcess.h"

#include <cstdio>
#include <string>

namespace {
// The script of a mission: "Game\Missions\<name>.vos"; empty when the name
// could lead anywhere else.
std::string ScriptPath(const char* mission)
{
    // A separator would let the name leave the missions folder. A plain name such as "alpha"
    // becomes "Game\Missions\alpha.vos" and must still pass IsSafe; callers take an empty result
    // as a refusal.
    if (!mission || !*mission || std::string(mission).find_first_of("\\/") != std::string::npos)
        return std::string();
    const std::string path = std::string("Game\\Missions\\") + mission + ".vos";
    return NfTransferName::IsSafe(path.c_str()) ? path : std::string();
}
} // namespace

// The window needs m_main for its two texts, looked up by number in the zone; the line is printed
// even when there is no m_main.
void NfMission::ShowFailure(int caption, int text, const char* line)
{
    if (m_main) {
        const NfZone& zone = m_main->GetZone();
        new GuiMessage(NfZone::GetText(&zone, caption), NfZone::GetText(&zone, text));
    }
    // Passed as an argument, not as the format, because the line can contain a mission name with
    // percent signs.
    NfPrintError("%s", line);
}

// Shared by Load, which wants failure windows, and Start, which only prints. Each step needs the
// one before: a checked name, a loaded script, the mission's object, its process, then the two
// setup events. The first step that fails ends the run with false.
bool NfMission::RunScript(bool windows)
{
    NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
    const char* mission = console ? console->GetStringVariable("mission") : nullptr;
    if (!mission || !*mission) {
        if (windows)
            ShowFailure(90, 91, "NfMission: Mission variable not set.");
        else
            NfPrintError("NfMission: Mission variable not set.");
        return false;
    }
    // The variable's buffer changes with the next console line.
    const std::string name = mission;
    // A multiplayer mission includes the script of the user level this
    // variable names: the name is checked before it becomes a file name.
    if (!console->GetBooleanVariable("force_mission"))
        if (const char* userLevel = console->GetStringVariable("userlevel"))
            if (!CheckUserLevelName(std::string(userLevel).c_str(), windows))
                return false;
    const std::string path = ScriptPath(name.c_str());
    if (path.empty() || !LoadScript(path.c_str()) || m_database.IsError()) {
        // A script with errors would run half: it fails like a missing one.
        if (windows)
            ShowFailure(90, 96, "Error loading script!");
        else
            NfPrintError("Error loading script!");
        return false;
    }
    // The script has to define an object with the mission's own name: mission "alpha" needs an
    // object "alpha", or nothing can be started.
    VoObject* object = m_database.GetObjectByName(name.c_str());
    if (!object) {
        char line[400];
        std::snprintf(line, sizeof line, "Script error: object %s not found.", name.c_str());
        if (windows)
            ShowFailure(94, 95, line);
        else
            NfPrintError("%s", line);
        return false;
    }
    VoProcess* process = m_database.NewProcess("mission", object, this);
    if (!process)
        return false;
    // The local copy of the flag stays readable even if the event ends the mission. Once it reads
    // false, no member may be touched, hence the return before m_startCount is read.
    auto alive = m_alive;
    process->StartEvent("SetupLevelData", nullptr, true);
    if (!*alive)
        return false;
    // Tested only after SetupLevelData has run, since that event is the script's chance to add
    // start positions. With none, SetupServer is not started.
    if (m_startCount == 0) {
        if (windows)
            ShowFailure(92, 93, "No start positions found in level!!");
        else
            NfPrintError("No start positions found in level!!");
        return false;
    }
    // Looked up again by name because the process may have ended during the first event, leaving
    // the earlier pointer stale. If it is gone, SetupServer is skipped and the run still counts as
    // a success.
    if (VoProcess* again = m_database.GetProcessByName("mission"))
        again->StartEvent("SetupServer", nullptr, true);
    return *alive;
}

// A local server takes the script path; otherwise the level named by the net variables is loaded.
// Both paths end in the same screen setup, and false means the load stopped early.
bool NfMission::Load()
{
    if (m_world)
        m_world->name.SetName(kWorldName);
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
    if (!console)
        return false;
    auto alive = m_alive;
    if (server && server->IsLocal()) {
        const char* mission = console->GetStringVariable("mission");
        if (!mission || !*mission) {
            ShowFailure(90, 91, "NfMission: Mission variable not set.");
            return false;
        }
        // The built-ins and include paths have to be in place before RunScript loads a script that
        // uses them. Start calls RunScript without this step, so it relies on Load having been
        // through here.
        SetupVoFunctions(m_database);
        m_database.AddIncludePath("user\\save\\levels");
        m_database.AddIncludePath("game\\missions");
        SetupVoServerFunctions(m_database);
        if (!RunScript(true))
            return false;
    } else {
        // A user level takes precedence: netlevel is used only when netuserlevel is null or empty.
        const char* userLevel = console->GetStringVariable("netuserlevel");
        const char* level = console->GetStringVariable("netlevel");
        bool loaded = false;
        if (userLevel && *userLevel) {
            const std::string name = userLevel;
            loaded = LoadLevel(name.c_str(), true);
        } else if (level && *level) {
            const std::string name = level;
            loaded = LoadLevel(name.c_str(), false);
        } else {
            ShowFailure(92, 97, "MissionLoad: No level is specified.");
            return false;
        }
        // Loading can end the mission, so the flag is tested before m_main is used again.
        if (!*alive)
            return false;
        // A joiner names the level it plays as the host does, in the same
        // words.
        m_main->Write("Loading %s...  %s\n", userLevel && *userLevel ? userLevel : level, loaded ? "Ok" : "Error");
        if (!loaded)
            return false;
    }
    // The in-game screen mode; without a render device (a headless peer)
    // or a mode chosen there is none to set.
    const int width = console->GetValueVariable("ingame_screen_width");
    const int height = console->GetValueVariable("ingame_screen_height");
    if (m_main->GetDevice() && width > 0 && height > 0)
        console->Execute("screen %d %d %d", width, height, console->GetValueVariable("ingame_screen_depth"));
    if (GtScreen* screen = m_main->GetScreen()) {
        // Maps the setting linearly onto the gamma: 0 gives 0.5, 50 gives 1.25 and 100 gives 2.0.
        screen->SetGamma(float(console->GetValueVariable("screen_gamma")) * 0.015f + 0.5f);
        screen->SetSynch(console->GetBooleanVariable("screen_sync"));
    }
    return true;
}

// Reruns the script on the host without reloading through Load. The result is 0 on every path, so
// a caller can't tell a failure from it.
int NfMission::Start()
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
    if (!server || !server->IsLocal() || !console)
        return 0;
    console->Execute("time_reset");
    m_paused = false;
    auto alive = m_alive;
    // After a failure neither the cd_play nor the unpause command is issued, though m_paused has
    // already been cleared.
    if (!RunScript(false) || !*alive)
        return 0;
    // A non-negative draw picks a number from 7 to 11: 13 leaves 3, which gives 10.
    console->Execute("cd_play %d", pl::Rand() % 5 + 7);
    console->Execute("time_reset");
    console->Execute("unpause");
    return 0;
}
