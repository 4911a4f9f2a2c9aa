#pragma once
#include <cstdint>

// One message between the game server object and a transport.
//
// Data a transport delivers belongs to the message that received it: Clear,
// the next GetMessage into it, or its destruction frees it. A copy borrows
// the data (it copies the pointer, not the bytes; it stays valid while the
// original keeps it); moving hands the data over. A sender may point data at
// a buffer of its own for PutMessage, which copies the bytes; the message
// never frees a buffer it did not receive from a transport.
class NetMessage {
public:
    uint32_t type = 0;
    uint32_t length = 0;    // payload bytes
    uint8_t* data = nullptr;
    uint8_t reliable = 0;   // delivered, or to be sent, reliably
    int32_t connection = 0; // server: the peer connection; client: 0

    NetMessage() = default;
    ~NetMessage();
    NetMessage(const NetMessage& other);
    NetMessage& operator=(const NetMessage& other);
    NetMessage(NetMessage&& other) noexcept;
    NetMessage& operator=(NetMessage&& other) noexcept;

    // Frees received data and zeroes type, length, data and connection.
    void Clear();
    // Takes ownership of a buffer made with new uint8_t[] (transports only).
    void Adopt(uint8_t* buffer, uint32_t size);

private:
    uint8_t* m_owned = nullptr;
};
