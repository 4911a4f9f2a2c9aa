#pragma once
#include "app/options/GameOptionsPageModel.h"

#include "voengine/gui/VoGui.h"

class NfMain;

// The options' graphics page: light maps, shadows, vapour trails, effects
// detail, viewing distance, brightness and the screen's refresh.
class GameOptionsPage : public GadFolder {
public:
    GameOptionsPage(GadFolderGroup* group, GadFolderButton* button, NfMain* main);

    bool WindowEvent(VoWindowEvent* event) override;
    void Apply();
    GameOptionsPageModel& GetModel() { return m_model; }

private:
    NfMain* m_main;
    GameOptionsPageModel m_model;
    unsigned m_handles[GameOptionsPageModel::kControls] = {};
};
