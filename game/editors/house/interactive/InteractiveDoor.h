#pragma once
#include "editors/house/interactive/InteractiveObject.h"

#include "ek/scene/math/EkMatrixRot.h"

// A door: it swings about its null's up axis from its closed pose by the
// angle its placement text gives (degrees), and saves six lock flags.
class InteractiveDoor : public InteractiveObject {
public:
    static constexpr const char* kType = "IaDoor";
    static constexpr int kLocks = 6;
    // The largest opening angle a placement text may give, in degrees.
    static constexpr float kMaxDegrees = 360.0f;
    static constexpr int kLabel = 718;

    InteractiveDoor(EkNull* null, uint32_t id);

    // The opening angle (degrees) in a null's user data: the text at the
    // placement record's text offset, only when it ends inside the data and
    // reads as a finite number within +-kMaxDegrees; else 0.
    static float OpeningDegrees(const char* data, int size);

    void ApplyValues(const std::vector<int32_t>& values) override;
    std::vector<int32_t> Values() const override;
    Config OpenConfig(bool cheat0) override;
    void Animate(float seconds) override;
    int LabelText() const override { return kLabel; }

    float GetClosedAngle() const { return m_closed; }
    float GetOpenAngle() const { return m_open; }
    float GetCurrentAngle() const { return m_current; }
    int32_t locks[kLocks] = {};

private:
    float m_closed = 0.0f;
    float m_open = 0.0f;
    float m_current = 0.0f;
    EkMatrixRot m_rest;
};
