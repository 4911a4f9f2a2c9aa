#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <string>

class GadFileListbox;
class GuiPlaneHistory;
class GuiPlaneInfo;

// The screen on which the player picks the aircraft to fly: the aircraft
// offered by display name, a model page with ratings and a history page
// about the selected one, the weapon information, accept and cancel.
// Accepting sets the console variable "playertype".
//
// The owner constructs it, offers the aircraft with AddAircraft and then
// calls SelectAircraft.
class GuiChooseModel : public VoWindow, public VoWindowCallback {
public:
    GuiChooseModel();
    ~GuiChooseModel() override;

    // Lists the type's "game\objects\aircrafts\<type>.object" by its "NAME"
    // text; a type without that file or chunk is not listed.
    void AddAircraft(const char* typeName);
    // The aircraft named by "playertype", else the first listed.
    void SelectAircraft();
    bool WindowEvent(VoWindowEvent* event) override;

    GadFileListbox* GetList() const { return m_list; }
    GuiPlaneInfo* GetInfoPage() const { return m_info; }
    GuiPlaneHistory* GetHistoryPage() const { return m_history; }
    unsigned GetWeaponButton() const { return m_weaponButton; }
    unsigned GetAcceptButton() const { return m_acceptButton; }
    unsigned GetCancelButton() const { return m_cancelButton; }
    // Null when the object file has no such chunk (or no aircraft is shown).
    const char* GetSceneFile() const { return m_hasScene ? m_sceneFile.c_str() : nullptr; }
    const char* GetTextureFolder() const { return m_hasTextures ? m_textureFolder.c_str() : nullptr; }

protected:
    void ShowAircraft(const char* sceneFile, const char* textureFolder);

private:
    bool m_adding = false;
    unsigned m_weaponButton = 0;
    unsigned m_acceptButton = 0;
    unsigned m_cancelButton = 0;
    std::string m_sceneFile;
    bool m_hasScene = false;
    std::string m_textureFolder;
    bool m_hasTextures = false;
    unsigned m_listHandle = 0;
    GadFileListbox* m_list = nullptr;
    // Pages of the folder group inside this window, which owns them.
    GuiPlaneInfo* m_info = nullptr;
    GuiPlaneHistory* m_history = nullptr;
};
