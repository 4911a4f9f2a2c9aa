/*
 * Shows the result of a finished mission and records it in the pilot's roster. The constructor
 * does the lasting work at once: progress if the mission was accomplished, then the new total
 * score. What follows is display: each Render may add one score row, whose result counter feeds
 * the mission counter, which in turn feeds the total. The two buttons then either restart the
 * mission or shut it down and leave.
 */
#include "app/ingame/ImMissionEnd.h"

#include "app/SoloPilot.h"
#include "app/pilots/PilotRoster.h"

#include "platform/input/KeyCodes.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/files/VoFiles.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/gui/VoGui.h"
#include "voengine/mission/VoMission.h"

#include <climits>

namespace {

constexpr const char* kPictures = "Graphics\\frontend\\missionsuccess";

// The shared window texture slots of the score bars.
enum : int {
    // Numbered upward from the first free slot, so each bar picture has its own. Counters of the
    // same kind use the same slots.
    kCalcBarPos = VOWINDOWTEXTURE_FIRST_FREE,
    kCalcBarNeg,
    kScoreBarEnd,
    kScoreBarPos,
    kScoreBarNeg,
};
constexpr VOWINDOWTEXTURE Slot(int slot) { return static_cast<VOWINDOWTEXTURE>(slot); }

// Takes a wide value so that sums and products can exceed int before being limited to its range.
int Clamp(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }

void ScoreBars(GadCounter* counter)
{
    counter->SetPosTexture("scorebar_pos", Slot(kScoreBarPos), -9, -1);
    counter->SetNegTexture("scorebar_neg", Slot(kScoreBarNeg), -9, -1);
    counter->SetBackTexture("scorebar_end", Slot(kScoreBarEnd), 55, -1);
}

} // namespace

// Any thread other than "allied", null included, counts as axis. The number stored is one above
// the mission just played, so finishing mission 3 passes 4.
void ImMissionEnd::WriteProgress(VoChunkContainer* roster, const char* thread, int missionNumber)
{
    const bool allied = thread && pl::EqualNoCase(thread, "allied");
    PilotRoster::ReplaceInt(roster, "THRD", allied ? 1 : 0);
    PilotRoster::RaiseInt(roster, allied ? "ALMI" : "AXMI", missionNumber + 1);
}

ImMissionEnd::ImMissionEnd(NfMain* main, unsigned parentHandle)
    : VoWindow(0, 0, 450, 295, VOWINDOWSTYLE_PLAIN, this, parentHandle), m_main(main)
{
    m_layoutName = "ImMissionEnd";
    NfConsole* console = main->GetConsole();
    console->Execute("keyboard_reset");
    NfMission* mission = main->GetCurrentMission();
    // A mission that is both accomplished and failed counts as failed, and so does having no
    // mission at all.
    m_accomplished = mission && mission->IsAccomplished() && !mission->HasFailed();
    const NfZone& zone = main->GetZone();
    SetCaption(zone.GetText(m_accomplished ? 529 : 530));
    VoChunkContainer* roster = main->GetPilotChunks();
    if (m_accomplished) {
        console->Execute("cd_play 5");
        WriteProgress(roster, console->GetStringVariable("mission_thread"),
                      console->GetValueVariable("mission_number"));
    } else {
        console->Execute("cd_play 6");
    }
    // Read before SCOR is replaced below, since the total counter starts from the old score and
    // counts up.
    const int oldTotal = PilotRoster::ReadInt(roster, "SCOR");

    m_list = new GadListbox(10, 10, 180, 230, nullptr, GetHandle(), VOWINDOWSTYLE_PLAIN);
    m_list->SetPostalAttach();
    auto* awards = new VoWindow(230, 10, 200, 150, VOWINDOWSTYLE_PANEL, nullptr, GetHandle());
    new GadText(zone.GetText(533), 10, 10, nullptr, awards->GetHandle());
    auto* scores = new VoWindow(230, 180, 200, 60, VOWINDOWSTYLE_PANEL, nullptr, GetHandle());
    new GadText(zone.GetText(532), 10, 3, nullptr, scores->GetHandle());
    m_missionCounter = new GadCounter(0, 7, 18, 15, nullptr, scores->GetHandle());
    new GadText(zone.GetText(531), 10, 31, nullptr, scores->GetHandle());
    m_totalCounter = new GadCounter(oldTotal, 7, 18, 43, nullptr, scores->GetHandle());
    ScoreBars(m_missionCounter);
    ScoreBars(m_totalCounter);
    // Second link of the chain: AddRow ties each row's result to the mission counter, and this
    // ties the mission counter to the total.
    m_missionCounter->Affect(m_totalCounter, false);

    GadTextButton* first;
    GadTextButton* second;
    // The first button restarts the mission in both cases; only its caption, place and width
    // differ.
    if (m_accomplished) {
        first = new GadTextButton(145, 255, zone.GetText(420), nullptr, GetHandle(), this);
        second = new GadTextButton(290, 255, zone.GetText(72), nullptr, GetHandle(), this);
        first->RestrictWidth(159);
        second->RestrictWidth(159);
    } else {
        first = new GadTextButton(0, 255, zone.GetText(422), nullptr, GetHandle(), this);
        second = new GadTextButton(218, 255, zone.GetText(72), nullptr, GetHandle(), this);
        first->RestrictWidth(232);
        second->RestrictWidth(232);
    }
    m_first = first->GetHandle();
    m_second = second->GetHandle();

    NfServer* server = main->GetServer();
    // Without a server or local player the table stays empty, so no rows appear, and neither the
    // score nor the roster file is written here.
    if (NfPlayer* player = server ? server->GetLocalPlayer() : nullptr) {
        m_table = MissionScore::Table(player);
        if (m_accomplished) {
            struct Award {
                const char* picture;
                int text;
                bool shown;
            };
            const Award list[] = {{"newmedal", 534, console->GetBooleanVariable("newmedal")},
                                  {"newweapon", 535, console->GetBooleanVariable("newweapon")},
                                  {"newaircraft", 536, console->GetBooleanVariable("newaircraft")}};
            float y = 30;
            for (const Award& a : list) {
                if (!a.shown)
                    continue;
                new GadImage(kPictures, a.picture, 2, y, nullptr, awards->GetHandle(), false, false);
                new GadText(zone.GetText(a.text), 40, y + 11, nullptr, awards->GetHandle());
                // Moves down only for an award that is shown, so the list has no gaps: with the
                // first and third earned, they sit at 30 and 62.
                y += 32;
            }
        }
        player->RegisterStats();
        // The full sum is stored now, not when the counters finish, so leaving during the count
        // loses no points.
        PilotRoster::ReplaceInt(roster, "SCOR", Clamp(oldTotal + MissionScore::Sum(m_table)));
        // A failed write is only reported; the window still opens with its results.
        if (!roster->Write())
            main->Write("\1Pilot roster: the mission's result could not be written (%s)\a\n",
                        roster->GetPath() ? roster->GetPath() : "no pilot logged in");
    }
    SetWindowStyle(VOWINDOWSTYLE_CAPTION);
    main->ShowMouseCursor();
    SetActiveChild(first);
}

