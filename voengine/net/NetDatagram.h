#pragma once
#include <cstddef>
#include <cstdint>

// The datagram format: a 9-byte header (type, a number, reliable flag; all
// little-endian) and a payload.
//   - A reliable datagram is one message; the number is its sequence number
//     and the payload is the rest of the datagram.
//   - An unreliable datagram packs messages back to back, each a header with
//     its payload length and the payload; length 0 takes the rest of the
//     datagram. A Verified carries the acknowledged number in place of a
//     length and ends the datagram.

struct NetDatagramMessage {
    uint32_t type = 0;
    uint32_t number = 0;           // sequence number (reliable) or acknowledged number (Verified)
    bool reliable = false;
    const uint8_t* payload = nullptr; // inside the datagram; null when empty
    uint32_t length = 0;
};

// Reads one received datagram. Read checks all of it before anything is
// used: a datagram that is too short or too long, has a bad flag, a message
// longer than what remains, bytes left over that cannot hold a header, a
// transport message in a form it is never sent in, or a local-only type, is
// refused whole, and Error() tells why.
class NetDatagramReader {
public:
    static constexpr int kMaxMessages = 1024 / 9 + 1;

    bool Read(const uint8_t* bytes, size_t size);
    int Count() const { return m_count; }
    const NetDatagramMessage& operator[](int i) const { return m_messages[i]; }
    const char* Error() const { return m_error; }

private:
    bool Refuse(const char* why);

    NetDatagramMessage m_messages[kMaxMessages];
    int m_count = 0;
    const char* m_error = "";
};

namespace netdatagram {

uint32_t Get32(const uint8_t* at);
void Put32(uint8_t* at, uint32_t value);
// Writes a header at the given place.
void PutHeader(uint8_t* at, uint32_t type, uint32_t number, bool reliable);
// Writes a reliable datagram (at most kNetBufferSize bytes); its size.
size_t PutReliable(uint8_t* out, uint32_t type, uint32_t number, const uint8_t* payload, uint32_t length);
// True for the types only a transport makes for its own owner.
bool IsLocalType(uint32_t type);
// A datagram of `size` bytes that ends with the session's token: true, and
// size becomes the datagram's own without it.
bool TakeToken(const uint8_t* bytes, size_t* size, uint32_t token);

} // namespace netdatagram
