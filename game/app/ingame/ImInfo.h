#pragma once
#include "voengine/gui/VoGui.h"

#include <string>

class GadFolderButton;
class NfMain;
class NfZone;

// The information window of a single-player mission: the briefing's
// summary, the message history and the maps of the house, on three pages.
class ImInfo : public VoWindow, public VoWindowCallback {
public:
    enum PAGE { kMaps, kMessages, kBriefing, kPages };

    ImInfo(NfMain* main, unsigned parentHandle);

    bool WindowEvent(VoWindowEvent* event) override;
    bool PreprocessInput(InputEvent* event) override;
    bool ReqDeactivate() override { return false; }
    bool ReqActivate() override { return true; }

    PAGE GetPage() const { return m_page; }
    void ShowPage(PAGE page);
    unsigned GetClose(PAGE page) const { return m_close[page]; }

    // The briefing page's text: the mission's name and objectives without
    // markup, or "Top secret" when the file cannot be read.
    static std::string BriefingSummary(const NfZone& zone, const char* file);
    static constexpr size_t kObjectiveLength = 1021;

private:
    void Close();

    NfMain* m_main;
    PAGE m_page = kBriefing;
    GadFolderButton* m_tabs[kPages] = {};
    VoWindow* m_focus[kPages] = {};
    unsigned m_close[kPages] = {};
};
