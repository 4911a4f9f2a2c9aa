#include "voengine/gui/screens/GuiStickerSetup.h"
#include "voengine/gui/VoWindowEvent.h"

#include "voengine/core/console/NfConsole.h"
#include "voengine/core/files/VoStickerName.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadFolderGroup.h"
#include "voengine/gui/GadImage.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/screens/GuiMultiplayer.h"
#include "voengine/gui/screens/GuiScreenText.h"
#include "voengine/gui/screens/GuiScrollList.h"

#include <cmath>
#include <string>

namespace {
const char kStickers[] = "user\\save\\stickers";
} // namespace

float GuiStickerSetup::LongestNameWidth(bool (*accepts)(const char*))
{
    // The widest character the rule takes as often as a name may hold
    // characters. Every character the rows' 8-bit texts can hold is put to
    // the rule, so that the width follows the rule wherever it goes.
    char widest = 0;
    float most = -1.0f;
    for (int code = 1; code < 256; ++code) {
        const char one[2] = {char(code), 0};
        if (!accepts || !accepts(one))
            continue;
        const float w = GadText::TextWidth(one);
        if (w > most)
            most = w, widest = one[0];
    }
    if (widest == 0)
        return 0.0f;
    return GadText::TextWidth(std::string(size_t(VoStickerName::kMaxLength), widest).c_str());
}

GuiStickerSetup::GuiStickerSetup(GuiMultiplayer* multiplayer, GadFolderGroup* group, GadFolderButton* tab)
    : GadFolder(group, tab), m_multiplayer(multiplayer)
{
    m_label = new GadText(GuiScreenText::Get(74), kLabelX, 0.0f, nullptr, GetHandle());
    // The panel's frame below the label, clear of its letters.
    const float panelY = std::fmax(kPanelY, m_label->GetSize().y + kLabelGap);
    auto* area = new VoWindow(kPanelX, panelY, kPanelWidth, kPanelHeight, VOWINDOWSTYLE_PANEL, this, GetHandle());
    m_panel = area;
    area->SetFillColor(EkColorInt(0u));
    auto* slotGroup = new GadFolderGroup(0.0f, 5.0f, area->GetHandle(), nullptr);
    // Made tail, bottom, top, so that the tabs read top, bottom, tail.
    GadFolder* pages[GuiMultiplayer::kSlots] = {};
    GadFolderButton* topTab = nullptr;
    for (int slot = GuiMultiplayer::kSlots - 1; slot >= 0; --slot) {
        auto* slotTab = new GadFolderButton(GuiScreenText::Get(GuiMultiplayer::kSlotTable[slot].tabEntry), slotGroup);
        pages[slot] = new GadFolder(slotGroup, slotTab);
        if (slot == 0)
            topTab = slotTab;
    }
    slotGroup->SetState(topTab, true);
    m_adding = true;
    for (int slot = 0; slot < GuiMultiplayer::kSlots; ++slot) {
        const unsigned page = pages[slot]->GetHandle();
        m_pictures[slot] = new GadImage(static_cast<const char*>(nullptr), nullptr, kPictureX, 5.0f, nullptr, page,
                                        true, true);
        m_lists[slot] = new GadFileListbox(kListX, 5.0f, kListWidth, 100.0f, this, page);
        m_lists[slot]->SetSortedAttach();
        m_lists[slot]->ListFiles(kStickers, "*.tga", 0, false, false, true);
        m_listHandles[slot] = m_lists[slot]->GetHandle();
        GuiScrollList::Fit(m_lists[slot], 100.0f, kListWidth, 70.0f);
        // Every name a sticker may have shows whole: the longest narrowed
        // just enough (the floor a hair under it), longer ones cut.
        const float longest = LongestNameWidth();
        m_lists[slot]->NarrowLongRows(longest > kListWidth ? kListWidth / longest * (1.0f - 1.0e-6f) : 1.0f);
    }
    m_adding = false;
    SetFillColor(EkColorInt(0u));
}

GuiStickerSetup::~GuiStickerSetup() = default;

GadFileListbox* GuiStickerSetup::GetList(int slot) const
{
    return slot >= 0 && slot < GuiMultiplayer::kSlots ? m_lists[slot] : nullptr;
}

GadImage* GuiStickerSetup::GetPicture(int slot) const
{
    return slot >= 0 && slot < GuiMultiplayer::kSlots ? m_pictures[slot] : nullptr;
}

void GuiStickerSetup::SelectStickers()
{
    NfMain* main = NfMain::Get();
    NfConsole* console = main ? main->GetConsole() : nullptr;
    for (int slot = 0; slot < GuiMultiplayer::kSlots; ++slot) {
        const char* value = console ? console->GetStringVariable(GuiMultiplayer::kSlotTable[slot].variable) : nullptr;
        if (value && *value)
            m_lists[slot]->SelectFileByText(value);
        else
            m_lists[slot]->Select(nullptr, true);
    }
}

bool GuiStickerSetup::WindowEvent(VoWindowEvent* event)
{
    if (m_adding || !event)
        return false;
    GadFileEntry* entry = event->GetFileEntry();
    if (!entry)
        return GadFolder::WindowEvent(event);
    for (int slot = 0; slot < GuiMultiplayer::kSlots; ++slot) {
        if (event->handle != m_listHandles[slot])
            continue;
        const char* name = entry->GetText();
        // Only names every peer can take as a file name travel on.
        if (!GuiMultiplayer::AcceptStickerName(name))
            return true;
        m_multiplayer->SetSticker(slot, name, 0.0f);
        m_pictures[slot]->SetImage(kStickers, name, true);
        GuiScreenText::RunSets(GuiMultiplayer::kSlotTable[slot].variable, name);
        return true;
    }
    return true;
}
