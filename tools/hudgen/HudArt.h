#pragma once
#include <string>

namespace hudgen {

// Writes every picture of the cockpit display into dir; false (with a line
// on stderr) when one cannot be written.
bool WriteHudArt(const std::string& dir);

} // namespace hudgen
