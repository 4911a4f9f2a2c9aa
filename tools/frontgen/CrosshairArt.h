#pragma once
// The weapons' crosshair, "crosshair" (32 x 32): a thin white ring with
// four ticks pointing at its centre and a centre dot, on a transparent
// ground. The game tints it (white, yellow, red) and stretches it, so it is
// drawn white with soft edges and a faint dark rim that keeps it readable
// on light walls.
#include <string>

namespace frontgen {

// Writes crosshair.gti into dir; false when it cannot be written (named on
// stderr).
bool WriteCrosshairArt(const std::string& dir);

} // namespace frontgen