// Adds at most one row per call, and only once the previous row's result has finished counting, so
// the rows appear one after another.
void ImMissionEnd::AddRow()
{
    if (m_shown >= kMaxRowsShown || m_next >= m_table.size())
        return;
    // The handle is looked up first, so the stored pointer is used only while its window still
    // exists.
    if (m_lastResultHandle && m_main->GetWindow(m_lastResultHandle) && !m_lastResult->IsDone())
        return;
    while (m_next < m_table.size() && m_shown < kMaxRowsShown) {
        const MissionScoreRow& row = m_table[m_next++];
        ++m_shown;
        // Rows with a value of zero are passed over within the same call, so they cause no pause
        // between visible rows.
        if (row.value == 0)
            continue;
        auto* entry = new GadListboxEntry(m_list, nullptr, m_list->GetHandle());
        entry->SetSize(EkCoord2d(180, 32));
        new GadImage(kPictures, row.picture.c_str(), 2, 0, nullptr, entry->GetHandle(), false, false);
        new GadCounter(row.value, 3, 45, 11, nullptr, entry->GetHandle());
        new GadCounter(row.weight, 4, 88, 11, nullptr, entry->GetHandle());
        auto* result = new GadCounter(0, 4, 140, 11, nullptr, entry->GetHandle());
        result->SetPosTexture("calcbar_pos", Slot(kCalcBarPos), -96, -1);
        result->SetNegTexture("calcbar_neg", Slot(kCalcBarNeg), -96, -1);
        result->Affect(m_missionCounter, false);
        // Widened before multiplying so the product cannot overflow: a value of 3 with a weight of
        // 50 counts to 150, and anything beyond int is clamped.
        result->Count(Clamp(static_cast<long long>(row.value) * row.weight));
        m_lastResult = result;
        m_lastResultHandle = result->GetHandle();
        return;
    }
}

void ImMissionEnd::Render(GtScreen* screen)
{
    // Drawing drives the row sequence, so no separate timer is needed.
    AddRow();
    VoWindow::Render(screen);
}

// Shared by Escape and the second button. The mission is shut down before the next screen opens:
// the credits command when "threadend" is not zero, otherwise the menu.
void ImMissionEnd::Leave()
{
    Destroy();
    NfConsole* console = m_main->GetConsole();
    console->Execute("shutdown");
    if (console->GetValueVariable("threadend") != 0)
        console->Execute("creds");
    else
        console->Execute("menu true");
}

bool ImMissionEnd::PreprocessInput(InputEvent* event)
{
    // Escape counts only while this window is active; otherwise the key goes on to the base class.
    if (event && event->kind == INPUT_KEY_DOWN && event->code == pl::key::Escape && IsActive()) {
        Leave();
        return false;
    }
    return VoWindow::PreprocessInput(event);
}

bool ImMissionEnd::WindowEvent(VoWindowEvent* event)
{
    if (!event || event->event != 2)
        return true;
    if (event->handle == m_first) {
        Destroy();
        m_main->HideMouseCursor();
        m_main->GetConsole()->Execute("missionrestart");
        // Runs after the restart command, as it places the pilot in the mission just restarted.
        SoloPilot::Place(*m_main);
    } else if (event->handle == m_second) {
        Leave();
    }
    return true;
}
