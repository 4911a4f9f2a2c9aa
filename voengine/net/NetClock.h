#pragma once
#include "voengine/net/NetWake.h"

#include <cstdint>

// The transports' time base in milliseconds. Every transport wait goes
// through its clock, so a test clock can move time on and wake the
// transports' threads at once.
class NetClock {
public:
    virtual ~NetClock() = default;
    virtual int64_t Now() = 0;
    // Sleeps until Now() >= until or the wake is raised. True when it was
    // raised; the raise is taken (cleared) either way.
    virtual bool Wait(NetWake& wake, int64_t until) = 0;

    // The performance counter in milliseconds, shared by every transport.
    static NetClock& System();
};
