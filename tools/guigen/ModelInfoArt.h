#pragma once
// The aircraft and weapon information of the GUI screens, drawn by formula:
// in "Graphics/Frontend/ModelInfo" the rating blocks and icons, a side view
// and a history text per demo aircraft, a picture and a text per weapon;
// and the sample stickers of "User/Save/Stickers".
#include <string>

namespace guigen {

// Writes everything below root (the data root's layout); false on the
// first file that cannot be written (named on stderr).
bool WriteModelInfo(const std::string& root);

} // namespace guigen
