#pragma once
// The weapon content: the shot and mounted-weapon models, the beam and arc
// segments, the empty case, the crosshairs and the spark textures, built
// through the engine's own classes and written in the layout of the
// game's data.
#include <string>

namespace weapongen {

// One file or folder of the content: its path under the data root and how
// it is written into the folder stage (with a trailing '/').
struct Item {
    const char* path;
    bool (*write)(const std::string& stage);
};

// Everything, in the order it is written.
const Item* Items(int* count);

// Writes every item into stage; the failing item's path in *failed.
bool WriteAll(const std::string& stage, std::string* failed);

} // namespace weapongen
