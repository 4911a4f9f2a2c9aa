/*
 * Owns the hot areas of one picture screen and leads each input event through them. Dispatch
 * updates the inherited input state first, then lets key and pointer handling post to the areas'
 * queues, and last has the areas deliver to their listeners. Events are stamped and expired by the
 * inherited clock, so unaccepted ones age only while the owner advances it.
 */
#include "app/menus/ImageMapScreen.h"

#include "app/menus/ImageMapPanel.h"

#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/sound/VoSound.h"

ImageMapScreen::ImageMapScreen(NfMain* main, IMAGEMAP_VARIANT variant) : ImageMapInput(main), m_variant(variant)
{
    if (main && main->GetTextureBank()) {
        m_textures.reset(new GtTextureGroup(main->GetTextureBank()));
        // The path goes in as an argument of "%s", so that it is not itself read as a format.
        m_textures->AddSearchPath("%s", TexturePath(variant));
    }
    if (main && main->GetSoundDevice()) {
        m_samples = main->GetSoundDevice()->CreateSampleBank();
        if (m_samples)
            m_samples->AddSearchPath("Sound\\Frontend");
    }
}

ImageMapScreen::~ImageMapScreen()
{
    // Areas first: their sounds stop the voices of the bank's samples.
    m_areas.clear();
    m_textures.reset();
    delete m_samples;
}

const char* ImageMapScreen::TexturePath(IMAGEMAP_VARIANT variant)
{
    switch (variant) {
    case IMAGEMAP_VARIANT::MainMenu: return "Graphics\\Frontend\\MainMenu";
    case IMAGEMAP_VARIANT::PaintRoom: return "Graphics\\Frontend\\PaintRoom\\pieces";
    case IMAGEMAP_VARIANT::HouseEditor: return "Graphics\\Frontend\\HouseEditor";
    }
    return "";
}

HotArea* ImageMapScreen::AddArea(int id, float x, float y, float w, float h, ImageMapPanel* listener)
{
    // Inserting in front moves the owning pointers, not the areas, so area pointers handed out
    // earlier stay valid.
    m_areas.insert(m_areas.begin(), std::unique_ptr<HotArea>(new HotArea(this, id, x, y, w, h, listener)));
    return m_areas.front().get();
}

HotArea* ImageMapScreen::AddArea(int id, const unsigned char* mask, int maskValue, ImageMapPanel* listener)
{
    // Masks are used by the main menu alone; in the other variants a given mask is ignored and the
    // area gets the same empty rectangle.
    if (!mask || m_variant != IMAGEMAP_VARIANT::MainMenu)
        return AddArea(id, 0, 0, 0, 0, listener);
    m_areas.insert(m_areas.begin(), std::unique_ptr<HotArea>(new HotArea(this, id, mask, maskValue, listener)));
    return m_areas.front().get();
}

HotArea* ImageMapScreen::FindArea(int id) const
{
    // The newest area wins when two share an id.
    for (const auto& area : m_areas)
        if (area->GetId() == id)
            return area.get();
    return nullptr;
}

void ImageMapScreen::DrawImages(GtScreen* screen) const
{
    for (const auto& area : m_areas)
        area->DrawImages(screen);
}

void ImageMapScreen::ExpireEvents()
{
    for (const auto& area : m_areas)
        area->ExpireEvents(GetTime());
}

void ImageMapScreen::CancelArea(int id)
{
    if (HotArea* area = FindArea(id)) {
        area->PostEvent(HOTAREA_CANCEL, GetTime(), false);
        area->PostEvent(HOTAREA_RCANCEL, GetTime(), false);
    }
}

