/*
 * Wraps the system resolver and the address parsing calls for IPv4. Each function converts between
 * the network byte order of the socket structures and the host byte order its callers use. The
 * parsing functions write their result only on success.
 */
#include "platform/net/HostLookup.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace pl {

bool LookupHost(const char* name, uint32_t* host)
{
    if (!name || !*name)
        return false;
    addrinfo hints;
    memset(&hints, 0, sizeof hints);
    // Restricts the answers to IPv4; naming one socket type avoids the same address being listed
    // once per type.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return false;
    bool ok = false;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
            *host = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
            ok = true;
            break;
        }
    }
    freeaddrinfo(found);
    return ok;
}

bool LookupName(uint32_t host, std::string* name)
{
    sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(host);
    char text[NI_MAXHOST];
    // NI_NAMEREQD makes a host without a name fail instead of coming back as dotted digits.
    if (getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, text, sizeof text, nullptr, 0, NI_NAMEREQD) != 0)
        return false;
    *name = text;
    return true;
}

bool ParseDotted(const char* text, uint32_t* host)
{
    in_addr a;
    if (!text || inet_aton(text, &a) == 0)
        return false;
    *host = ntohl(a.s_addr);
    return true;
}

std::string DottedText(uint32_t host)
{
    char text[16];
    snprintf(text, sizeof text, "%u.%u.%u.%u", host >> 24, (host >> 16) & 0xff, (host >> 8) & 0xff, host & 0xff);
    return text;
}

} // namespace pl
