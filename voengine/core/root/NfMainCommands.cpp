// The framework root's console variables and commands: the settings and
// commands that start-up, the frame and the driver setup use.
#include "voengine/core/root/NfMain.h"
#include "voengine/core/root/NfMainCommandIds.h"

#include "ek/render/device/GtScreen.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/console/NfCommandTable.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEvent.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace nfmaincmd;

// A language is a file of the data root: a plain name, no folder part.
constexpr size_t kMaxLanguageName = 63;

// Accepts a name only if it can stand both inside a quoted console line and as the stem of a file
// name. Separators, the drive colon and ".." would lead out of the data root, and a double quote
// would end the quoted argument early. "german" passes; "", "../x" and a name of 64 characters do
// not.
bool IsLanguageName(const char* name)
{
    const size_t n = std::strlen(name);
    return n > 0 && n <= kMaxLanguageName && !std::strpbrk(name, "/\\:\"") && !std::strstr(name, "..");
}

} // namespace

// Needs m_console to exist already. Each typed variable is added before the line that gives it its
// default, so the value meets a variable whose type is known.
void NfMain::RegisterCommands()
{
    NfConsole* c = m_console.get();
    c->Execute("set version \"1.08\"");
    c->Execute("set device gtglide");
    c->AddVariable("screen_width", NFVAR_INTEGER, nullptr, 0);
    c->Execute("set screen_width 640");
    c->AddVariable("screen_height", NFVAR_INTEGER, nullptr, 0);
    c->Execute("set screen_height 480");
    c->AddVariable("screen_depth", NFVAR_INTEGER, nullptr, 0);
    // Depth 0 leaves the choice open: ChangeScreenSize takes it as any depth.
    c->Execute("set screen_depth 0");
    c->AddVariable("sound", NFVAR_STRING, nullptr, 0);
    c->Execute("set sound 2d");
    c->AddVariable("force_mission", NFVAR_BOOLEAN, nullptr, 0);
    c->Execute("set force_mission false");
    // The three ingame variables are added without a default here, unlike the screen_ ones above.
    c->AddVariable("ingame_screen_width", NFVAR_INTEGER, nullptr, 0);
    c->AddVariable("ingame_screen_height", NFVAR_INTEGER, nullptr, 0);
    c->AddVariable("ingame_screen_depth", NFVAR_INTEGER, nullptr, 0);
    RegisterGameVariables();
    RegisterDetailVariables();

    // Binds the table's rows to this object; a command then comes back by its id through
    // ConsoleCommand.
    Commands().Register(*c, *this);
    c->AddVariable("mouse_sensitivity", NFVAR_INTEGER, nullptr, 0);
    // Execute formats its line like printf, so this runs "set mouse_sensitivity 100".
    c->Execute("set mouse_sensitivity %d", 100);
}

