#include "platform/audio/AudioPacer.h"

#include "platform/sys/Clock.h"

namespace pl {

void AudioPacer::Start(int rate)
{
    rate_ = rate > 0 ? rate : 1;
    lead_ = rate_ / 20;  // 50 ms
    written_ = 0;
    startUs_ = PerfCounter();
}

int AudioPacer::Room()
{
    const int64_t elapsed = PerfCounter() - startUs_;
    int64_t due = elapsed * rate_ / PerfFrequency() + lead_ - written_;
    if (due > 4 * static_cast<int64_t>(lead_)) {
        // Fell far behind: start the clock again from here.
        written_ = 0;
        startUs_ = PerfCounter();
        due = lead_;
    }
    return due > 0 ? static_cast<int>(due) : 0;
}

} // namespace pl
