/*
 * Joins the sticker editor and the model view on one image map and runs them as a single screen.
 * Input goes to the map, which reports area events back; Step moves the map's clock, repeats a
 * held key and updates the model; Render paints from back to front. Input, Step and DrawTooltip
 * share the resting time and the caption: events clear both, Step lets the time grow and drawing
 * looks up the caption.
 */
#include "editors/paint/PaintRoom.h"

#include "app/menus/HotArea.h"
#include "editors/EditorTooltip.h"
#include "editors/paint/PaintModelPanel.h"
#include "editors/paint/PaintRoomEditor.h"
#include "editors/paint/PrExitWindow.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/image/GtFont.h"
#include "platform/input/KeyCodes.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"

namespace {
constexpr float kExitX = 503, kExitY = 404, kExitW = 94, kExitH = 45;
constexpr float kExitImageX = 483, kExitImageY = 401;
constexpr int kExitCaption = 771;
} // namespace

PaintRoom::PaintRoom(NfMain* main) : m_main(main), m_screen(main, IMAGEMAP_VARIANT::PaintRoom)
{
    // The editor comes first because the model view takes a reference to it. The callback
    // therefore tests m_model, which stays null until the next statement is done.
    m_editor.reset(new PaintRoomEditor(main, main->GetDevice(), m_screen, [this] {
        if (m_model)
            m_model->SetViewMode(PaintModelPanel::VIEW_CLOSE_UP);
    }));
    m_model.reset(new PaintModelPanel(main, m_screen, *m_editor));
    HotArea* exit = m_screen.AddArea(AREA_EXIT, kExitX, kExitY, kExitW, kExitH, this);
    exit->SetKeyEvents(pl::key::Escape, HOTAREA_PRESS, HOTAREA_RELEASE);
    exit->AddImageByName(kExitImageX, kExitImageY, "pr_exit", HOTAREA_PRESS, HOTAREA_RELEASE);
    exit->AddSoundByName("button_down", HOTAREA_PRESS, HOTAREA_NONE);
    exit->AddSoundByName("button_up", HOTAREA_RELEASE, HOTAREA_NONE);
    exit->SetCaption(main->GetZone().GetText(kExitCaption));
    if (main->GetTextureBank()) {
        m_pictures.reset(new GtTextureGroup(main->GetTextureBank()));
        m_pictures->AddSearchPath("%s", kFolder);
        m_background.Load(m_pictures.get(), "paintroom");
        m_thirteenth = m_pictures->AddTexture("paintroom13", false, false);
    }
    Show(true);
}

PaintRoom::~PaintRoom()
{
    m_bilinear.Restore(m_main->GetDevice());
    m_main->HideMouseCursor();
    // The model view refers to the editor, so it has to go first.
    m_model.reset();
    m_editor.reset();
}

int PaintRoom::GetPictureCount() const
{
    return m_background.Count() + (GtTextureReference::GetTexture(m_thirteenth) ? 1 : 0);
}

void PaintRoom::Show(bool shown)
{
    // A call that changes nothing returns here, so filtering and cursor are switched once per
    // change. Clearing m_repeatKey below keeps a key held on leaving from repeating on the return.
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_tooltip.clear();
    m_rest = 0.0f;
    m_repeatKey = -1;
    if (shown) {
        m_main->GetConsole()->Execute("cd_play 3");
        m_bilinear.TurnOff(m_main->GetDevice());
        m_main->ShowMouseCursor();
    } else {
        // Every later screen and mission draws with the player's setting.
        m_bilinear.Restore(m_main->GetDevice());
        m_main->HideMouseCursor();
    }
}

void PaintRoom::Step(float seconds)
{
    if (!m_shown)
        return;
    if (!m_main->GetActiveWindow() && m_main->IsMouseCursorVisible())
        m_rest += seconds;
    m_screen.AdvanceTime(seconds);
    m_screen.ExpireEvents();
    RepeatKey(seconds);
    m_model->Update(seconds);
}

void PaintRoom::RepeatKey(float seconds)
{
    if (m_repeatKey < 0)
        return;
    // A window of its own takes the keys.
    if (m_main->GetActiveWindow()) {
        // Forgotten, not paused: after the window closes the key has to be pressed again.
        m_repeatKey = -1;
        return;
    }
    m_keyRepeat -= seconds;
    if (m_keyRepeat > 0.0f)
        return;
    // The delay starts afresh, so one Step gives one press at most, however long it was. The press
    // goes to Dispatch and not through Input, which leaves the caption and the resting time alone.
    m_keyRepeat = kKeyRepeatDelay;
    InputEvent again;
    again.kind = INPUT_KEY_DOWN;
    again.code = m_repeatKey;
    m_screen.Dispatch(&again);
}

void PaintRoom::Input(InputEvent* event)
{
    if (!m_shown || !event)
        return;
    m_screen.Dispatch(event);
    // With two keys down the later one repeats; letting go of the earlier one doesn't match
    // m_repeatKey and stops nothing.
    if (event->kind == INPUT_KEY_DOWN && event->code >= 0 && event->code < ImageMapInput::kKeys) {
        m_repeatKey = event->code;
        m_keyRepeat = kKeyRepeatDelay;
    } else if (event->kind == INPUT_KEY_UP && event->code == m_repeatKey) {
        m_repeatKey = -1;
    }
    m_tooltip.clear();
    m_rest = 0.0f;
}

bool PaintRoom::AreaEvent(int areaId, int event)
{
    if (areaId != AREA_EXIT)
        return false;
    if (event == HOTAREA_RELEASE)
        new PrExitWindow([this] { Show(false); });
    return true;
}

void PaintRoom::Render(GtScreen* target)
{
    GtScreen* screen = m_frame.Aim(target);
    if (!m_shown || !screen)
        return;
    m_background.Draw(screen);
    // The model window of the bench is opaque: the view goes over it.
    m_model->Render(screen);
    m_editor->Render(screen);
    m_screen.DrawImages(screen);
    DrawTooltip(screen);
}

void PaintRoom::DrawTooltip(GtScreen* screen)
{
    // Runs once the pointer has rested longer than kDelay; the first area hit that has a caption
    // wins. Where none is found the text stays empty and the search runs again on the next frame.
    if (m_rest > EditorTooltip::kDelay && m_tooltip.empty()) {
        const EkCoord2d p = m_screen.GetMousePos();
        for (const auto& area : m_screen.GetAreas())
            if (area->HitTest(p.x, p.y) && !area->GetCaption().empty()) {
                m_tooltip = area->GetCaption();
                break;
            }
    }
    EditorTooltip::Draw(screen, m_main->GetDebugFont(), m_screen.GetMousePos(), m_tooltip);
}
