/*
 * Offers the house worlds for a new level and starts one on the selected world. The constructor
 * fills the list, WindowEvent stores the file name of each selection in m_chosen, and the New
 * button runs Start, which passes a path to the session and closes the window. The folder is not
 * stored with the name, so Start has to try the folders in turn.
 */
#include "editors/house/level/HeNewLevel.h"

#include "editors/house/HouseEditorTexts.h"
#include "editors/house/level/HouseLevelSession.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/screens/GuiScrollList.h"

namespace {
constexpr int kCheatAllWorlds = 0;
constexpr float kListX = 10, kListY = 10, kListW = 220, kListH = 180, kBarLength = 170;
constexpr float kNewX = 55, kCancelX = 140, kButtonsY = 195;
constexpr const char* kPattern = "*.world";
} // namespace

HeNewLevel::HeNewLevel(HouseLevelSession& session)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_session(session)
{
    m_layoutName = "HeNewLevel";
    NfMain* main = NfMain::Get();
    const NfZone* zone = main ? &main->GetZone() : nullptr;
    SetCaption(NfZone::GetText(zone, HOUSE_TEXT_NEW_CAPTION));
    m_list = new GadFileListbox(kListX, kListY, kListW, kListH, this, GetHandle());
    GuiScrollList::Fit(m_list, kBarLength, kListW, kListH);
    // Worlds are listed by their NAME; a world without one is left out.
    const uint32_t name = uint32_t(VoChunk::MakeID("NAME"));
    m_list->ListFiles(kDogfightWorlds, kPattern, name, true, false, true);
    if (session.IsCheatActive(kCheatAllWorlds))
        m_list->ListFiles(kAllWorlds, kPattern, name, true, false, false);
    m_new = (new GadTextButton(kNewX, kButtonsY, NfZone::GetText(zone, HOUSE_TEXT_NEW), nullptr, GetHandle(), this))
                ->GetHandle();
    m_cancel =
        (new GadTextButton(kCancelX, kButtonsY, NfZone::GetText(zone, HOUSE_TEXT_CANCEL), nullptr, GetHandle(), this))
            ->GetHandle();
    SetActiveChild(m_list);
    // From here on events count: a selection raised by SelectFile below has to get past the
    // m_building test to set m_chosen.
    m_building = false;
    m_list->SelectFile(nullptr);
    if (main)
        main->ForceActiveWindow(this, true);
}

bool HeNewLevel::WindowEvent(VoWindowEvent* event)
{
    if (!event || m_building)
        return true;
    if (GadFileEntry* entry = event->GetFileEntry()) {
        // A null file name is stored as an empty string, which Start takes as nothing chosen.
        m_chosen = entry->GetFilename() ? entry->GetFilename() : "";
        return true;
    }
    if (event->event != VOWINDOWEVENT_OFF)
        return true;
    if (event->handle == m_new)
        Start();
    else if (event->handle == m_cancel)
        Destroy();
    return true;
}

// The second folder is tried when NewLevel returns false for the first: a chosen A.world is passed
// as Game\Worlds\Dogfights\A.world and then as Game\Worlds\A.world. The window closes whatever the
// outcome.
void HeNewLevel::Start()
{
    if (!m_chosen.empty() &&
        !m_session.NewLevel(std::string(kDogfightWorlds) + "\\" + m_chosen))
        m_session.NewLevel(std::string(kAllWorlds) + "\\" + m_chosen);
    Destroy();
}
