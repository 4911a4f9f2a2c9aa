#pragma once
#include <functional>
#include <string>

// The whole of a tool whose one argument is the output folder it fills:
// reads the command line (--help, a bad option, a missing or second folder),
// stages the folder, has `write` fill the staging folder and moves the files
// into place only when it succeeded. `write` reports its own failures.
// Returns the exit status: 0 done, 1 failed, 2 bad command line.
namespace cli {

int RunFolderTool(int argc, char** argv, const char* tool, const char* usage,
                  const std::function<bool(const std::string& stage)>& write);

} // namespace cli
