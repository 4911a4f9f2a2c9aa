#pragma once
#include <string>
#include <vector>

// Other programs run from this one, and how long this one has been
// running.
namespace pl {

// Seconds since the system started this process (its command ran), to
// about a hundredth of a second; a negative value when the system does not
// say.
double ProcessAgeSeconds();

// Runs program with args (no shell between), its standard output and error
// written to outputFile, and waits for it at most timeoutSeconds; a program
// still running then is killed. Its exit status; -1 when it could not be
// run, ended by a signal or was killed for the time.
int RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& outputFile,
               int timeoutSeconds);

} // namespace pl
