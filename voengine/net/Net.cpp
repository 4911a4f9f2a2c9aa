/*
 * Moves a received packet into the caller's message, passing the payload's ownership along, and
 * counts payload bytes without headers.
 */
#include "voengine/net/Net.h"

void Net::Deliver(NetPacket& packet, NetMessage* message)
{
    message->Clear();
    message->type = packet.type;
    message->connection = packet.connection;
    message->reliable = packet.reliable ? 1 : 0;
    message->Adopt(packet.payload.release(), packet.length);
    m_messagesReceived += 1;
    m_bytesReceived += packet.length;
}
