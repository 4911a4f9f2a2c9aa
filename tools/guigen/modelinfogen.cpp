// modelinfogen: writes the pictures and texts of the aircraft and weapon
// information screens and the sample stickers.
//   modelinfogen OUTDIR
#include "ModelInfoArt.h"

#include "platform/cli/FolderTool.h"

#include <string>

namespace {

// The adjacent literals join into one string, so every text line carries its own newline. The
// folder and file names are typed by hand and have to be kept in step with what WriteModelInfo
// writes.
const char kUsage[] =
    "usage: modelinfogen OUTDIR\n"
    "\n"
    "Writes into OUTDIR (the data root, created when missing):\n"
    "  Graphics/Frontend/ModelInfo/            rating blocks statsblock1-4, icons\n"
    "                                          speed, control, fuel, armor (and _16)\n"
    "  Graphics/Frontend/ModelInfo/Aeroplanes/ a picture per demo aircraft, with\n"
    "                                          HistoryTexts/<type>.txt\n"
    "  Graphics/Frontend/ModelInfo/Weapons/    a picture per weapon, with\n"
    "                                          InfoTexts/<weapon>.txt\n"
    "  User/Save/Stickers/                     sample stickers (64 x 64 TGA)\n"
    "The files appear together when all are written; on failure none is, and\n"
    "other files in OUTDIR are left as they were.\n"
    "\n"
    "  -h, --help   this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

} // namespace

int main(int argc, char** argv)
{
    // The lambda captures nothing: the folder to fill arrives as its argument, and WriteModelInfo
    // treats it as the data root. The result is handed straight back, because false is how the
    // caller learns that the set is incomplete.
    return cli::RunFolderTool(argc, argv, "modelinfogen", kUsage,
                              [](const std::string& stage) { return guigen::WriteModelInfo(stage); });
}
