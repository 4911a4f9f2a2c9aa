#pragma once
#include "voengine/gui/VoWindowEvent.h"

#include <memory>
#include <string>

class GadFileListbox;
class GadFolder;
class GadFolderGroup;
class GuiMultiplayer;
class GuiRatingRows;
class VoVehicleType;
class VoWindow;

// Serves the multiplayer window's aircraft page (the aircraft offered and
// their ratings) and skin page (the skins of the selected aircraft). It is
// no window itself; its lists and pages are children of the tab group.
class GuiPlaneSetup : public VoWindowCallback {
public:
    GuiPlaneSetup(GuiMultiplayer* multiplayer, GadFolderGroup* group);
    ~GuiPlaneSetup() override;

    // Lists a verified vehicle type whose data loads; others are left out.
    void AddAircraft(const char* typeName);
    // The aircraft of that type (case ignored), else the first listed.
    void SelectAircraft(const char* typeName);
    bool WindowEvent(VoWindowEvent* event) override;

    GadFileListbox* GetAircraftList() const { return m_aircraftList; }
    GadFileListbox* GetSkinList() const { return m_skinList; }
    GadFolder* GetAircraftPage() const { return m_aircraftPage; }
    GadFolder* GetSkinPage() const { return m_skinPage; }
    const GuiRatingRows& GetRatings() const { return *m_ratings; }

    // The verified vehicle type of that name, or null.
    static VoVehicleType* FindVehicleType(const char* typeName);

private:
    // The type name of the selected aircraft ("" when none).
    const char* SelectedType();
    void ShowSkins(VoVehicleType* type);

    GuiMultiplayer* m_multiplayer;
    bool m_adding = false;
    GadFileListbox* m_aircraftList = nullptr;
    VoWindow* m_statsWindow = nullptr;
    GadFileListbox* m_skinList = nullptr;
    GadFolder* m_aircraftPage = nullptr;
    GadFolder* m_skinPage = nullptr;
    std::unique_ptr<GuiRatingRows> m_ratings;
    unsigned m_aircraftHandle = 0;
    unsigned m_skinHandle = 0;
    std::string m_selectedType;
};
