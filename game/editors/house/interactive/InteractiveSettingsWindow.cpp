/*
 * Builds and runs the check box window in which the settings of a door, a hatch or a window pane
 * are edited. Open turns away a kind without settings; the constructor then makes gadgets from the
 * kind's Layout and fills box i from entry i of the object's values. WindowEvent answers the two
 * buttons: OK goes through Store, which looks the object up afresh and hands it the edited list,
 * and either button then destroys the window. In between, the window holds no pointer to the
 * object, just a weak pointer to the set, the set's generation and the object's id.
 */
#include "editors/house/interactive/InteractiveSettingsWindow.h"

#include "editors/house/interactive/InteractiveDoor.h"
#include "editors/house/interactive/InteractiveObjectSet.h"

#include "voengine/core/root/NfMain.h"
#include "voengine/gui/VoGui.h"

namespace {

constexpr int kOkText = 13;
constexpr int kCancelText = 14;

struct Box {
    int text;
    float x, y;
    // In the radio group, whose x and y are column and row.
    bool grouped;
};

// The boxes must stand in the order of the object's values, because box i reads and writes value
// i; the text ids play no part in that match.
struct Layout {
    const char* name;
    float width, height;
    int caption;
    std::vector<Box> boxes;
    float okX, cancelX, buttonY;
};

// The layouts are static, so the returned reference stays valid and the constructor can call this
// again for width, height and boxes. The default case would also take None, which Open has already
// refused.
const Layout& LayoutOf(InteractiveObject::Config kind)
{
    static const Layout door = {"HeDoorConfig", 200, 210, 200,
                                {{201, 30, 10, false},
                                 {202, 0, 0, true},
                                 {203, 0, 1, true},
                                 {204, 0, 2, true},
                                 {205, 0, 3, true},
                                 {206, 0, 4, true},
                                 {207, 0, 5, true},
                                 {208, 0, 6, true}},
                                0, 95, 170};
    static const Layout hatch = {"HeHatchConfig", 210, 80, 209, {{201, 30, 10, false}, {202, 30, 30, false}}, 45, 95, 45};
    static const Layout window = {"HeWindowConfig", 230, 80, 210, {{211, 30, 10, false}, {212, 30, 30, false}},
                                  55,           105, 45};
    switch (kind) {
    case InteractiveObject::Config::Door: return door;
    case InteractiveObject::Config::Hatch: return hatch;
    default: return window;
    }
}

// The door's radio group: its first box at (30, 35), one row each 15.
constexpr float kGroupX = 30.0f, kGroupY = 35.0f, kGroupDx = 10.0f, kGroupDy = 15.0f;

} // namespace

InteractiveSettingsWindow* InteractiveSettingsWindow::Open(const std::shared_ptr<InteractiveObjectSet>& set,
                                                           InteractiveObject& object, InteractiveObject::Config kind)
{
    if (kind == InteractiveObject::Config::None)
        return nullptr;
    NfMain* main = NfMain::Get();
    auto* window = new InteractiveSettingsWindow(set, object, kind, main ? &main->GetZone() : nullptr);
    if (main)
        main->ForceActiveWindow(window, true);
    return window;
}

InteractiveSettingsWindow::InteractiveSettingsWindow(const std::shared_ptr<InteractiveObjectSet>& set,
                                                     InteractiveObject& object, InteractiveObject::Config kind,
                                                     const NfZone* zone)
    : VoWindow(0, 0, LayoutOf(kind).width, LayoutOf(kind).height, VOWINDOWSTYLE_CAPTION, this, 0), m_set(set),
      m_generation(set ? set->Generation() : 0), m_id(object.GetId())
{
    const Layout& layout = LayoutOf(kind);
    m_layoutName = layout.name;
    SetCaption(NfZone::GetText(zone, layout.caption));
    const unsigned me = GetHandle();
    const std::vector<int32_t> values = object.Values();
    for (size_t i = 0; i < layout.boxes.size(); ++i) {
        const Box& b = layout.boxes[i];
        GadButtonGroup* group = nullptr;
        // The group is made at the first grouped box and shared by the later ones. For these, x
        // and y count columns and rows: text 205 at (0, 3) stands at height 35 + 3 * 15 = 80.
        if (b.grouped) {
            if (!m_group)
                m_group = std::make_unique<GadButtonGroup>(kGroupX, kGroupY, kGroupDx, kGroupDy);
            group = m_group.get();
        }
        GadCheckbox* box = new GadCheckbox(b.x, b.y, NfZone::GetText(zone, b.text), group, me, this);
        // An object with fewer values than the layout has boxes leaves the remaining boxes
        // unchecked.
        box->SetState(i < values.size() && values[i] != 0);
        m_boxes.push_back(box);
    }
    m_ok = (new GadTextButton(layout.okX, layout.buttonY, NfZone::GetText(zone, kOkText), nullptr, me, this))
               ->GetHandle();
    m_cancel = (new GadTextButton(layout.cancelX, layout.buttonY, NfZone::GetText(zone, kCancelText), nullptr, me,
                                  this))
                   ->GetHandle();
}

// Defined here because the header just forward-declares GadButtonGroup, and the unique_ptr needs
// the complete type to delete it.
InteractiveSettingsWindow::~InteractiveSettingsWindow() = default;

void InteractiveSettingsWindow::Store()
{
    std::shared_ptr<InteractiveObjectSet> set = m_set.lock();
    // The view or its world is gone: the object with this id is another's.
    if (!set || set->Generation() != m_generation)
        return;
    InteractiveObject* object = set->FindById(m_id);
    if (!object)
        return;
    // Starting from the current values keeps entries beyond the last box as they are; the shorter
    // of the two lists ends the loop.
    std::vector<int32_t> values = object->Values();
    for (size_t i = 0; i < m_boxes.size() && i < values.size(); ++i)
        values[i] = m_boxes[i]->GetState() ? 1 : 0;
    object->ApplyValues(values);
}

bool InteractiveSettingsWindow::WindowEvent(VoWindowEvent* event)
{
    if (!event || event->event != VOWINDOWEVENT_OFF)
        return true;
    if (event->handle != m_ok && event->handle != m_cancel)
        return true;
    // Store reads the check boxes, so it has to run before Destroy. The window closes even when
    // Store found no object to write to.
    if (event->handle == m_ok)
        Store();
    Destroy();
    return true;
}
