#include "editors/house/level/HeSaveLevel.h"

#include "editors/house/HouseEditorTexts.h"
#include "editors/house/level/HouseLevelSession.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/GadTextEdit.h"
#include "voengine/gui/screens/GuiScrollList.h"
#include "voengine/mission/files/VoLevelScript.h"
#include "voengine/mission/files/VoUserLevel.h"

#include <string>

namespace {
constexpr float kFieldX = 10, kFieldY = 200, kFieldW = 260;
constexpr float kListX = 10, kListY = 10, kListW = 260, kListH = 180, kBarLength = 200;
// The buttons stand a button's height apart, right of the list's drag bar:
// the game's font makes them wider and taller than the 20 pixels between
// their rows would hold.
constexpr float kButtonsX = 305, kSaveY = 160, kCancelY = 190;
// What a level name holds; a blank is saved as "_". The name travels to
// every peer of a match as a file name and inside a short event text.
constexpr const char* kNameChars = "[A-Za-z0-9_ ]";
} // namespace

HeSaveLevel::HeSaveLevel(HouseLevelSession& session)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_session(session)
{
    m_layoutName = "HeSaveLevel";
    NfMain* main = NfMain::Get();
    const NfZone* zone = main ? &main->GetZone() : nullptr;
    SetCaption(NfZone::GetText(zone, HOUSE_TEXT_SAVE_CAPTION));
    m_field = new GadTextEdit(int(VoLevelScript::kMaxLevelName), kFieldX, kFieldY, kFieldW, true, this, GetHandle());
    m_field->SetInputValidator(kNameChars);
    m_list = new GadFileListbox(kListX, kListY, kListW, kListH, this, GetHandle());
    GuiScrollList::Fit(m_list, kBarLength, kListW, kListH);
    m_list->ListFiles(VoUserLevel::kFolder, "*.level", 0, false, true, true);
    m_list->SelectFile(nullptr);
    m_save = (new GadTextButton(kButtonsX, kSaveY, NfZone::GetText(zone, HOUSE_TEXT_SAVE), nullptr, GetHandle(), this))
                 ->GetHandle();
    m_cancel =
        (new GadTextButton(kButtonsX, kCancelY, NfZone::GetText(zone, HOUSE_TEXT_CANCEL), nullptr, GetHandle(), this))
            ->GetHandle();
    SetActiveChild(m_field);
    m_building = false;
    const std::string& current = session.GetLevelPath();
    if (!current.empty()) {
        const size_t slash = current.find_last_of("\\/");
        m_list->SelectFile(current.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
    }
    if (main)
        main->ForceActiveWindow(this, true);
}

bool HeSaveLevel::WindowEvent(VoWindowEvent* event)
{
    if (!event || m_building)
        return true;
    if (GadFileEntry* entry = event->GetFileEntry()) {
        m_field->SetText(entry->GetText());
        return true;
    }
    // Enter in the name field saves, as the Save button does.
    if (event->event == VOWINDOWEVENT_ENTER && event->handle == m_field->GetHandle()) {
        Save();
        return true;
    }
    if (event->event != VOWINDOWEVENT_OFF)
        return true;
    if (event->handle == m_save)
        Save();
    else if (event->handle == m_cancel)
        Destroy();
    return true;
}

void HeSaveLevel::Save()
{
    const char* typed = m_field->GetText();
    if (!typed || !*typed)
        return;
    const std::string name = HouseLevelSession::LevelName(typed);
    if (name.empty())
        return;
    if (m_session.SaveLevel(VoUserLevel::PathOf(name, ".level")))
        Destroy();
}
