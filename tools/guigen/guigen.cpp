// guigen: writes the GUI toolkit's window and gadget textures (frames,
// buttons, check boxes, scroll bars, folder tabs, the list selection bar
// and the counter digits and bars).
//   guigen OUTDIR
#include "GuiArt.h"

#include "platform/cli/FolderTool.h"

#include <string>

namespace {

const char kUsage[] =
    "usage: guigen OUTDIR\n"
    "\n"
    "Writes the textures of the GUI toolkit into OUTDIR (the data root's\n"
    "Graphics/Frontend/Window), which is created when missing: the window frames\n"
    "(frame_*, window_*), buttons (button_*), check boxes (checkbox_*), scroll bars\n"
    "(scroll_*, scrollbar*), folder tabs (flap_*), the list selection bar\n"
    "(listbox_bar), the counter digits (digits) and the bars behind the result\n"
    "window's counters (scorebar_*, calcbar_*), each as a .gti file. The files\n"
    "appear together when all are written; on failure none is.\n"
    "\n"
    "  -h, --help   this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

} // namespace

int main(int argc, char** argv)
{
    return cli::RunFolderTool(argc, argv, "guigen", kUsage,
                              [](const std::string& stage) { return guigen::WriteWindowArt(stage); });
}
