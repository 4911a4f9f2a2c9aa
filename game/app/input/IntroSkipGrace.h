#pragma once
#include "voengine/core/root/InputEvent.h"

#include <cstdint>

// A player skipping the intro often presses Escape (or Space) once more
// than there were movies: the skip keys pressed this soon after the intro
// ended by itself are the intro's too, not those of the screen that came
// up (whose Escape would leave it). The time counts from when that screen
// was first drawn: until the player has seen it, whatever loads it may take,
// a skip key can only be meant for the intro. Another key or a button
// pressed ends the grace at once: the player has moved on to that screen.
class IntroSkipGrace {
public:
    static constexpr int64_t kGraceMs = 3000;

    // The intro ended; the screen after it is not drawn yet. The skip keys
    // are the intro's until Drawn, and for kGraceMs after.
    void Await();
    // A frame of the screen after the intro was drawn at now (counter
    // ticks): an awaited grace starts counting; else nothing changes.
    void Drawn(int64_t now);
    // The screen after the intro was first drawn at now.
    void Begin(int64_t now);
    bool IsAwaiting() const { return m_open && m_awaiting; }
    // Whether the intro still takes event, seen at now with the counter's
    // ticks a second (none: a counter without a rate, the grace never
    // runs out by time). The grace ends at the first key that is no skip
    // key, the first button, or the first key at or after kGraceMs.
    bool Takes(const InputEvent& event, int64_t now, int64_t frequency);
    bool IsOpen() const { return m_open; }

private:
    bool m_open = false;
    bool m_awaiting = false;
    int64_t m_begun = 0;
};
