#pragma once
#include "voengine/gui/VoGui.h"

class GadText;
class NfMain;

// The in-game menu: continue, options, restart (single play only) and quit
// to the main menu. Escape closes it on its second full press.
class ImStandard : public GadListbox {
public:
    ImStandard(NfMain* main, unsigned parentHandle);

    bool PreprocessInput(InputEvent* event) override;
    void Render(GtScreen* screen) override;
    bool ReqDeactivate() override { return false; }
    bool ReqActivate() override { return true; }

    enum ENTRY { kQuit, kRestart, kOptions, kContinue, kEntries };
    // Null for the restart entry of a multiplayer game.
    GadText* GetEntry(ENTRY e) const { return m_entries[e]; }
    int GetEscapeCount() const { return m_escapes; }
    // Acts on the selected entry (continue when none is).
    void Choose();

private:
    NfMain* m_main;
    GadText* m_entries[kEntries] = {};
    int m_escapes = 0;
};
