/*
 * Turns clicks and digit keys on three hot areas into an object picker for the matching type.
 * Construction builds the areas, then the preview world, then the catalogue that loads into it;
 * destruction runs the other way, with the picker first. Events go through Input to the screen,
 * and AreaEvent opens a picker when an area is released. Update moves the screen's clock, which
 * also times the key repeat.
 */
#include "editors/house/picker/ObjectPanel.h"

#include "app/menus/FrontFrame.h"
#include "editors/house/picker/HeSelectObject.h"
#include "editors/house/objects/ObjectCatalog.h"

#include "ek/scene/nodes/EkWorld.h"
#include "platform/input/KeyCodes.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfDatabase.h"

namespace {

struct TypeButton {
    ObjectPanel::AREA id;
    float x, y, w, h;
    int key;
    const char* image;
    float imageX, imageY;
    // A text number that CreateAreas looks up through NfZone::GetText.
    int caption;
};

// The key codes run on from Digit1 in the order of the buttons from left to right.
const TypeButton kButtons[] = {
    {ObjectPanel::kFurniture, 293, 418, 46, 170, pl::key::Digit1, "object_type_1", 288, 416, 711},
    {ObjectPanel::kAccessory, 340, 418, 47, 123, pl::key::Digit1 + 1, "object_type_2", 338, 416, 713},
    {ObjectPanel::kToy, 388, 418, 45, 75, pl::key::Digit1 + 2, "object_type_3", 386, 416, 712},
};

// A held key repeats this long after its delay.
constexpr float kRepeatStep = 0.02f;
constexpr int kKeyCodes = 256;

} // namespace

ObjectPanel::ObjectPanel(NfMain* main, ObjectPanelOwner& owner)
    : m_main(main), m_owner(owner), m_screen(main, IMAGEMAP_VARIANT::HouseEditor)
{
    CreateAreas();
    Show();
    // Without a database or its root no preview world is made, and the catalogue is built with a
    // null world.
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    if (database && database->GetEkRoot())
        m_previewWorld = std::make_unique<EkWorld>(database->GetEkRoot());
    m_catalog = std::make_unique<ObjectCatalog>(main ? main->GetTextureBank() : nullptr, m_previewWorld.get());
    m_catalog->AddStandardFolders();
    m_catalog->Scan();
}

ObjectPanel::~ObjectPanel()
{
    ClosePicker();
    m_catalog.reset();
    m_previewWorld.reset();
}

void ObjectPanel::CreateAreas()
{
    const NfZone* zone = m_main ? &m_main->GetZone() : nullptr;
    for (const TypeButton& b : kButtons) {
        HotArea* area = m_screen.AddArea(b.id, b.x, b.y, b.w, b.h, this);
        area->SetKeyEvents(b.key, HOTAREA_PRESS, HOTAREA_RELEASE);
        area->AddImageByName(b.imageX, b.imageY, b.image, HOTAREA_PRESS, HOTAREA_RELEASE);
        area->SetCaption(NfZone::GetText(zone, b.caption));
        area->AddSoundByName("button_down", HOTAREA_PRESS, HOTAREA_NONE);
        area->AddSoundByName("button_up", HOTAREA_RELEASE, HOTAREA_NONE);
    }
}

void ObjectPanel::SetEnabled(bool on)
{
    if (on)
        m_screen.Enable();
    else
        m_screen.Disable();
}

ObjectTypeGroup& ObjectPanel::GetCurrentGroup() { return m_catalog->Group(m_current); }

HeSelectObject* ObjectPanel::GetPicker() const
{
    // The picker is looked up by its handle on each call, so no pointer to the window is kept
    // here.
    return m_picker && m_main ? dynamic_cast<HeSelectObject*>(m_main->GetWindow(m_picker)) : nullptr;
}

void ObjectPanel::ClosePicker()
{
    // Deleted at once, not at the end of the frame: it lends the node of a
    // catalogue entry that may be about to go.
    delete GetPicker();
    m_picker = 0;
}

HeSelectObject* ObjectPanel::OpenPicker(ObjectType type)
{
    ClosePicker();
    // Set before the picker is built, so that GetCurrentGroup already gives the new type to
    // whatever the picker's constructor asks of the panel.
    m_current = type;
    auto* picker = new HeSelectObject(*this);
    m_picker = picker->GetHandle();
    return picker;
}

bool ObjectPanel::AreaEvent(int areaId, int event)
{
    if (areaId < kFirstArea || areaId > kLastArea)
        return false;
    // A press, or a release while the cursor is hidden, opens nothing but still counts as handled,
    // since the function returns true for each id in the range.
    if (event == HOTAREA_RELEASE && m_main && m_main->IsMouseCursorVisible()) {
        switch (areaId) {
        case kFurniture: OpenPicker(ObjectType::kFurniture); break;
        case kAccessory: OpenPicker(ObjectType::kAccessory); break;
        case kToy: OpenPicker(ObjectType::kToy); break;
        default: break;
        }
    }
    return true;
}

void ObjectPanel::Input(InputEvent* event)
{
    if (!event)
        return;
    m_screen.Dispatch(event);
    if (event->kind == INPUT_KEY_DOWN && event->code >= 0 && event->code < kKeyCodes) {
        // A new key press restarts the timing with the long first delay, even in the middle of a
        // repeat.
        m_keyRepeatDelay = kKeyRepeatDelay;
        m_keyPressTime = m_screen.GetTime();
    }
}

void ObjectPanel::Update(float seconds)
{
    m_screen.AdvanceTime(seconds);
    m_screen.ExpireEvents();
    const float now = m_screen.GetTime();
    // A press at 10.0 with the 0.3 delay passes this test once the clock is beyond 10.32. The
    // delay then drops to 0, so the following repeats are a little over 0.02 seconds apart.
    if (m_keyPressTime != 0.0f && now - (m_keyPressTime + m_keyRepeatDelay) > kRepeatStep) {
        m_keyPressTime = now;
        m_keyRepeatDelay = 0.0f;
    }
}

void ObjectPanel::Render(GtScreen* screen)
{
    if (m_shown && screen)
        m_screen.DrawImages(screen);
}

std::string ObjectPanel::HoverText() const
{
    if (!m_screen.IsEnabled() || !m_main)
        return std::string();
    const EkCoord2d mouse = FrontFrame::Pointer(m_main);
    // The first area that passes the tests wins, so the order in which CreateAreas adds them
    // decides where areas overlap.
    for (const auto& area : m_screen.GetAreas())
        if (area->IsEnabled() && !area->GetCaption().empty() && area->HitTest(mouse.x, mouse.y))
            return area->GetCaption();
    return std::string();
}
