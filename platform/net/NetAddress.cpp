/*
 * Builds addresses of either family and compares them. Equality is the port plus SameHost, which
 * looks only at the fields of the family in use.
 */
#include "platform/net/NetAddress.h"

#include <cstring>

namespace pl {

NetAddress NetAddress::Ipv4(uint32_t host, uint16_t port)
{
    NetAddress a;
    a.family = Family::Ipv4;
    a.host = host;
    a.port = port;
    return a;
}

NetAddress NetAddress::Ipx(const uint8_t network[4], const uint8_t node[6], uint16_t socket)
{
    NetAddress a;
    a.family = Family::Ipx;
    memcpy(a.network, network, sizeof a.network);
    memcpy(a.node, node, sizeof a.node);
    a.port = socket;
    return a;
}

bool NetAddress::operator==(const NetAddress& other) const { return port == other.port && SameHost(other); }

bool NetAddress::SameHost(const NetAddress& other) const
{
    // The family decides which fields count, so differing families never match.
    if (family != other.family)
        return false;
    switch (family) {
    case Family::Ipv4:
        return host == other.host;
    case Family::Ipx:
        return memcmp(network, other.network, sizeof network) == 0 && memcmp(node, other.node, sizeof node) == 0;
    // An address without a family has no host fields to compare; two such addresses are the same
    // host.
    case Family::None:
        break;
    }
    return true;
}

} // namespace pl
