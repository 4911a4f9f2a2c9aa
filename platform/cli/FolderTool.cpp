/*
 * Takes one output folder from the command line, then runs Begin, write and Commit on a
 * StagedFolder in that order. Each early return after Begin leaves it to the folder's destructor
 * to drop what was staged.
 */
#include "platform/cli/FolderTool.h"

#include "platform/cli/CommandLine.h"
#include "platform/cli/StagedFolder.h"

#include <cstdio>

namespace cli {

int RunFolderTool(int argc, char** argv, const char* tool, const char* usage,
                  const std::function<bool(const std::string& stage)>& write)
{
    CommandLine cl(argc, argv, tool, usage);
    std::string out;
    while (cl.Next()) {
        if (cl.IsOption())
            cl.Unknown();
        else if (out.empty())
            out = cl.Arg();
        else
            cl.Fail(std::string("one output folder only, not also ") + cl.Arg());
    }
    // Help ends here too, with status 0, so it must be tested before the missing-folder check.
    if (cl.Stopped())
        return cl.Status();
    if (out.empty()) {
        std::fprintf(stderr, "%s: no output folder given (%s --help tells more)\n", tool, tool);
        return 2;
    }
    StagedFolder folder;
    std::string error;
    if (!folder.Begin(out, &error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        return 1;
    }
    if (!write(folder.Path()))
        return 1;
    if (!folder.Commit(&error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        return 1;
    }
    return 0;
}

} // namespace cli
