#pragma once
#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

// One generated file: its path below the data root ('/'-separated) and the
// recipe that makes it.
struct SoundFile {
    std::string path;
    synth::Wave (*make)(unsigned variant);
    unsigned variant;
    bool loop;  // plays looped: its end runs on into its start
};

// Every sample the framework, the types and the demo look for.
std::vector<SoundFile> AllSounds();

} // namespace soundgen
