/*
 * Fills a list from a folder of weapon files and shows the picture and text belonging to the
 * selected entry. The constructor builds the gadgets and passes itself as the callback of the list
 * and the close button. From then on WindowEvent sends a selection to ShowWeapon and answers the
 * button by destroying the window.
 */
#include "voengine/gui/screens/GuiWeaponInfo.h"

#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadImage.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/GadTextbox.h"
#include "voengine/gui/GadVertiDragbar.h"
#include "voengine/gui/screens/GuiScreenText.h"
#include "voengine/gui/screens/GuiScrollList.h"

#include <string>

namespace {
const char kWeapons[] = "graphics\\frontend\\modelinfo\\weapons";
} // namespace

GuiWeaponInfo::GuiWeaponInfo() : VoWindow(VOWINDOWSTYLE_CAPTION, nullptr, 0)
{
    SetSize(EkCoord2d(482.0f, 310.0f));
    m_layoutName = "GuiWeaponInfo";
    SetCaption(GuiScreenText::Get(59));
    m_picture = new GadImage(static_cast<const char*>(nullptr), nullptr, 10.0f, 10.0f, nullptr, GetHandle(), false,
                             true);
    m_text = new GadTextbox("Nada", 286.0f, 10.0f, 160.0f, 250.0f, GetHandle(), nullptr);
    auto* bar = new GadVertiDragbar(0.0f, 0.0f, 100.0f, m_text->GetHandle(), m_text);
    m_text->SetVertiScrollbar(bar);
    new GadText(GuiScreenText::Get(60), 15.0f, 165.0f, nullptr, GetHandle());
    m_list = new GadFileListbox(10.0f, 175.0f, 100.0f, 100.0f, this, GetHandle());
    m_list->SetSortedAttach();
    // While this is set WindowEvent returns at once, so entries added by ListFiles cannot trigger
    // ShowWeapon halfway through construction.
    m_adding = true;
    m_list->ListFiles(kWeapons, "*.gti", 0, false, true, true);
    m_adding = false;
    m_listHandle = m_list->GetHandle();
    // Comes after the flag is cleared and the list's handle is stored, so that a selection event
    // raised here passes WindowEvent's checks and fills the picture and text.
    m_list->Select(nullptr, true);
    GuiScrollList::Fit(m_list, 100.0f, 239.0f, 112.0f);
    auto* close = new GadTextButton(276.0f, 268.0f, GuiScreenText::Get(10), nullptr, GetHandle(), this);
    close->RestrictWidth(207.0f);
    m_close = close->GetHandle();
    if (NfMain* main = NfMain::Get())
        main->ForceActiveWindow(this, true);
}

GuiWeaponInfo::~GuiWeaponInfo() = default;

bool GuiWeaponInfo::WindowEvent(VoWindowEvent* event)
{
    if (m_adding || !event)
        return false;
    if (event->event == VOWINDOWEVENT_OFF && event->handle == m_close) {
        Destroy();
    } else if (GadFileEntry* entry = event->handle == m_listHandle ? event->GetFileEntry() : nullptr) {
        if (const char* file = entry->GetFilename())
            ShowWeapon(file);
    }
    return false;
}

// The type name taken from the file serves both lookups: for a name "gun" the picture is "gun" in
// kWeapons and the text is "infotexts\gun.txt" below it.
void GuiWeaponInfo::ShowWeapon(const char* file)
{
    const std::string name = GuiScreenText::TypeName(file);
    m_picture->SetImage(kWeapons, name.c_str(), false);
    std::string text;
    if (GuiScreenText::ReadText((std::string(kWeapons) + "\\infotexts\\" + name + ".txt").c_str(), &text))
        m_text->SetText(text.c_str());
}
