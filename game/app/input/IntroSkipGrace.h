#pragma once
#include "voengine/core/root/InputEvent.h"

#include <cstdint>

// A player skipping the intro often presses Escape (or Space) once more
// than there were movies: the skip keys pressed this soon after the intro
// ended by itself are the intro's too, not those of the screen that came
// up (whose Escape would leave it). Another key or a button pressed ends
// the grace at once: the player has moved on to that screen.
class IntroSkipGrace {
public:
    static constexpr int64_t kGraceMs = 3000;

    // The intro ended at now (counter ticks).
    void Begin(int64_t now);
    // Whether the intro still takes event, seen at now with the counter's
    // ticks a second (none: a counter without a rate, the grace never
    // runs out by time). The grace ends at the first key that is no skip
    // key, the first button, or the first key at or after kGraceMs.
    bool Takes(const InputEvent& event, int64_t now, int64_t frequency);
    bool IsOpen() const { return m_open; }

private:
    bool m_open = false;
    int64_t m_begun = 0;
};
