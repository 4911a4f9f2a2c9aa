#pragma once
#include <functional>

class NfEvent;

// A program's time_reset: everything that keeps time from the engine's
// clock (its game-time scheduler and every object on it, the sky, the
// public state's countdown) and the root's real-time clock start over at
// 0. The program's own clock is its own to rewind; the events go out
// through deliver, which saves each to the record (so that a replay
// resets where the run did) and processes it.
class NfTimeReset {
public:
    using Deliver = std::function<void(NfEvent&)>;

    // The engine's event first, then the root's.
    static void Send(const Deliver& deliver);
};
