/*
 * Runs the house editor's screen by joining an object panel, a view of the house and a level
 * session. Input, Step and Render pass each event and frame on to the panel and the view while the
 * editor is shown; objects chosen in the panel come back through ObjectChosen and go to the view.
 * Dialogs are separate windows, and an active one stops the editor's input. Leaving only hides the
 * editor through Show(false), after which those three methods do nothing more of note.
 */
#include "editors/house/HouseEditor.h"

#include "app/menus/HotArea.h"
#include "editors/EditorTooltip.h"
#include "editors/house/HeExit.h"
#include "editors/house/HeMessageWindow.h"
#include "editors/house/HouseEditorTexts.h"
#include "editors/house/level/HeLoadLevel.h"
#include "editors/house/level/HeNewLevel.h"
#include "editors/house/level/HePlrStartPos.h"
#include "editors/house/level/HeSaveLevel.h"
#include "editors/house/level/HouseLevelSession.h"
#include "editors/house/objects/ObjectCatalog.h"
#include "editors/house/picker/ObjectPanel.h"
#include "editors/house/view/HouseView.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/image/GtFont.h"
#include "platform/input/KeyCodes.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/console/VoCheat.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"

#include <cassert>

namespace {
constexpr float kExitX = 506, kExitY = 414, kExitW = 49, kExitH = 50;
constexpr float kExitImageX = 449, kExitImageY = 352;
constexpr const char* kExitImage = "housebuttons_4";
constexpr unsigned kCheatSoundOnly = 0xFFFFFFFFu;
constexpr int kKeyCodes = 256;
} // namespace

HouseEditor::HouseEditor(NfMain* main) : m_main(main), m_screen(main, IMAGEMAP_VARIANT::HouseEditor)
{
    assert(main);
    main->Write("HouseEditor::HouseEditor( NfMain *pMain )\n");
    main->GetConsole()->Execute("cd_play 3");
    if (main->GetTextureBank()) {
        // Without a texture bank m_tiles stays null, and the background below is loaded with that
        // null group.
        m_tiles.reset(new GtTextureGroup(main->GetTextureBank()));
        m_tiles->AddSearchPath("%s", HouseView::kTextures);
    }
    HotArea* exit = m_screen.AddArea(AREA_EXIT, kExitX, kExitY, kExitW, kExitH, this);
    // Escape works the exit area like the mouse: its press and release raise the same two events
    // as a click.
    exit->SetKeyEvents(pl::key::Escape, HOTAREA_PRESS, HOTAREA_RELEASE);
    exit->AddImageByName(kExitImageX, kExitImageY, kExitImage, HOTAREA_PRESS, HOTAREA_RELEASE);
    exit->SetCaption(main->GetZone().GetText(HOUSE_TEXT_EXIT_BUTTON));
    exit->AddSoundByName("button_down", HOTAREA_PRESS, HOTAREA_NONE);
    exit->AddSoundByName("button_up", HOTAREA_RELEASE, HOTAREA_NONE);
    m_background.Load(m_tiles.get(), kTilePrefix, 0);
    Show(true);
    m_panel.reset(new ObjectPanel(main, *this));
    m_view.reset(new HouseView(main, this));
    // The session refers to the view and to the panel's catalog, so both must exist by now and
    // must outlive it.
    m_session.reset(new HouseLevelSession(*m_view, m_panel->GetCatalog(), [this](int id) { return IsCheatActive(id); }));
    if (VoCheat* cheat = main->GetCheat())
        for (unsigned id = 0; id < kCheats; ++id)
            cheat->AddCheat(kCheatWords[id], this, id);
}

HouseEditor::~HouseEditor()
{
    m_main->Write("HouseEditor::~HouseEditor()\n");
    Show(false);
    // The cheats were registered with this object as their receiver, so they must be gone before
    // it is.
    if (VoCheat* cheat = m_main->GetCheat())
        for (const char* word : kCheatWords)
            cheat->RemoveCheat(word);
    // The reverse of the order of creation: the session uses the view and the catalog, and the
    // catalog belongs to the panel.
    m_session.reset();
    m_view.reset();
    m_panel.reset();
}

// Also starts the tooltip's wait again, so that none from before the change appears.
void HouseEditor::Show(bool shown)
{
    m_shown = shown;
    m_tooltip.clear();
    m_rest = 0.0f;
    if (shown)
        m_main->ShowMouseCursor();
    else
        m_main->HideMouseCursor();
}

// The negative test comes first, and any id outside the table is simply not active.
bool HouseEditor::IsCheatActive(int id) const { return id >= 0 && id < int(kCheats) && m_cheats[id]; }

// Sets the flag and never clears it, so entering a word twice changes nothing. An id outside the
// table sets no flag but is still reported to NfMain.
bool HouseEditor::CheatCode(unsigned id)
{
    if (id < kCheats)
        m_cheats[id] = true;
    m_main->CheatCode(kCheatSoundOnly);
    return true;
}

