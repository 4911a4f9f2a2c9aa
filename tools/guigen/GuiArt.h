#pragma once
// The window and gadget textures of the GUI toolkit, drawn by formula: one
// dark blue-grey theme with light bevels, readable at 640 x 480.
#include <string>

namespace guigen {

// Writes every texture into dir ("<name>.gti"); false on the first file
// that cannot be written (named on stderr).
bool WriteWindowArt(const std::string& dir);

} // namespace guigen
