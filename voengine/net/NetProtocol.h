#pragma once
#include <cstdint>

// The transport's wire constants and its own message types. Types of the
// game server object (data, player ids, file transfer) pass through the
// transport unread.

enum NETMESSAGE : uint32_t {
    NETMSG_SHUTDOWN = 0x10000002,     // either side: the peer is gone (bare)
    NETMSG_VERIFIED = 0x10000003,     // acknowledgement; the number field holds the acknowledged number
    NETMSG_PING = 0x10000004,         // server to each connection, every kNetPingMs
    NETMSG_PONG = 0x10000005,         // answer to a ping
    NETMSG_CONNECT = 0x10000006,      // local on a server: a new peer; payload its address text
    NETMSG_DISCONNECT = 0x10000007,   // local on a server: a peer left; "Shutdown" or "Timeout"
    NETMSG_CONNECTED = 0x10000008,    // local on a client: the server accepted
    NETMSG_DISCONNECTED = 0x10000009, // local on a client: "Server shutdown." or "Timeout"
    NETMSG_CLIENTDATA = 0x20000000,   // game data, client to server
    NETMSG_CHALLENGE = 0x20000001,    // client asks to join (reliable); payload the protocol version
    NETMSG_QUERY = 0x20000002,        // client asks for the server description (bare)
    NETMSG_SERVERDATA = 0x30000000,   // game data, server to client
    NETMSG_QUERYREPLY = 0x30000001,   // the server description (length field 0)
    NETMSG_ACCEPTED = 0x30000002,     // answer to a challenge (reliable); payload the session token
    NETMSG_DENIED = 0x30000003,       // answer to a challenge refused; payload why (length field 0)
    NETMSG_PLAYERID = 0x30000004,     // game server object: the joining peer's player id
};

// The default UDP port and IPX socket number of a server.
constexpr int kNetPort = 19400;
// Largest datagram, its header and the largest payload of one message.
constexpr uint32_t kNetBufferSize = 1024;
constexpr uint32_t kNetHeaderSize = 9;
constexpr uint32_t kNetMaxPayload = kNetBufferSize - kNetHeaderSize;

// A session's token: a random value a server hands each client in the
// payload of its Accepted. From then on every datagram of that session,
// either way, ends with it, and one from a peer's address without it is
// dropped, so that a forged source address (a Shutdown in a player's name)
// does nothing. The Challenge carries the protocol version: a server denies
// any other (a bare Challenge is an older peer's), and a client leaves a
// server whose Accepted holds no token.
constexpr uint32_t kNetTokenSize = 4;
constexpr uint32_t kNetProtocolVersion = 2;
// The largest datagram on the wire: a datagram and its token.
constexpr uint32_t kNetWireSize = kNetBufferSize + kNetTokenSize;

// Times in milliseconds: a reliable message is sent again at the latest
// once more than kNetResendMs passed since its last send, sooner on a link
// whose round trips were measured (NetResendTimer), but never within
// kNetMinResendMs; a peer silent for more than
// kNetTimeoutMs is dropped; the server pings each connection and a client
// its server every kNetPingMs (ten chances within a time-out, so that an idle
// peer behind a link that loses a third of all datagrams stays); a client
// waits this long for its Accepted.
constexpr int64_t kNetResendMs = 1000;
constexpr int64_t kNetMinResendMs = 20;
constexpr int64_t kNetTimeoutMs = 10000;
constexpr int64_t kNetPingMs = 1000;
constexpr int64_t kNetIpxConnectMs = 5000;
constexpr int64_t kNetUdpConnectMs = 10000;
// A Shutdown is bare and never acknowledged, so a peer leaving sends it this
// many times back to back: on a link that loses a fifth of its datagrams one
// copy goes missing every fifth leave and the other side keeps the peer until
// the time-out, three all go missing once in 125. Copies after the first
// reach a side that has already let the peer go, which ignores them quietly.
constexpr int kNetShutdownCopies = 3;

// Reliable messages that arrive ahead of the next expected number are held
// only this far ahead; later ones are dropped unacknowledged, so the sender
// brings them again once the gap has closed.
constexpr uint32_t kNetReceiveWindow = 256;
// Connections from one machine that have not yet answered their Accepted;
// a further Challenge from it is denied, so that one sender cannot take
// every connection of a server.
constexpr int kNetHalfOpenPerHost = 8;
// A machine's joins within a window: beyond them a Challenge is denied, so
// that many sockets of one machine cannot fill a game in a moment, while a
// room of players behind one address still joins at once.
constexpr int kNetJoinsPerHost = 16;
constexpr int64_t kNetJoinWindowMs = 10000;
// Unreliable messages one connection may have queued within a second; a
// peer that sends more is flooding and is dropped, so the game thread goes
// on answering everybody else.
constexpr uint32_t kNetFloodMessages = 20000;
constexpr int64_t kNetFloodWindowMs = 1000;
// Reliable messages a sender has on the wire to one peer beyond the oldest
// one not yet acknowledged; later ones wait in the reliable-out queue and
// leave as acknowledgements come. Half the receive window, so a stream never
// runs into the receiver's limit even while its game thread lags.
constexpr uint32_t kNetSendWindow = kNetReceiveWindow / 2;
// Most messages waiting in one incoming queue; unreliable ones beyond it are
// dropped (reliable ones are bounded by the window).
constexpr uint32_t kNetInboxLimit = 65536;

// The name of a transport type for diagnostics; "Unknown" for the others.
const char* NetMessageName(uint32_t type);
