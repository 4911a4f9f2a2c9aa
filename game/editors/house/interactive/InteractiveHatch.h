#pragma once
#include "editors/house/interactive/InteractiveObject.h"

// A hatch: its flap turns a quarter turn about its null's Z axis when
// open. Six further values of its record are kept and written back.
class InteractiveHatch : public InteractiveObject {
public:
    static constexpr const char* kType = "IaHatch";
    static constexpr int kValues = 6;
    static constexpr int kLabel = 718;

    InteractiveHatch(EkNull* null, uint32_t id);

    void ApplyValues(const std::vector<int32_t>& values) override;
    std::vector<int32_t> Values() const override;
    // Toggles; with cheat 0 the settings window opens instead.
    Config OpenConfig(bool cheat0) override;
    void Animate(float seconds) override;
    int LabelText() const override { return kLabel; }

    float GetClosedAngle() const { return m_closed; }
    float GetOpenAngle() const { return m_open; }
    int32_t values[kValues] = {};

private:
    float m_closed = 0.0f;
    float m_open = 0.0f;
};