void ImageMapScreen::Dispatch(const InputEvent* event)
{
    HandleInput(event);
    if (!m_enabled)
        return;
    // The order shows when a key event finds the pointer newly over an area: the house editor
    // queues the enter before the key's event, the other variants after it.
    if (m_variant == IMAGEMAP_VARIANT::HouseEditor) {
        DispatchPointer(event);
        DispatchKeys(event);
    } else {
        DispatchKeys(event);
        DispatchPointer(event);
    }
    // An area's listener may act on the screen; deliver from a snapshot of
    // the ids so that no area is visited after it is gone.
    std::vector<int> ids;
    for (const auto& area : m_areas)
        ids.push_back(area->GetId());
    // Position and id must both still match. If a listener adds area 9 to {7, 5}, the list becomes
    // {9, 7, 5}; index 1 then holds 7 instead of 5 and is skipped, and its events stay queued for
    // a later dispatch.
    for (size_t i = 0; i < ids.size() && i < m_areas.size(); ++i)
        if (m_areas[i]->GetId() == ids[i])
            m_areas[i]->DeliverEvents();
}

void ImageMapScreen::DispatchKeys(const InputEvent* event)
{
    const bool down = event->kind == INPUT_KEY_DOWN;
    if ((!down && event->kind != INPUT_KEY_UP) || event->code < 0 || event->code >= kKeys)
        return;
    // The main-menu variant knows no forced events: its keys have no
    // precedence to bypass.
    const bool forced = m_variant != IMAGEMAP_VARIANT::MainMenu;
    for (const auto& area : m_areas) {
        // A code of 0 means that the area has no event for this key. Several areas may share a
        // key, and each gets its event wherever the pointer is.
        const int e = down ? area->GetKeyPress(event->code) : area->GetKeyRelease(event->code);
        if (e)
            area->PostEvent(e, GetTime(), forced);
    }
}

void ImageMapScreen::DispatchPointer(const InputEvent* event)
{
    // While the cursor is hidden the inside flags keep their last state, and no enter or leave is
    // posted.
    if (m_variant == IMAGEMAP_VARIANT::HouseEditor && !(GetMain() && GetMain()->IsMouseCursorVisible()))
        return;
    // Stays at none for a further mouse button, which is then treated like a movement and can only
    // cause enter or leave.
    int button = HOTAREA_NONE;
    if (event->kind == INPUT_MOUSE_DOWN)
        button = event->code == 0 ? HOTAREA_PRESS : event->code == 1 ? HOTAREA_RPRESS : HOTAREA_NONE;
    else if (event->kind == INPUT_MOUSE_UP)
        button = event->code == 0 ? HOTAREA_RELEASE : event->code == 1 ? HOTAREA_RRELEASE : HOTAREA_NONE;
    // Clears the flag on every area, not just the one under the pointer, so that a press does not
    // outlast a release made elsewhere.
    if (m_variant == IMAGEMAP_VARIANT::MainMenu && event->kind == INPUT_MOUSE_UP) {
        for (const auto& area : m_areas) {
            if (event->code == 0)
                area->ClearLeftPressed();
            else if (event->code == 1)
                area->ClearRightPressed();
        }
    }
    const EkCoord2d pointer = GetMousePos();
    for (const auto& area : m_areas) {
        if (area->HitTest(pointer.x, pointer.y)) {
            // A button event on an area not yet entered posts the button alone; the enter follows
            // with the next event that carries no button. Overlapping areas all take part, as the
            // loop does not stop at the first hit.
            if (button != HOTAREA_NONE) {
                area->PostEvent(button, GetTime(), false);
            } else if (!area->IsInside()) {
                area->PostEvent(HOTAREA_ENTER, GetTime(), false);
                area->SetInside(true);
            }
        } else {
            if (area->IsInside()) {
                if (m_variant != IMAGEMAP_VARIANT::PaintRoom)
                    area->PostEvent(HOTAREA_LEAVE, GetTime(), false);
                // Members of a radio group keep their press when the pointer leaves; other areas
                // have both buttons cancelled.
                if (!area->InRadioGroup()) {
                    area->PostEvent(HOTAREA_CANCEL, GetTime(), false);
                    area->PostEvent(HOTAREA_RCANCEL, GetTime(), false);
                }
            }
            area->SetInside(false);
        }
    }
}
