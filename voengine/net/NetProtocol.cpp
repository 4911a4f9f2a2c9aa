/*
 * Maps a message type to a fixed text for diagnostics; the texts are string literals, so a caller
 * may keep the pointer and must not free it.
 */
#include "voengine/net/NetProtocol.h"

const char* NetMessageName(uint32_t type)
{
    switch (type) {
    case NETMSG_SHUTDOWN:
        return "Shutdown";
    case NETMSG_VERIFIED:
        return "Verified";
    case NETMSG_PING:
        return "Ping";
    case NETMSG_PONG:
        return "Pong";
    case NETMSG_CONNECT:
        return "Connect";
    case NETMSG_DISCONNECT:
        return "Disconnect";
    case NETMSG_CONNECTED:
        return "Connected";
    case NETMSG_DISCONNECTED:
        return "Disconnected";
    case NETMSG_CLIENTDATA:
        return "Client Data";
    case NETMSG_CHALLENGE:
        return "Challenge";
    case NETMSG_QUERY:
        return "Query";
    case NETMSG_SERVERDATA:
        return "Server Data";
    case NETMSG_ACCEPTED:
        return "Accepted";
    case NETMSG_DENIED:
        return "Denied";
    case NETMSG_PLAYERID:
        return "PlayerID";
    // The type is a plain integer, so values outside the enum land here too, and the result is
    // never null.
    default:
        return "Unknown";
    }
}
