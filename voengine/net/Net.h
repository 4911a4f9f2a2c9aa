#pragma once
#include "voengine/net/NetMessage.h"
#include "voengine/net/NetPacket.h"

#include <atomic>
#include <cstdint>

// Base of every transport. All three operations belong to the game thread.
class Net {
public:
    Net() = default;
    virtual ~Net() = default;
    Net(const Net&) = delete;
    Net& operator=(const Net&) = delete;

    // Moves the next deliverable message into message (its previous data is
    // freed first); false when nothing waits.
    virtual bool GetMessage(NetMessage* message) = 0;
    // Copies the message's payload and sends it, reliably (resent until
    // acknowledged, delivered in order) or packed with others until Flush.
    // False when it cannot be sent or its payload exceeds kNetMaxPayload.
    virtual bool PutMessage(NetMessage* message, bool reliable) = 0;
    // Sends the unreliable messages packed since the last Flush.
    virtual void Flush() {}

    uint32_t MessagesReceived() const { return m_messagesReceived; }
    uint32_t BytesReceived() const { return m_bytesReceived; }
    uint32_t DatagramsSent() const { return m_datagramsSent; }
    uint32_t BytesSent() const { return m_bytesSent; }
    // Datagrams refused: malformed, not allowed from their sender, or beyond
    // what the transport holds.
    uint32_t DatagramsDropped() const { return m_datagramsDropped; }

protected:
    // Hands a received packet's contents to the caller's message and counts
    // it.
    void Deliver(NetPacket& packet, NetMessage* message);

    std::atomic<uint32_t> m_messagesReceived{0};
    std::atomic<uint32_t> m_bytesReceived{0};
    std::atomic<uint32_t> m_datagramsSent{0};
    std::atomic<uint32_t> m_bytesSent{0};
    std::atomic<uint32_t> m_datagramsDropped{0};
};
