#pragma once
#include "voengine/gui/VoGui.h"

#include <string>
#include <vector>

class GadImage;
class GadImageListbox;
class GadTextbox;
class NfMain;
class NfZone;
class VoChunkContainer;

// The current pilot's record: photo, name, title and score, kills and
// deaths, and the medals with the chosen one's picture and description.
class MmPilotRoster : public VoWindow, public VoWindowCallback {
public:
    static constexpr const char* kMedalPictures = "graphics\\frontend\\pilotroster";

    MmPilotRoster(NfMain* main, unsigned parentHandle);

    bool WindowEvent(VoWindowEvent* event) override;
    bool ReqDeactivate() override { return false; }

    // The statistics text of a roster (colour codes included).
    static std::string Statistics(const NfZone& zone, VoChunkContainer* roster);
    // The names of the roster's medals that the screen shows, in file
    // order: each a plain name (see IsMedalName), the others left out.
    static std::vector<std::string> MedalNames(VoChunkContainer* roster);
    // A medal name names files of the medal folders: letters, digits, '_'
    // and '-', at most kMaxMedalName of them; no folder part.
    static bool IsMedalName(const std::string& name);
    static constexpr size_t kMaxMedalName = 63;
    // The medal's description file, or false when it has none (or the name
    // is no medal name).
    static bool ReadMedalText(NfMain* main, const char* medal, std::string* text);
    void ShowMedal(const char* medal);

    unsigned GetClose() const { return m_close; }
    GadImageListbox* GetMedals() const { return m_medals; }
    GadTextbox* GetDescription() const { return m_description; }
    GadImage* GetMedalPicture() const { return m_picture; }
    const std::string& GetDescriptionText() const { return m_descriptionText; }

private:
    NfMain* m_main;
    GadImageListbox* m_medals = nullptr;
    GadImage* m_picture = nullptr;
    GadTextbox* m_description = nullptr;
    std::string m_descriptionText;
    unsigned m_close = 0;
};