// One table serves registration and dispatch, so a name, its id and its handler cannot drift
// apart. A new command needs an id, a handler declared in the class and a row here.
const NfCommandTable<NfMain>& NfMain::Commands()
{
    // Static like the table built from it, so the rows live as long as the table does.
    static const NfCommandTable<NfMain>::Row rows[] = {
        {"load_language", kCmdLoadLanguage, NFCMD_PLAIN, &NfMain::RunLoadLanguage},
        {"server", kCmdServer, NFCMD_ENDS_GAME, &NfMain::RunServer},
        {"mode", kCmdMode, NFCMD_ENDS_GAME, &NfMain::RunMode},
        {"join", kCmdJoin, NFCMD_ENDS_GAME, &NfMain::RunJoin},
        {"shutdown", kCmdShutdown, NFCMD_ENDS_GAME, &NfMain::RunShutdown},
        {"upload", kCmdUpload, NFCMD_PLAIN, &NfMain::RunUpload},
        {"download", kCmdDownload, NFCMD_PLAIN, &NfMain::RunDownload},
        {"cd_init", kCmdCdInit, NFCMD_PLAIN, &NfMain::RunCdInit},
        {"cd_play", kCmdCdPlay, NFCMD_PLAIN, &NfMain::RunCdPlay},
        {"cd_stop", kCmdCdStop, NFCMD_PLAIN, &NfMain::RunCdStop},
        {"list_servers", kCmdListServers, NFCMD_PLAIN, &NfMain::RunListServers},
        {"list_types", kCmdListTypes, NFCMD_PLAIN, &NfMain::RunListTypes},
        {"list_instances", kCmdListInstances, NFCMD_PLAIN, &NfMain::RunListInstances},
        {"list_ek", kCmdListEk, NFCMD_PLAIN, &NfMain::RunListEk},
        {"list_textures", kCmdListTextures, NFCMD_PLAIN, &NfMain::RunListTextures},
        {"list_samples", kCmdListSamples, NFCMD_PLAIN, &NfMain::RunListSamples},
        {"list_sounds", kCmdListSounds, NFCMD_PLAIN, &NfMain::RunListSounds},
        {"info", kCmdInfo, NFCMD_PLAIN, &NfMain::RunInfo},
        {"device", kCmdDevice, NFCMD_PLAIN, &NfMain::RunDevice},
        {"screen", kCmdScreen, NFCMD_PLAIN, &NfMain::RunScreen},
        {"missionrestart", kCmdMissionRestart, NFCMD_ENDS_GAME, &NfMain::RunMissionRestart},
        {"message", kCmdMessage, NFCMD_PLAIN, &NfMain::RunMessage},
        {"spawn", kCmdSpawn, NFCMD_PLAIN, &NfMain::RunSpawn},
        {"god", kCmdGod, NFCMD_PLAIN, &NfMain::RunGod},
        {"kill", kCmdKill, NFCMD_PLAIN, &NfMain::RunKill},
        {"where", kCmdWhere, NFCMD_PLAIN, &NfMain::RunWhere},
        {"type", kCmdType, NFCMD_PLAIN, &NfMain::RunType},
        {"give", kCmdGive, NFCMD_PLAIN, &NfMain::RunGive},
        {"give_techlevel", kCmdGiveTechLevel, NFCMD_PLAIN, &NfMain::RunGiveTechLevel},
        {"give_medal", kCmdGiveMedal, NFCMD_PLAIN, &NfMain::RunGiveMedal},
        {"drop", kCmdDrop, NFCMD_PLAIN, &NfMain::RunDrop},
        {"skin", kCmdSkin, NFCMD_PLAIN, &NfMain::RunSkin},
        {"sticker", kCmdSticker, NFCMD_PLAIN, &NfMain::RunSticker},
        {"render", kCmdRender, NFCMD_HIDDEN, &NfMain::RunRender},
        {"time_set", kCmdTimeSet, NFCMD_HIDDEN, &NfMain::RunTimeSet},
        {"time_set_real", kCmdTimeSetReal, NFCMD_HIDDEN, &NfMain::RunTimeSetReal},
        {"time_force", kCmdTimeForce, NFCMD_HIDDEN, &NfMain::RunTimeForce},
        {"time_advance", kCmdTimeAdvance, NFCMD_HIDDEN, &NfMain::RunTimeAdvance},
        {"pause_toggle", kCmdPauseToggle, NFCMD_HIDDEN, &NfMain::RunPauseToggle},
        {"pause", kCmdPause, NFCMD_HIDDEN, &NfMain::RunPause},
        {"unpause", kCmdUnpause, NFCMD_HIDDEN, &NfMain::RunUnpause},
        {"path_record", kCmdPathRecord, NFCMD_HIDDEN, &NfMain::RunPathRecord},
        {"path_stop_record", kCmdPathStopRecord, NFCMD_HIDDEN, &NfMain::RunPathStopRecord},
        {"path_playback", kCmdPathPlayback, NFCMD_HIDDEN, &NfMain::RunPathPlayback},
        {"path_stop_playback", kCmdPathStopPlayback, NFCMD_HIDDEN, &NfMain::RunPathStopPlayback},
        {"ai", kCmdAi, NFCMD_HIDDEN, &NfMain::RunAi},
    };
    static const NfCommandTable<NfMain> table(rows);
    return table;
}

