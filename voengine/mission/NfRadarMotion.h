#pragma once

// The radar's animation, turned by the mission's refresh: the sweep goes
// round once in 2.5 s (its angle falling, kept in [0, 2 pi)), and the ring of
// an important pickup grows 4 pixels a second from 1.5 to 8 and starts
// again.
struct NfRadarMotion {
    static constexpr float kSweepSpeed = 2.5132742f;
    static constexpr float kPulseSpeed = 4.0f;
    static constexpr float kPulseLow = 1.5f;
    static constexpr float kPulseHigh = 8.0f;

    float sweep = 0.0f;
    float pulse = kPulseLow;

    // Moves on by s seconds; negative or non-finite times are ignored.
    void Advance(float s);
};
