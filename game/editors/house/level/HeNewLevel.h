#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <string>

class GadFileListbox;
class HouseLevelSession;

// "New level": the house worlds by their names, those of
// "Game\Worlds\Dogfights" and, with the editor's cheat 0, those of
// "Game\Worlds"; New starts an empty level on the selected one.
class HeNewLevel : public VoWindow, public VoWindowCallback {
public:
    static constexpr float kWidth = 265, kHeight = 230;
    static constexpr const char* kDogfightWorlds = "Game\\Worlds\\Dogfights";
    static constexpr const char* kAllWorlds = "Game\\Worlds";

    explicit HeNewLevel(HouseLevelSession& session);
    bool WindowEvent(VoWindowEvent* event) override;

    GadFileListbox* GetList() const { return m_list; }
    const std::string& GetChosen() const { return m_chosen; }
    unsigned GetNewHandle() const { return m_new; }
    unsigned GetCancelHandle() const { return m_cancel; }

private:
    void Start();

    HouseLevelSession& m_session;
    bool m_building = true;
    GadFileListbox* m_list = nullptr;
    std::string m_chosen;
    unsigned m_new = 0, m_cancel = 0;
};
