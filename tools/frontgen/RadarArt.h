#pragma once
// The radar's pictures, drawn by formula: "radarframe", the left half of
// the round scope (a dark green glass with range rings inside a brass
// bezel; the game draws the right half as its mirror image), and the
// corner marks "radarthing1" (upper) and "radarthing2" (lower), bright arcs
// on the bezel's inner edge, also mirrored by the game.
#include <string>

namespace frontgen {

// Writes radarframe.gti (64 x 128), radarthing1.gti and radarthing2.gti
// (32 x 32) into dir; false when one cannot be written (named on stderr).
bool WriteRadarArt(const std::string& dir);

} // namespace frontgen
