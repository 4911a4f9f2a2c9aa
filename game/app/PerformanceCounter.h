#pragma once
#include <cstdint>

// The counter all game timing reads. The platform's runs with the wall
// clock; a stepped one moves on by a fixed time each frame, so that runs
// repeat exactly.
class PerformanceCounter {
public:
    virtual ~PerformanceCounter() = default;
    virtual int64_t Now() = 0;
    virtual int64_t Frequency() = 0;
    // Called once per pass of the main loop.
    virtual void NextFrame() {}
};

class PlatformCounter : public PerformanceCounter {
public:
    int64_t Now() override;
    int64_t Frequency() override;
};

class SteppedCounter : public PerformanceCounter {
public:
    // Starts at the platform counter's frequency, one step a frame.
    explicit SteppedCounter(int stepMs);
    int64_t Now() override { return m_now; }
    int64_t Frequency() override { return m_frequency; }
    void NextFrame() override { m_now += m_step; }
    void Advance(int64_t ticks) { m_now += ticks; }

private:
    int64_t m_frequency;
    int64_t m_step;
    int64_t m_now;
};
