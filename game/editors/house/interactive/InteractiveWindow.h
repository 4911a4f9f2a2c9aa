#pragma once
#include "editors/house/interactive/InteractiveObject.h"

// A window pane: open means broken; its "normal" or "broken" node shows.
class InteractiveWindow : public InteractiveObject {
public:
    static constexpr const char* kType = "IaWindow";

    InteractiveWindow(EkNull* null, uint32_t id) : InteractiveObject(null, kType, id) {}

    void ApplyValues(const std::vector<int32_t>& values) override;
    // Only with cheat 0 the settings window opens.
    Config OpenConfig(bool cheat0) override;
    void Animate(float seconds) override;
};
