/*
 * Writes one message at the end of the packed bytes; a zero length adds the header alone and
 * leaves payload unread.
 */
#include "voengine/net/NetPackBuffer.h"

#include "voengine/net/NetDatagram.h"

#include <cassert>
#include <cstring>

void NetPackBuffer::Append(uint32_t type, const uint8_t* payload, uint32_t length)
{
    assert(Fits(length));
    netdatagram::PutHeader(bytes + used, type, length, false);
    if (length)
        memcpy(bytes + used + kNetHeaderSize, payload, length);
    used += kNetHeaderSize + length;
}
