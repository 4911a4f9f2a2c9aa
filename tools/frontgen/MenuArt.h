#pragma once
#include <string>

// The front end's pictures beyond the framework's own: the main menu's
// room with its mask and highlights, the campaign's selection and briefing
// pages, the briefings, pilot photos and medals, the credits, the mission
// result pictures and the house maps. Each writes below the root it is
// given and reports its own failures.
namespace frontgen {

bool WriteMainMenu(const std::string& root);
bool WriteMissionScreens(const std::string& root);
bool WriteBriefings(const std::string& root);
bool WritePilotArt(const std::string& root);
bool WriteCredits(const std::string& root);
bool WriteMissionEndArt(const std::string& root);
bool WriteMaps(const std::string& root);
// The house editor's background, button highlights, shadow marker and map
// noise.
bool WriteHouseEditorArt(const std::string& root);
// The object panel's type buttons, into the house editor's folder.
bool WriteObjectPanelArt(const std::string& dir);
bool WritePaintRoom(const std::string& root);

} // namespace frontgen
