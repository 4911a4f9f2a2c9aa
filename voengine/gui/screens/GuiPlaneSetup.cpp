/*
 * Builds a skin page and an aircraft page in a tab group and answers the events of their lists.
 * Choosing an aircraft refills the skin list, redraws the ratings, sets "playertype" and updates
 * the multiplayer preview; choosing a skin sets "playerskin" and updates the same preview. The
 * handles kept by the constructor tell the two lists apart. While m_adding is set, events are
 * turned away, so that filling a list does not count as a choice.
 */
#include "voengine/gui/screens/GuiPlaneSetup.h"

#include "voengine/core/console/NfConsole.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadFolder.h"
#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadFolderGroup.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/screens/GuiAircraftFiles.h"
#include "voengine/gui/screens/GuiMultiplayer.h"
#include "voengine/gui/screens/GuiRatingRows.h"
#include "voengine/gui/screens/GuiScreenText.h"
#include "voengine/gui/screens/GuiScrollList.h"
#include "voengine/objects/vehicles/VoVehicleSkin.h"
#include "voengine/objects/vehicles/VoVehicleType.h"

#include <cmath>
#include <strings.h>

namespace {

// The negative labelX leaves these rows without labels. Row 3 has its icon at y 12 + 3 * 24 = 84
// and its block 3 at x 23 + 3 * 30 = 113.
const GuiRatingRows::Layout kRows = {GuiRatingRows::kSmallIcons, 5.0f, 12.0f, -1.0f, 0, 23.0f, 30.0f, 10.0f, 24.0f};

// A page's label at its top, and its lists and panels below it: at kTop,
// or lower when the label's font is taller, their frames clear of its
// letters by kLabelGap; they end where they would from kTop.
constexpr float kTop = 10.0f, kHeight = 115.0f, kBarLength = 105.0f, kLabelGap = 3.0f;

// A label at x on the page; how far below kTop what stands under it begins.
float Label(int entry, float x, unsigned page)
{
    auto* label = new GadText(GuiScreenText::Get(entry), x, 0.0f, nullptr, page);
    // A label 20 high gives 20 + 3 - 10 = 13, so a list below it starts at 23 and is 102 high,
    // still ending at 125. A label of height 7 or less gives 0.
    return std::fmax(0.0f, label->GetSize().y + kLabelGap - kTop);
}

// A plain page of the group with its tab.
GadFolder* Page(GadFolderGroup* group, int tabEntry, GadFolderButton** tab)
{
    *tab = new GadFolderButton(GuiScreenText::Get(tabEntry), group);
    auto* page = new GadFolder(group, *tab);
    page->SetFillColor(EkColorInt(0u));
    return page;
}

} // namespace

GuiPlaneSetup::GuiPlaneSetup(GuiMultiplayer* multiplayer, GadFolderGroup* group) : m_multiplayer(multiplayer)
{
    GadFolderButton* tab = nullptr;
    m_skinPage = Page(group, 75, &tab);
    const float skinDown = Label(75, 15.0f, m_skinPage->GetHandle());
    m_skinList = new GadFileListbox(10.0f, kTop + skinDown, 310.0f, kHeight - skinDown, this, m_skinPage->GetHandle());
    m_skinList->SetSortedAttach();
    // WindowEvent compares this handle with the event's to know which list spoke.
    m_skinHandle = m_skinList->GetHandle();
    GuiScrollList::Fit(m_skinList, kBarLength - skinDown, 310.0f, kHeight - skinDown);

    m_aircraftPage = Page(group, 76, &tab);
    // By now tab holds the aircraft page's button, as the second Page call overwrote the skin
    // page's, so the aircraft page is the one in front.
    group->SetState(tab, true);
    const unsigned page = m_aircraftPage->GetHandle();
    const float listWidth = GuiMultiplayer::kAircraftListWidth, statsX = listWidth + 40.0f;
    // Two labels stand on this page; the larger offset serves both the list and the ratings panel,
    // so that they begin at the same height.
    const float down = std::fmax(Label(70, 15.0f, page), Label(71, statsX + 5.0f, page));
    m_aircraftList = new GadFileListbox(10.0f, kTop + down, listWidth, kHeight - down, this, page);
    m_aircraftList->SetSortedAttach();
    m_aircraftHandle = m_aircraftList->GetHandle();
    GuiScrollList::Fit(m_aircraftList, kBarLength - down, listWidth, kHeight - down);
    m_statsWindow = new VoWindow(statsX, kTop + down, 150.0f, kHeight - down, VOWINDOWSTYLE_PANEL, nullptr, page);
    m_ratings = std::make_unique<GuiRatingRows>(kRows, m_statsWindow->GetHandle());
}

GuiPlaneSetup::~GuiPlaneSetup() = default;

