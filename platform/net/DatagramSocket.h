#pragma once
#include "platform/net/NetAddress.h"

#include <cstddef>
#include <string>

// A datagram socket of one address family as the network transports use it:
// one thread blocks in Receive while others send; Shutdown, from any thread,
// makes that Receive return kClosed, after which the owner joins the thread
// and calls Close.
namespace pl {

class DatagramSocket {
public:
    static constexpr long kClosed = -1;   // shut down, closed or failed
    static constexpr long kTimedOut = -2; // nothing came within the timeout

    DatagramSocket() = default;
    virtual ~DatagramSocket() = default;
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    // Binds to every local address on port (0: any free one), with
    // broadcasts allowed. False with Error() set when that fails.
    virtual bool Open(uint16_t port) = 0;
    virtual bool IsOpen() const = 0;
    // The bound port (IPv4) or socket number (IPX); 0 when closed.
    virtual uint16_t LocalPort() const = 0;
    // Sends one datagram; false when it could not be sent.
    virtual bool SendTo(const NetAddress& to, const void* data, size_t size) = 0;
    // Waits for the next datagram (timeoutMs < 0: no limit) and copies at
    // most size bytes of it. Returns its full length, which is more than
    // size when it was cut, or kClosed / kTimedOut.
    virtual long Receive(void* buffer, size_t size, NetAddress* from, int timeoutMs = -1) = 0;
    // Ends a blocked or later Receive; the socket stays allocated until Close.
    virtual void Shutdown() = 0;
    virtual void Close() = 0;
    // Why the last Open failed.
    virtual const std::string& Error() const = 0;
};

} // namespace pl
