/*
 * Builds the aircraft selection window and reacts to its list and buttons. AddAircraft fills the
 * list while m_adding mutes the events; SelectAircraft then picks a row, and the list's event
 * makes WindowEvent read that row's object file. The scene and texture names found there are
 * cached in members and handed to the pages. The console variable is written on accept alone, so
 * cancel leaves it as it was.
 */
#include "voengine/gui/screens/GuiChooseModel.h"

#include "voengine/core/console/NfConsole.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadFolderGroup.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/screens/GuiAircraftFiles.h"
#include "voengine/gui/screens/GuiPlaneHistory.h"
#include "voengine/gui/screens/GuiPlaneInfo.h"
#include "voengine/gui/screens/GuiScreenText.h"
#include "voengine/gui/screens/GuiScrollList.h"
#include "voengine/gui/screens/GuiWeaponInfo.h"

#include <cmath>

namespace {
// The list of aircraft and its label below the pages; rows narrow down to
// kNarrowest of their width before they are cut.
constexpr float kLabelY = 175.0f, kListY = 185.0f, kListWidth = 239.0f, kListHeight = 110.0f;
constexpr float kLabelGap = 3.0f, kNarrowest = 0.85f;
} // namespace

GuiChooseModel::GuiChooseModel() : VoWindow(VOWINDOWSTYLE_CAPTION, nullptr, 0)
{
    SetSize(EkCoord2d(562.0f, 320.0f));
    m_layoutName = "GuiChooseModel";
    SetCaption(GuiScreenText::Get(50));
    auto* area = new VoWindow(0.0f, 0.0f, 562.0f, 250.0f, VOWINDOWSTYLE_PLAIN, nullptr, GetHandle());
    area->SetFillColor(EkColorInt(0u));
    auto* group = new GadFolderGroup(0.0f, 0.0f, area->GetHandle(), nullptr);
    m_history = new GuiPlaneHistory(group, new GadFolderButton(GuiScreenText::Get(51), group));
    auto* infoTab = new GadFolderButton(GuiScreenText::Get(52), group);
    m_info = new GuiPlaneInfo(group, infoTab);
    group->SetState(infoTab, true);
    // The list's frame clear of its label's letters, its foot where it was.
    auto* label = new GadText(GuiScreenText::Get(53), 15.0f, kLabelY, nullptr, GetHandle());
    // How far the label's foot plus the gap passes kListY, at least 0. A label 15 high gives 175 +
    // 15 + 3 - 185 = 8: the list starts at 193 and is 102 high, ending at 295 as it would
    // unshifted. A label of 7 or less moves nothing.
    const float down = std::fmax(0.0f, kLabelY + label->GetSize().y + kLabelGap - kListY);
    m_list = new GadFileListbox(10.0f, kListY + down, 100.0f, 100.0f, this, GetHandle());
    m_list->SetPostalAttach();
    m_listHandle = m_list->GetHandle();
    GuiScrollList::Fit(m_list, 100.0f - down, kListWidth, kListHeight - down);
    // The catalogue's names are whole: one a little too wide for the list
    // narrows its letters rather than lose its end.
    m_list->NarrowLongRows(kNarrowest);
    struct Button {
        int entry;
        float x, y, width;
        unsigned* handle;
    };
    // Each row carries the address of the member that receives its button's handle, which
    // WindowEvent later compares with the event's.
    const Button buttons[] = {{27, 276.0f, 254.0f, 284.0f, &m_weaponButton},
                              {13, 276.0f, 279.0f, 149.0f, &m_acceptButton},
                              {14, 410.0f, 279.0f, 149.0f, &m_cancelButton}};
    for (const Button& b : buttons) {
        auto* button = new GadTextButton(b.x, b.y, GuiScreenText::Get(b.entry), nullptr, GetHandle(), this);
        button->RestrictWidth(b.width);
        *b.handle = button->GetHandle();
    }
    if (NfMain* main = NfMain::Get())
        main->ForceActiveWindow(this, true);
}

GuiChooseModel::~GuiChooseModel() = default;

void GuiChooseModel::AddAircraft(const char* typeName)
{
    // Adding a row also selects it; without the flag each aircraft added would have its file read
    // and be shown on the pages.
    m_adding = true;
    GuiAircraftFiles::List(m_list, typeName);
    m_adding = false;
}

void GuiChooseModel::SelectAircraft()
{
    NfMain* main = NfMain::Get();
    const char* type = main && main->GetConsole() ? main->GetConsole()->GetStringVariable("playertype") : nullptr;
    // FileName accepts the null that stands for a missing console and returns an empty name, so
    // the test below covers both a missing type and one that is not listed.
    const std::string name = GuiAircraftFiles::FileName(type);
    if (name.empty() || !m_list->SelectFile(name.c_str()))
        m_list->Select(nullptr, true);
}

bool GuiChooseModel::WindowEvent(VoWindowEvent* event)
{
    if (m_adding || !event)
        return false;
    if (event->event == VOWINDOWEVENT_OFF) {
        if (event->handle == m_weaponButton) {
            new GuiWeaponInfo; // a top-level window: the desk owns it
        } else if (event->handle == m_acceptButton) {
            auto* entry = dynamic_cast<GadFileEntry*>(m_list->GetSelected());
            // With no row selected, or a row without a file name, "playertype" keeps its value and
            // the window closes all the same.
            if (const char* file = entry ? entry->GetFilename() : nullptr)
                GuiScreenText::RunSets("playertype", GuiScreenText::TypeName(file).c_str());
            Destroy();
        } else if (event->handle == m_cancelButton) {
            Destroy();
        }
    } else if (event->GetFileEntry() && event->handle == m_listHandle) {
        const char* file = event->GetFileEntry()->GetFilename();
        if (!file)
            return false;
        // Cleared before the read, so that an unreadable file leaves both getters null instead of
        // keeping the previous aircraft's names. The flags are separate from the texts because a
        // chunk may be present and empty, which gives "" and not null.
        m_hasScene = m_hasTextures = false;
        m_sceneFile.clear();
        m_textureFolder.clear();
        VoChunkContainer object;
        if (object.Read((std::string(GuiAircraftFiles::kFolder) + "\\" + file).c_str())) {
            m_hasScene = GuiAircraftFiles::ReadText(object, "EKFF", &m_sceneFile);
            m_hasTextures = GuiAircraftFiles::ReadText(object, "TEXU", &m_textureFolder);
        }
        // Reached after a failed read too; the pages then get null for both names.
        ShowAircraft(GetSceneFile(), GetTextureFolder());
    }
    return false;
}

void GuiChooseModel::ShowAircraft(const char* sceneFile, const char* textureFolder)
{
    m_info->ShowAircraft(sceneFile, textureFolder);
    m_history->ShowAircraft(sceneFile);
}
