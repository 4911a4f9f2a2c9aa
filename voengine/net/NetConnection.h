#pragma once
#include "platform/net/NetAddress.h"
#include "voengine/net/NetPackBuffer.h"
#include "voengine/net/NetReceiveOrder.h"
#include "voengine/net/NetResendTimer.h"

#include <cstdint>

// One peer of a server transport.
struct NetConnection {
    int32_t id = 0;                // the connection id of its messages; never reused while any may wait
    pl::NetAddress address;        // where its datagrams come from
    uint32_t nextOut = 1;          // number of the next reliable message to it
    NetReceiveOrder order{0};      // its reliable stream to us
    int64_t heard = 0;             // when a datagram last came from it
    NetPackBuffer pack;            // unreliable messages waiting for Flush
    bool established = false;      // it has answered the Accepted: no longer half-open
    uint32_t token = 0;            // the session token its datagrams end with
    int64_t floodStart = 0;        // when its current flood window began
    uint32_t floodCount = 0;       // unreliable messages it sent within it
    NetResendTimer resend;         // when our reliable messages to it go again
};
