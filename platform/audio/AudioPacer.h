#pragma once
#include <cstdint>

namespace pl {

// Real-time pacing for sinks without a device behind them: the output may
// run a short lead ahead of the clock, never more. After a long stall (a
// paused process) the lost time is dropped instead of being caught up in
// one burst.
class AudioPacer {
public:
    void Start(int rate);
    int Room();
    void Wrote(int frames) { written_ += frames; }

private:
    int64_t startUs_ = 0;
    int64_t written_ = 0;
    int rate_ = 0;
    int lead_ = 0;
};

} // namespace pl
