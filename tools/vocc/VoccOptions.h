#pragma once
#include <string>
#include <utility>
#include <vector>

// What vocc was asked to do.
struct VoccOptions {
    std::string script;
    std::vector<std::string> includePaths; // in the order given; the last is searched first
    std::vector<std::string> packages;     // in the order given; the first is searched first
    std::string listing;                   // "" = the script's path + ".log"
    std::string dumpFolder;                // "" = the script's folder
    std::vector<std::pair<std::string, std::string>> defines;
    std::string run;    // event to run; "" = compile only
    std::string object; // "" = the newest object with that event
    double seconds = 10.0;
    double step = 0.05;
    long long budget = 0; // as the game: only the time a run takes is limited
    bool quiet = false;
    bool help = false;
};

// Reads the command line. False with a one-line error (naming the bad
// option or value) when it does not make sense.
bool ParseVoccOptions(int argc, char** argv, VoccOptions* options, std::string* error);
// The usage text --help prints.
const char* VoccUsage();
