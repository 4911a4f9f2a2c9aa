/*
 * Reads milliseconds from the performance counter and sleeps on a condition variable; a raise made
 * before the wait stays in the flag and ends it at once.
 */
#include "voengine/net/NetClock.h"

#include "platform/sys/Clock.h"

#include <chrono>

namespace {

class SystemClock : public NetClock {
public:
    int64_t Now() override
    {
        return static_cast<int64_t>(static_cast<double>(pl::PerfCounter()) * 1000.0 /
                                    static_cast<double>(pl::PerfFrequency()));
    }

    bool Wait(NetWake& wake, int64_t until) override
    {
        std::unique_lock<std::mutex> lock(wake.mutex);
        for (;;) {
            if (wake.raised) {
                wake.raised = false;
                return true;
            }
            const int64_t left = until - Now();
            if (left <= 0)
                return false;
            // This can return early or without a raise, so the loop checks flag and time again.
            wake.changed.wait_for(lock, std::chrono::milliseconds(left));
        }
    }
};

} // namespace

NetClock& NetClock::System()
{
    static SystemClock clock;
    return clock;
}
