/*
 * Lets the user pick a saved level, describes it and hands its path to the session. A selection in
 * the list reaches WindowEvent as an event with a file entry and goes on to Choose, which
 * remembers the name and fills the description. The buttons then call Load, for the whole level or
 * for its objects alone, or close the window. Events that arrive while the constructor is still
 * adding gadgets are dropped through m_building.
 */
#include "editors/house/level/HeLoadLevel.h"

#include "editors/house/HouseEditorTexts.h"
#include "editors/house/level/HouseLevelSession.h"
#include "editors/house/level/LevelSummary.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/GadTextbox.h"
#include "voengine/gui/screens/GuiScrollList.h"
#include "voengine/mission/files/VoUserLevel.h"

namespace {
constexpr int kCheatObjectsOnly = 0;
constexpr float kListX = 10, kListY = 10, kListW = 260, kListH = 200, kBarLength = 200;
// The description's five lines fit without a scroll bar.
constexpr float kTextX = 310, kTextY = 60, kTextW = 150, kTextH = 100;
constexpr float kObjectsX = 320, kObjectsY = 165;
constexpr float kLoadX = 320, kCancelX = 390, kButtonsY = 190;

const NfZone* Zone()
{
    NfMain* main = NfMain::Get();
    return main ? &main->GetZone() : nullptr;
}
} // namespace

HeLoadLevel::HeLoadLevel(HouseLevelSession& session)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_session(session)
{
    m_layoutName = "HeLoadLevel";
    const NfZone* zone = Zone();
    SetCaption(NfZone::GetText(zone, HOUSE_TEXT_LOAD_CAPTION));
    // Without the cheat the handle keeps its initial 0, which WindowEvent reads as no such button.
    if (session.IsCheatActive(kCheatObjectsOnly))
        m_loadObjects = (new GadTextButton(kObjectsX, kObjectsY, NfZone::GetText(zone, HOUSE_TEXT_LOAD_OBJECTS),
                                           nullptr, GetHandle(), this))
                            ->GetHandle();
    m_description = new GadTextbox("", kTextX, kTextY, kTextW, kTextH, GetHandle(), nullptr);
    m_list = new GadFileListbox(kListX, kListY, kListW, kListH, this, GetHandle());
    GuiScrollList::Fit(m_list, kBarLength, kListW, kListH);
    m_list->ListFiles(VoUserLevel::kFolder, "*.level", 0, false, true, true);
    m_load = (new GadTextButton(kLoadX, kButtonsY, NfZone::GetText(zone, HOUSE_TEXT_LOAD), nullptr, GetHandle(), this))
                 ->GetHandle();
    m_cancel =
        (new GadTextButton(kCancelX, kButtonsY, NfZone::GetText(zone, HOUSE_TEXT_CANCEL), nullptr, GetHandle(), this))
            ->GetHandle();
    SetActiveChild(m_list);
    // This comes before SelectFile so that a selection event raised by that call reaches Choose
    // instead of being dropped.
    m_building = false;
    m_list->SelectFile(nullptr);
    if (NfMain* main = NfMain::Get())
        main->ForceActiveWindow(this, true);
}

void HeLoadLevel::Choose(const char* file)
{
    // A null or empty name clears the choice, and Load then closes the window without calling the
    // session.
    m_chosen = file ? file : "";
    if (m_chosen.empty())
        return;
    m_text = LevelSummary::OfFile(VoUserLevel::PathOf(m_chosen, nullptr)).Describe(Zone());
    m_description->SetText(m_text.c_str());
}

bool HeLoadLevel::WindowEvent(VoWindowEvent* event)
{
    if (!event || m_building)
        return true;
    if (GadFileEntry* entry = event->GetFileEntry()) {
        Choose(entry->GetFilename());
        return true;
    }
    if (event->event != VOWINDOWEVENT_OFF)
        return true;
    if (event->handle == m_load)
        Load(true);
    else if (m_loadObjects && event->handle == m_loadObjects)
        Load(false);
    else if (event->handle == m_cancel)
        Destroy();
    return true;
}

// The flag is passed on to the session: true comes from the Load button and replaces the house,
// false from Load objects and keeps the current one.
void HeLoadLevel::Load(bool full)
{
    // A failed load keeps what it reached; the window closes either way.
    if (!m_chosen.empty())
        m_session.LoadLevel(VoUserLevel::PathOf(m_chosen, nullptr), full);
    Destroy();
}
