/*
 * Encodes and checks the transport's datagrams. The reader walks the messages from the front,
 * using each length field to find the next header, and stops at the first message that by its form
 * takes the rest. Its entries point into the caller's bytes, so they hold only as long as that
 * buffer does. The writers leave it to the caller to give them enough room.
 */
#include "voengine/net/NetDatagram.h"

#include "voengine/net/NetProtocol.h"

#include <cassert>
#include <cstring>

namespace {

using netdatagram::Get32;

// Transport messages that are only ever sent unreliably, and those only ever
// sent reliably; everything else (the game's own types) may be either.
bool AlwaysUnreliable(uint32_t type)
{
    // A type listed here is refused when its reliable flag is set, so receivers need not handle
    // that form.
    switch (type) {
    case NETMSG_SHUTDOWN:
    case NETMSG_VERIFIED:
    case NETMSG_PING:
    case NETMSG_PONG:
    case NETMSG_QUERY:
    case NETMSG_QUERYREPLY:
    case NETMSG_DENIED:
        return true;
    default:
        return false;
    }
}

bool AlwaysReliable(uint32_t type) { return type == NETMSG_CHALLENGE || type == NETMSG_ACCEPTED; }

} // namespace

namespace netdatagram {

uint32_t Get32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

void Put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutHeader(uint8_t* at, uint32_t type, uint32_t number, bool reliable)
{
    Put32(at, type);
    Put32(at + 4, number);
    at[8] = reliable ? 1 : 0;
}

size_t PutReliable(uint8_t* out, uint32_t type, uint32_t number, const uint8_t* payload, uint32_t length)
{
    // The caller's buffer must hold the header and length bytes more.
    assert(length <= kNetMaxPayload);
    PutHeader(out, type, number, true);
    if (length)
        memcpy(out + kNetHeaderSize, payload, length);
    return kNetHeaderSize + length;
}

bool IsLocalType(uint32_t type)
{
    return type == NETMSG_CONNECT || type == NETMSG_DISCONNECT || type == NETMSG_CONNECTED ||
           type == NETMSG_DISCONNECTED;
}

bool TakeToken(const uint8_t* bytes, size_t* size, uint32_t token)
{
    // The size is tested first, so the token is never read from before the start of the buffer. On
    // failure the size stays as it was.
    if (!bytes || *size < kNetHeaderSize + kNetTokenSize || Get32(bytes + *size - kNetTokenSize) != token)
        return false;
    *size -= kNetTokenSize;
    return true;
}

} // namespace netdatagram

bool NetDatagramReader::Refuse(const char* why)
{
    // Messages already read from the front are discarded too, so a caller never sees part of a
    // refused datagram.
    m_count = 0;
    m_error = why;
    return false;
}

bool NetDatagramReader::Read(const uint8_t* bytes, size_t size)
{
    m_count = 0;
    m_error = "";
    if (!bytes || size < kNetHeaderSize)
        return Refuse("shorter than a header");
    if (size > kNetBufferSize)
        return Refuse("longer than 1024 bytes");
    size_t at = 0;
    for (;;) {
        // Every message takes at least a header of the at most 1024 bytes.
        assert(m_count < kMaxMessages);
        const uint8_t* header = bytes + at;
        NetDatagramMessage& m = m_messages[m_count];
        m.type = Get32(header);
        const uint32_t field = Get32(header + 4);
        if (header[8] > 1)
            return Refuse("bad reliable flag");
        if (netdatagram::IsLocalType(m.type))
            return Refuse("local-only message from the wire");
        m.reliable = header[8] == 1;
        // A reliable message has no length field of its own, so it can only stand alone in a
        // datagram.
        if (m_count > 0 && m.reliable)
            return Refuse("reliable message packed with others");
        if (m.reliable ? AlwaysUnreliable(m.type) : AlwaysReliable(m.type))
            return Refuse("message in a form it is never sent in");
        // In a 30-byte datagram whose first message has length 5, rest is 21 at first; the next
        // header starts at 14 and leaves a rest of 7.
        const size_t rest = size - at - kNetHeaderSize;
        m.number = 0;
        if (m.reliable || m.type == NETMSG_VERIFIED) {
            // The number field is not a length: nothing else follows.
            m.number = field;
            m.length = m.reliable ? static_cast<uint32_t>(rest) : 0;
        } else if (field == 0) {
            m.length = static_cast<uint32_t>(rest);
        } else if (field > rest) {
            return Refuse("message longer than what remains");
        } else {
            m.length = field;
        }
        m.payload = m.length ? header + kNetHeaderSize : nullptr;
        ++m_count;
        if (m.reliable || m.type == NETMSG_VERIFIED || field == 0)
            return true;
        at += kNetHeaderSize + m.length;
        if (at == size)
            return true;
        // Checked before the loop goes round, because the next pass reads a full header without
        // testing.
        if (size - at < kNetHeaderSize)
            return Refuse("bytes left over after the last message");
    }
}
