#pragma once
// The frame last shown, as a TGA picture.
#include <string>

class GtScreen;

namespace pl {
class Window;
}

namespace vorun {

// Writes the window's frame (or, when the window keeps none, what the
// screen gives) to path, whole or not at all; false with the reason.
bool WriteFrameShot(pl::Window& window, GtScreen* screen, const std::string& path, std::string* error);

} // namespace vorun
