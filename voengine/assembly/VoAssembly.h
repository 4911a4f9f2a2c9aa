#pragma once
// Face of voengine/assembly: putting the engine together, for whoever
// builds it (the game program, vorun, the test kits, the benchmarks).
//
// The core reaches the layers above it (the toolkit, message boxes, the
// built-in scenery types) only through NfLayers, so it links nothing of
// them; this is the one place that knows every layer and makes that link.
// Life cycle: MakeLayers once per root, handed straight to NfMain's
// constructor, which owns the result until its end:
//     NfMain main{VoAssembly::MakeLayers()};
#include "voengine/core/types/NfLayers.h"

#include <memory>

class VoAssembly {
public:
    // The layers of a new root: an empty desk of windows, the toolkit's
    // message boxes and the framework's built-in types.
    static std::unique_ptr<NfLayers> MakeLayers();
};
