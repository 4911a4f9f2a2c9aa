#pragma once
#include <cstdint>
#include <cstring>
#include <memory>

// One message queued inside a transport: received and waiting for
// GetMessage, or sent reliably and waiting for its acknowledgement.
struct NetPacket {
    uint32_t type = 0;
    uint32_t number = 0;      // sequence number of a reliable message
    bool reliable = false;
    bool released = false;    // deliverable at once: its peer left after it arrived in order
    int32_t connection = 0;   // the peer connection (servers)
    std::unique_ptr<uint8_t[]> payload; // length bytes and a terminating 0; null when empty
    uint32_t length = 0;
    int64_t sent = 0;         // time of the last send (reliable-out)
    bool held = false;        // reliable-out, not sent yet: beyond the send window
    uint32_t sendOrder = 0;   // reliable-out: the sender's count at its last send (NetSendOrder)
    uint8_t passed = 0;       // reliable-out: later sends acknowledged since its last send
    uint8_t sends = 0;        // reliable-out: how often it went (counts up to 255)
    uint8_t timeouts = 0;     // reliable-out: how often it went again for its resend interval

    NetPacket() = default;
    NetPacket(uint32_t type_, uint32_t number_, bool reliable_, int32_t connection_)
        : type(type_), number(number_), reliable(reliable_), connection(connection_)
    {
    }

    // Copies size bytes; the copy is followed by a 0, so texts are
    // terminated without the terminator being counted.
    void SetPayload(const void* data, uint32_t size)
    {
        length = size;
        payload.reset();
        if (size == 0)
            return;
        payload.reset(new uint8_t[size + 1]);
        memcpy(payload.get(), data, size);
        payload[size] = 0;
    }
};
