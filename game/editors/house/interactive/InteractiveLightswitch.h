#pragma once
#include "editors/house/interactive/InteractiveObject.h"

// A light switch: open means on. Off darkens its room, and the view then
// lights its own lamp at the camera.
class InteractiveLightswitch : public InteractiveObject {
public:
    static constexpr const char* kType = "IaLightswitch";
    static constexpr int kLabel = 719;

    InteractiveLightswitch(EkNull* null, uint32_t id);

    void ApplyValues(const std::vector<int32_t>& values) override;
    std::vector<int32_t> Values() const override { return {open}; }
    // Toggles.
    Config OpenConfig(bool cheat0) override;
    void Animate(float seconds) override;
    int LabelText() const override { return kLabel; }
};
