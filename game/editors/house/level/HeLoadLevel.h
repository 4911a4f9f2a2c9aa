#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <string>

class GadFileListbox;
class GadTextbox;
class HouseLevelSession;

// "Load level": the saved levels with a description of the selected one
// (its house and how many objects); Load, Cancel and, with the editor's
// cheat 0, Load objects (into the current house).
class HeLoadLevel : public VoWindow, public VoWindowCallback {
public:
    static constexpr float kWidth = 490, kHeight = 230;

    explicit HeLoadLevel(HouseLevelSession& session);
    bool WindowEvent(VoWindowEvent* event) override;

    GadFileListbox* GetList() const { return m_list; }
    GadTextbox* GetDescription() const { return m_description; }
    const std::string& GetDescriptionText() const { return m_text; }
    const std::string& GetChosen() const { return m_chosen; }
    unsigned GetLoadHandle() const { return m_load; }
    // Zero without cheat 0.
    unsigned GetLoadObjectsHandle() const { return m_loadObjects; }
    unsigned GetCancelHandle() const { return m_cancel; }

private:
    void Choose(const char* file);
    void Load(bool full);

    HouseLevelSession& m_session;
    bool m_building = true;
    GadFileListbox* m_list = nullptr;
    GadTextbox* m_description = nullptr;
    std::string m_chosen;
    std::string m_text;
    unsigned m_load = 0, m_loadObjects = 0, m_cancel = 0;
};
