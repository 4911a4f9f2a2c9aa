#pragma once
#include "editors/house/interactive/InteractiveObject.h"

#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

class GadButtonGroup;
class GadCheckbox;
class InteractiveObjectSet;
class NfZone;

// The settings of a door ("HeDoorConfig": open, locked or the key it
// needs), a hatch ("HeHatchConfig": open, locked) or a window
// ("HeWindowConfig": broken, locked). It names its object by id within the
// world's objects as they were when it opened: when a world load has
// replaced them, OK stores nothing.
class InteractiveSettingsWindow : public VoWindow, public VoWindowCallback {
public:
    // A window for the object's kind, made active and centred; none for a
    // kind without settings.
    static InteractiveSettingsWindow* Open(const std::shared_ptr<InteractiveObjectSet>& set,
                                           InteractiveObject& object, InteractiveObject::Config kind);

    InteractiveSettingsWindow(const std::shared_ptr<InteractiveObjectSet>& set, InteractiveObject& object,
                              InteractiveObject::Config kind, const NfZone* zone);
    ~InteractiveSettingsWindow() override;

    bool WindowEvent(VoWindowEvent* event) override;

    // The check boxes in the order of the object's values (open, locked,
    // then a door's six locks).
    const std::vector<GadCheckbox*>& GetBoxes() const { return m_boxes; }
    unsigned GetOkHandle() const { return m_ok; }
    unsigned GetCancelHandle() const { return m_cancel; }

private:
    void Store();

    std::weak_ptr<InteractiveObjectSet> m_set;
    uint64_t m_generation;
    uint32_t m_id;
    std::unique_ptr<GadButtonGroup> m_group;
    std::vector<GadCheckbox*> m_boxes;
    unsigned m_ok = 0;
    unsigned m_cancel = 0;
};
