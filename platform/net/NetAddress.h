#pragma once
#include <cstdint>

// Where a datagram comes from or goes to, in either family the game's
// transports speak: IPv4 (address and port) or IPX (network, node and
// socket number; IPX itself is emulated over UDP, see IpxSocket).
namespace pl {

struct NetAddress {
    enum class Family : uint8_t { None, Ipv4, Ipx };

    Family family = Family::None;
    uint32_t host = 0;        // IPv4 address, host byte order
    uint8_t network[4] = {};  // IPX network number, as written
    uint8_t node[6] = {};     // IPX node number, as written
    uint16_t port = 0;        // IPv4 port or IPX socket number, host byte order

    static NetAddress Ipv4(uint32_t host, uint16_t port);
    static NetAddress Ipx(const uint8_t network[4], const uint8_t node[6], uint16_t socket);

    // Equal when the family and that family's fields match.
    bool operator==(const NetAddress& other) const;
    bool operator!=(const NetAddress& other) const { return !(*this == other); }
    // The same machine: equal but for the port (socket number).
    bool SameHost(const NetAddress& other) const;
};

} // namespace pl
