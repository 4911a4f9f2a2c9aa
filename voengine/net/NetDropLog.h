#pragma once
#include "platform/net/NetAddress.h"

#include <cstdint>

// Says in the log why a transport refused a datagram, at most once a second
// (with how many went unmentioned since), so that a flood of bad datagrams
// cannot flood the log. Used by one receiving thread.
class NetDropLog {
public:
    explicit NetDropLog(const char* name) : m_name(name) {}
    void Note(const pl::NetAddress& from, const char* why, int64_t now);
    void Reset() { m_any = false; }

private:
    const char* m_name;
    bool m_any = false;
    int64_t m_last = 0;
    uint32_t m_quiet = 0;
};