// Reports the command as handled whatever the handler did; handlers return nothing and tell of
// failures themselves.
bool NfMain::ConsoleCommand(unsigned id, int argc, char** argv, bool restricted)
{
    Commands().Run(*this, id, argc, argv, restricted);
    return true;
}

// argv[0] is the first argument, not the command's name, so argc is 1 for "load_language german".
void NfMain::RunLoadLanguage(int argc, char** argv, bool)
{
    if (argc != 1) {
        Write("Usage: \004load_language\007 <language>\n");
        return;
    }
    const char* language = argv[0];
    // These two words, in any case, are taken as the request to unload and so can never name a
    // language file.
    if (pl::EqualNoCase(language, "none") || pl::EqualNoCase(language, "default")) {
        m_console->DelVariable("language");
        Write("Unloading language module.");
        m_zone.Free();
        // The package list may name a console variable with "@", so the chain is rebuilt once
        // "language" has changed; rebuilding earlier would use the old value.
        LoadPackages("Packlist.ini");
        return;
    }
    // Must come before the name is put into the console line and the path below.
    if (!IsLanguageName(language)) {
        Write("\001Error, \"%s\" is no language name.\007\n", language);
        return;
    }
    m_console->Execute("set language \"%s\"", language);
    // The longest accepted name needs 63 + 4 + 1 = 68 bytes with ".loc" and the terminator, so the
    // path is never cut.
    char path[128];
    std::snprintf(path, sizeof path, "%s.loc", language);
    m_zone.Load(path);
    LoadPackages("Packlist.ini");
}

// A failed CdInit prints nothing, but it leaves no player, which a later cd_play reports.
void NfMain::RunCdInit(int, char**, bool) { CdInit(); }

void NfMain::RunCdPlay(int argc, char** argv, bool)
{
    // Text that is no number becomes track 0 and goes through CdPlay's track check like any other.
    if (argc == 1)
        CdPlay(std::atoi(argv[0]));
}

void NfMain::RunCdStop(int, char**, bool) { CdStop(); }

void NfMain::RunListSamples(int, char**, bool) { ListSamples(); }

void NfMain::RunListSounds(int, char**, bool) { ListSounds(); }

void NfMain::RunDevice(int argc, char** argv, bool)
{
    if (argc != 1)
        return;
    // The new driver shows the mode the old one showed: without a screen
    // the window would stay as it was, or black.
    const int width = m_screen ? m_screen->width : 0;
    // Both sizes are read before ChangeDevice, while m_screen is still the old driver's screen.
    const int height = m_screen ? m_screen->height : 0;
    if (!ChangeDevice(argv[0]))
        std::exit(-1);
    // Width 0 means there was no screen to carry over. An 800 by 600 screen is asked for again as
    // 800, 600, 0.
    if (width > 0 && !ChangeScreenSize(width, height, 0))
        std::exit(-1);
}

void NfMain::RunScreen(int argc, char** argv, bool)
{
    // "screen 800 600" asks for any depth, "screen 800 600 16" for 16. With another argument count
    // the && stops early, so neither the change nor the exit happens.
    if ((argc == 2 || argc == 3) &&
        !ChangeScreenSize(std::atoi(argv[0]), std::atoi(argv[1]), argc == 3 ? std::atoi(argv[2]) : 0))
        std::exit(-1);
}

// Draws through the same event as the normal frame instead of calling Render directly.
void NfMain::RunRender(int, char**, bool)
{
    NfEvent render(TARGET_ROOT, EVENT_RENDER);
    render.Save(this);
    render.Process(this);
}

// Run by a script inside SetTime, this nests; lines given to ExecuteAfterFrame still wait for the
// outermost call to end.
void NfMain::RunTimeSet(int argc, char** argv, bool)
{
    if (argc == 1)
        SetTime(std::atoll(argv[0]));
}

// The time is absolute, in milliseconds. A jump of kMaxRealTimeStep or more is not simulated: from
// 1000, 5999 is a step of 4999 and counts, 6000 does not.
void NfMain::RunTimeSetReal(int argc, char** argv, bool)
{
    if (argc == 1)
        SetRealTime(std::atoll(argv[0]));
}