void HouseEditor::SetExitEnabled(bool on)
{
    if (HotArea* exit = m_screen.FindArea(AREA_EXIT))
        exit->SetEnabled(on);
}

void HouseEditor::SetObjectPanelEnabled(bool on) { m_panel->SetEnabled(on); }

ObjectCatalog& HouseEditor::GetCatalog() { return m_panel->GetCatalog(); }

// No pointer is kept, because the window destroys itself when its button is clicked.
void HouseEditor::ShowMessage(const char* text, const char* caption) { new HeMessageWindow(text, caption); }

void HouseEditor::OpenDialog(Dialog dialog)
{
    switch (dialog) {
    case Dialog::LoadLevel: new HeLoadLevel(*m_session); break;
    case Dialog::SaveLevel:
        // A level without a start marker is not saved: the other window opens instead, with a
        // callback that adds the marker. Saving then has to be asked for again.
        if (m_session->HasStartMarker())
            new HeSaveLevel(*m_session);
        else
            new HePlrStartPos([this] { m_session->AddStartMarker(); });
        break;
    case Dialog::NewLevel: new HeNewLevel(*m_session); break;
    }
}

void HouseEditor::ObjectChosen(bool flag, ObjectCatalogEntry* entry)
{
    if (!flag && entry)
        m_view->AddObject(entry);
}

bool HouseEditor::AreaEvent(int areaId, int event)
{
    // The press is left alone, so the question opens once per click, on the release.
    if (areaId != AREA_EXIT || event != HOTAREA_RELEASE)
        return false;
    new HeExit([this] { Show(false); });
    return true;
}

void HouseEditor::Input(InputEvent* event)
{
    // An open window (a dialog, a unit's settings) has the input: nothing
    // below it is edited meanwhile.
    if (!m_shown || !event || m_main->GetActiveWindow())
        return;
    if (!m_screen.IsEnabled())
        m_screen.Enable();
    m_screen.Dispatch(event);
    // Any key down with a code from 0 to 255 restarts the repeat delay, which Step then counts
    // down.
    if (event->kind == INPUT_KEY_DOWN && event->code >= 0 && event->code < kKeyCodes)
        m_keyRepeatDelay = kKeyRepeatDelay;
    m_view->Input(event);
    if (m_panel->IsShown())
        m_panel->Input(event);
    m_tooltip.clear();
    // Each event that gets this far restarts the wait, so a tooltip needs a full delay without
    // input.
    m_rest = 0.0f;
}

void HouseEditor::Step(float seconds)
{
    if (!m_shown)
        return;
    m_frameTime = seconds;
    // Time under an open window or with a hidden cursor does not count as rest.
    if (!m_main->GetActiveWindow() && m_main->IsMouseCursorVisible())
        m_rest += seconds;
    m_screen.AdvanceTime(seconds);
    m_screen.ExpireEvents();
    // The delay may end a little below zero, as 0.02 less a frame of 0.05 gives -0.03, and then
    // stays there until the next key.
    if (m_keyRepeatDelay > 0.0f)
        m_keyRepeatDelay -= seconds;
    m_view->Update(seconds);
    m_panel->Update(seconds);
}

// Draws from back to front: the map or the house view, the background over it, the view's own
// overlay, the panel, the area images and last the tooltip. Moving a step changes what covers
// what.
void HouseEditor::Render(GtScreen* target)
{
    GtScreen* screen = m_frame.Aim(target);
    if (!m_shown || !screen)
        return;
    if (m_view->GetMap().IsShown())
        m_view->DrawMap(screen);
    else
        m_view->RenderView(screen);
    m_background.Draw(screen);
    m_view->Render(screen);
    if (m_panel->IsShown())
        m_panel->Render(screen);
    m_screen.DrawImages(screen);
    UpdateTooltip();
    EditorTooltip::Draw(screen, m_main->GetDebugFont(), m_screen.GetMousePos(), m_tooltip);
}

// The first source with a text wins: the view, then the panel, then the captions of the areas. A
// rest of exactly the delay still shows nothing.
void HouseEditor::UpdateTooltip()
{
    if (m_rest <= EditorTooltip::kDelay) {
        m_tooltip.clear();
        return;
    }
    std::string text = m_view->HoverText();
    if (text.empty())
        text = m_panel->HoverText();
    if (text.empty()) {
        const EkCoord2d p = m_screen.GetMousePos();
        // Where areas overlap, the first enabled one with a caption is taken; one without a
        // caption does not hide those after it.
        for (const auto& area : m_screen.GetAreas())
            if (area->IsEnabled() && area->HitTest(p.x, p.y) && !area->GetCaption().empty()) {
                text = area->GetCaption();
                break;
            }
    }
    m_tooltip = text;
}

