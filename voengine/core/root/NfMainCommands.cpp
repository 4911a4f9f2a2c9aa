// The framework root's console variables and commands: the settings and
// commands that start-up, the frame and the driver setup use.
#include "voengine/core/root/NfMain.h"
#include "voengine/core/root/NfMainCommandIds.h"

#include "ek/render/device/GtScreen.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEvent.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace nfmaincmd;

// A language is a file of the data root: a plain name, no folder part.
constexpr size_t kMaxLanguageName = 63;

bool IsLanguageName(const char* name)
{
    const size_t n = std::strlen(name);
    return n > 0 && n <= kMaxLanguageName && !std::strpbrk(name, "/\\:\"") && !std::strstr(name, "..");
}

} // namespace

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
    c->Execute("set screen_depth 0");
    c->AddVariable("sound", NFVAR_STRING, nullptr, 0);
    c->Execute("set sound 2d");
    c->AddVariable("force_mission", NFVAR_BOOLEAN, nullptr, 0);
    c->Execute("set force_mission false");
    c->AddVariable("ingame_screen_width", NFVAR_INTEGER, nullptr, 0);
    c->AddVariable("ingame_screen_height", NFVAR_INTEGER, nullptr, 0);
    c->AddVariable("ingame_screen_depth", NFVAR_INTEGER, nullptr, 0);
    RegisterGameVariables();
    RegisterDetailVariables();

    c->AddCommand("load_language", this, kCmdLoadLanguage, false);
    RegisterGameCommands();
}

bool NfMain::ConsoleCommand(unsigned id, int argc, char** argv, bool restricted)
{
    switch (id) {
    case kCmdLoadLanguage: {
        if (argc != 1) {
            Write("Usage: \004load_language\007 <language>\n");
            break;
        }
        const char* language = argv[0];
        if (pl::EqualNoCase(language, "none") || pl::EqualNoCase(language, "default")) {
            m_console->DelVariable("language");
            Write("Unloading language module.");
            m_zone.Free();
            LoadPackages("Packlist.ini");
            break;
        }
        if (!IsLanguageName(language)) {
            Write("\001Error, \"%s\" is no language name.\007\n", language);
            break;
        }
        m_console->Execute("set language \"%s\"", language);
        char path[128];
        std::snprintf(path, sizeof path, "%s.loc", language);
        m_zone.Load(path);
        LoadPackages("Packlist.ini");
        break;
    }
    case kCmdCdInit:
        CdInit();
        break;
    case kCmdCdPlay:
        if (argc == 1)
            CdPlay(std::atoi(argv[0]));
        break;
    case kCmdCdStop:
        CdStop();
        break;
    case kCmdListSamples:
        ListSamples();
        break;
    case kCmdListSounds:
        ListSounds();
        break;
    case kCmdDevice:
        if (argc == 1) {
            // The new driver shows the mode the old one showed: without a
            // screen the window would stay as it was, or black.
            const int width = m_screen ? m_screen->width : 0;
            const int height = m_screen ? m_screen->height : 0;
            if (!ChangeDevice(argv[0]))
                std::exit(-1);
            if (width > 0 && !ChangeScreenSize(width, height, 0))
                std::exit(-1);
        }
        break;
    case kCmdScreen:
        if ((argc == 2 || argc == 3) &&
            !ChangeScreenSize(std::atoi(argv[0]), std::atoi(argv[1]), argc == 3 ? std::atoi(argv[2]) : 0))
            std::exit(-1);
        break;
    case kCmdRender: {
        NfEvent render(0xFF000000u, EVENT_RENDER);
        render.Save(this);
        render.Process(this);
        break;
    }
    case kCmdTimeSet:
        if (argc == 1)
            SetTime(std::atoll(argv[0]));
        break;
    case kCmdTimeSetReal:
        if (argc == 1)
            SetRealTime(std::atoll(argv[0]));
        break;
    default:
        return GameCommand(id, argc, argv, restricted);
    }
    return true;
}