// Each step needs the one before it: database, type, actor type, vehicle type. A null name or a
// failure at any step ends in null, so callers need only one test.
VoVehicleType* GuiPlaneSetup::FindVehicleType(const char* typeName)
{
    NfMain* main = NfMain::Get();
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    NfType* type = database && typeName ? database->GetType(typeName, true) : nullptr;
    NfActorType* actor = type ? type->IsActorType() : nullptr;
    return actor ? actor->IsVehicleType() : nullptr;
}

void GuiPlaneSetup::AddAircraft(const char* typeName)
{
    VoVehicleType* type = FindVehicleType(typeName);
    if (!type || !type->Load())
        return;
    // The list reports to this object; an event it raises while entries go in must not set console
    // variables or change the preview.
    m_adding = true;
    GuiAircraftFiles::List(m_aircraftList, typeName);
    m_adding = false;
}

void GuiPlaneSetup::SelectAircraft(const char* typeName)
{
    const std::string file = GuiAircraftFiles::FileName(typeName);
    if (!file.empty())
        for (GadListboxEntry* e = m_aircraftList->GetFirstEntry(); e; e = e->GetNextEntry()) {
            auto* entry = dynamic_cast<GadFileEntry*>(e);
            const char* name = entry ? entry->GetFilename() : nullptr;
            if (name && strcasecmp(name, file.c_str()) == 0) {
                // m_adding is down here, so a selection event from the list runs the whole
                // aircraft branch of WindowEvent: skins, ratings, "playertype" and preview.
                m_aircraftList->Select(entry, true);
                return;
            }
        }
    // Reached both when the type name gives no file name and when no listed file matches it.
    m_aircraftList->Select(nullptr, true);
}

const char* GuiPlaneSetup::SelectedType()
{
    auto* entry = dynamic_cast<GadFileEntry*>(m_aircraftList->GetSelected());
    const char* file = entry ? entry->GetFilename() : nullptr;
    // The name is kept in a member because the caller gets a pointer into it, which holds only
    // until the next call.
    m_selectedType = file ? GuiScreenText::TypeName(file) : std::string();
    return m_selectedType.c_str();
}

void GuiPlaneSetup::ShowSkins(VoVehicleType* type)
{
    // Held up over the selection below as well: a skin event now would update the preview from the
    // skin branch, before the aircraft branch that called this does so itself.
    m_adding = true;
    m_skinList->ClearList();
    for (VoVehicleSkin* skin = type->GetSkinByName(nullptr); skin; skin = skin->GetNext())
        if (strcasecmp(skin->GetName(), "textures") != 0)
            new GadText(skin->GetName(), m_skinList);
    NfMain* main = NfMain::Get();
    const char* wanted = main && main->GetConsole() ? main->GetConsole()->GetStringVariable("playerskin") : nullptr;
    GadListboxEntry* match = nullptr;
    // Case is ignored, and the search ends at the first match.
    if (wanted && *wanted)
        for (GadListboxEntry* e = m_skinList->GetFirstEntry(); e && !match; e = e->GetNextEntry()) {
            auto* text = dynamic_cast<GadText*>(e);
            if (text && text->GetText() && strcasecmp(text->GetText(), wanted) == 0)
                match = e;
        }
    if (match) {
        m_skinList->Select(match, true);
    } else {
        // The skin wanted is not among this aircraft's skins, or none was set. The list picks its
        // default, and that name is written back so that "playerskin" agrees with what is
        // selected. With nothing selected the variable keeps its value.
        m_skinList->Select(nullptr, true);
        auto* first = dynamic_cast<GadText*>(m_skinList->GetSelected());
        if (first && first->GetText())
            GuiScreenText::RunSets("playerskin", first->GetText());
    }
    m_adding = false;
}

bool GuiPlaneSetup::WindowEvent(VoWindowEvent* event)
{
    if (m_adding || !event)
        return false;
    if (event->GetEntry() && event->handle == m_skinHandle) {
        auto* entry = dynamic_cast<GadText*>(event->GetEntry());
        const char* skin = entry ? entry->GetText() : nullptr;
        if (!skin)
            return true;
        GuiScreenText::RunSets("playerskin", skin);
        // A skin event does not carry the aircraft, so the type comes from the aircraft list's
        // selection.
        const std::string type = SelectedType();
        m_multiplayer->ShowAircraft(type.c_str(), skin);
    } else if (event->GetFileEntry() && event->handle == m_aircraftHandle) {
        const char* file = event->GetFileEntry()->GetFilename();
        if (!file)
            return true;
        const std::string name = GuiScreenText::TypeName(file);
        VoVehicleType* type = FindVehicleType(name.c_str());
        if (!type)
            return true;
        // Must come before the skin list's selection is read below, which would otherwise still be
        // a skin of the previous aircraft.
        ShowSkins(type);
        m_ratings->Show(type);
        GuiScreenText::RunSets("playertype", type->GetName());
        auto* skin = dynamic_cast<GadText*>(m_skinList->GetSelected());
        // An aircraft without a selected skin passes null as its skin.
        m_multiplayer->ShowAircraft(name.c_str(), skin ? skin->GetText() : nullptr);
    }
    return true;
}
