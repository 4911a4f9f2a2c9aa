#pragma once
#include <cstdint>

// The game's clock on the performance counter: game time in milliseconds,
// scaled by the time scale, re-based by time_reset, run in fixed steps
// after fps_fixed; real time is the counter in milliseconds. All arithmetic
// is 64-bit integer with truncating division; the products are formed
// without overflow for any counter value a run can reach.
class GameClock {
public:
    // The largest time scale kept: faster values are held here.
    static constexpr double kMaxScale = 1000.0;
    // Fixed steps run from 1 to 1000 frames a second.
    static constexpr int kMinFps = 1;
    static constexpr int kMaxFps = 1000;

    struct Times {
        int64_t game;
        int64_t real;
    };

    // time_reset: game time starts again at 0 from now.
    void Reset(int64_t now, int64_t frequency);
    // One step of the clock: in fixed-step mode the counter of its own
    // advances by one frame and both times are the same; otherwise game time
    // follows the counter at the time scale.
    Times Step(int64_t now);
    int64_t GameTime(int64_t now) const;
    int64_t RealTime(int64_t now) const;

    // Folds the time run so far into the offset at the old scale and takes
    // the new one (outside fixed-step mode). A scale that is negative or
    // not a number is refused (false); one above kMaxScale is held there.
    bool SetScale(double scale, int64_t now);
    float GetScale() const { return m_scale; }
    // fps_fixed: false (nothing changes) outside kMinFps..kMaxFps.
    bool SetFixed(int fps, int64_t now);
    // fps_dynamic: game time continues from the engine's time.
    void SetDynamic(int64_t now, int64_t engineTime);
    bool IsFixed() const { return m_fixed; }
    int GetFps() const { return m_fps; }
    int64_t GetFrequency() const { return m_frequency; }

    // value * multiplier / divisor, truncated toward zero, without forming
    // the full product (multiplier and divisor positive).
    static int64_t MulDiv(int64_t value, int64_t multiplier, int64_t divisor);

private:
    int64_t ScaleMillis() const;

    int64_t m_base = 0;
    int64_t m_frequency = 1;
    int64_t m_offset = 0;
    int64_t m_virtual = 0;
    float m_scale = 1.0f;
    bool m_fixed = false;
    int m_fps = 25;
};
