// hudgen: writes the pictures of the aircraft cockpit display.
//   hudgen OUTDIR
#include "HudArt.h"

#include "platform/cli/FolderTool.h"

#include <string>

namespace {

// Hands the whole command line to cli::RunFolderTool, along with the tool's name, the usage text
// and a callback that does the drawing. The callback gets a folder, passes it to
// hudgen::WriteHudArt and returns that result.
const char kUsage[] =
    "usage: hudgen OUTDIR\n"
    "\n"
    "Writes the aircraft cockpit display's pictures into OUTDIR (the data root's\n"
    "Graphics/Ingame/HUD), which is created when missing: the fuel and throttle\n"
    "dials (clock1, clock2) and their needle (indicator), the counter digits\n"
    "(digits: 0 to 9 and 0 again, 11 pixels a digit, 7 wide), the two weapon frames\n"
    "(weapon1, weapon2), the health dial (armour_meter) and its cover (armour), the\n"
    "team emblems (techstar, techcross), a top view of each aircraft (Ac<type>,\n"
    "ZeDareziz) and a picture of each of the nine weapons (weapon_<name>), each as\n"
    "a .gti file. The files appear together when all are written; on failure none\n"
    "is.\n"
    "\n"
    "  -h, --help   this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

} // namespace

int main(int argc, char** argv)
{
    // The pictures must go into the stage path handed in, not a path read from argv: the usage
    // text promises that the files appear together or not at all.
    return cli::RunFolderTool(argc, argv, "hudgen", kUsage,
                              [](const std::string& stage) { return hudgen::WriteHudArt(stage); });
}
