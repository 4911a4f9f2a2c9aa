#pragma once
#include "Sounds.h"

namespace soundgen {

// The samples the pickup types play when taken, beside the framework's own.
std::vector<SoundFile> PickupSounds();

} // namespace soundgen
