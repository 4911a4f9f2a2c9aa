/*
 * Formats IPv4 addresses through DottedText and any other family as IPX in lower-case hex, whose
 * 21 characters and terminator fit the buffer.
 */
#include "voengine/net/NetAddressText.h"

#include "platform/net/HostLookup.h"

#include <cstdio>

std::string NetAddressText(const pl::NetAddress& a)
{
    if (a.family == pl::NetAddress::Family::Ipv4)
        return pl::DottedText(a.host);
    char text[32];
    snprintf(text, sizeof text, "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x", a.network[0], a.network[1],
             a.network[2], a.network[3], a.node[0], a.node[1], a.node[2], a.node[3], a.node[4], a.node[5]);
    return text;
}
