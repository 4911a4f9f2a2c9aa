#pragma once
#include "app/ingame/MissionScore.h"

#include "voengine/gui/VoGui.h"

#include <vector>

class GadCounter;
class GadListbox;
class NfMain;
class VoChunkContainer;

// The result of a finished single-player mission: the score rows counted
// up one a frame, the mission and total score, the awards, and the
// campaign progress and score written into the pilot's roster.
class ImMissionEnd : public VoWindow, public VoWindowCallback {
public:
    static constexpr int kMaxRowsShown = 20;

    ImMissionEnd(NfMain* main, unsigned parentHandle);

    bool WindowEvent(VoWindowEvent* event) override;
    bool PreprocessInput(InputEvent* event) override;
    void Render(GtScreen* screen) override;
    bool ReqDeactivate() override { return false; }
    bool ReqActivate() override { return true; }

    bool IsAccomplished() const { return m_accomplished; }
    const std::vector<MissionScoreRow>& GetTable() const { return m_table; }
    int GetRowsShown() const { return m_shown; }
    unsigned GetFirstButton() const { return m_first; }
    unsigned GetSecondButton() const { return m_second; }
    GadCounter* GetMissionCounter() const { return m_missionCounter; }
    GadCounter* GetTotalCounter() const { return m_totalCounter; }

    // The campaign progress of an accomplished mission: THRD replaced by the
    // side, the side's progress raised to the mission's number (never
    // lowered).
    static void WriteProgress(VoChunkContainer* roster, const char* thread, int missionNumber);

private:
    void Leave();
    void AddRow();

    NfMain* m_main;
    bool m_accomplished = false;
    std::vector<MissionScoreRow> m_table;
    size_t m_next = 0;
    int m_shown = 0;
    GadCounter* m_lastResult = nullptr;
    unsigned m_lastResultHandle = 0;
    GadListbox* m_list = nullptr;
    GadCounter* m_missionCounter = nullptr;
    GadCounter* m_totalCounter = nullptr;
    unsigned m_first = 0, m_second = 0;
};
