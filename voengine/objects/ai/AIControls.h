#pragma once

// The eight control channels through which a computer pilot steers: the
// AI's demand per channel (-100 to 100) and the range it maps onto.
enum AICONTROL : int {
    AICONTROL_THRUST = 0,
    AICONTROL_PITCH = 1,
    AICONTROL_BANK = 3,
    AICONTROL_PRIMARY = 5,
    AICONTROL_SECONDARY = 6,
    AICONTROL_COUNT = 8
};

class AIControls {
public:
    void SetRange(int channel, float min, float max);
    // Clamped to [-100, 100].
    void SetValue(int channel, float v);
    void AddValue(int channel, float dv) { SetValue(channel, GetAbsolute(channel) + dv); }
    float GetAbsolute(int channel) const;
    // min + |max - min| x (value + 100) / 200, kept as the last read.
    float GetRelative(int channel);
    // The output differs from the last read.
    bool HasChanged(int channel) const;

private:
    static bool Valid(int channel) { return channel >= 0 && channel < AICONTROL_COUNT; }
    float Output(int channel) const;

    float m_min[AICONTROL_COUNT] = {};
    float m_max[AICONTROL_COUNT] = {};
    float m_value[AICONTROL_COUNT] = {};
    float m_lastRead[AICONTROL_COUNT] = {};
};
