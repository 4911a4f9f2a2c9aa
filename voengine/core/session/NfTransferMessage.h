#pragma once
#include <cstddef>
#include <cstdint>

// The transport message types of file transfer (0x2...: client to host,
// 0x3...: host to client) and their payloads, little-endian and packed. A
// payload whose length is not the record's own is not read.
enum NFTRANSFERMSG : uint32_t {
    NFTRANSFER_DOWNLOAD = 0x20000003,      // request: send me this file
    NFTRANSFER_UPLOAD = 0x20000005,        // request: take this file from me
    NFTRANSFER_UPLOAD_ACCEPTED = 0x30000008, // request: client's handle, host's handle
    NFTRANSFER_ANSWER = 0x30000005,        // answer to a download request (or an upload refused)
    NFTRANSFER_UPLOAD_ANSWER = 0x20000006, // answer to an upload acceptance
    NFTRANSFER_NEXT = 0x20000004,          // handle: start sending, or the next chunk
    NFTRANSFER_START = 0x30000009,         // handle: the host asks the client to start sending
    NFTRANSFER_HOST_DATA = 0x30000006,     // chunk from the host
    NFTRANSFER_CLIENT_DATA = 0x20000007,   // chunk from a client
    NFTRANSFER_HOST_END = 0x30000007,      // handle: end of the host's data, or an upload the host has already
    NFTRANSFER_CLIENT_END = 0x20000008,    // handle: end of a client's data
};

namespace nftransfer {

// Largest data of one chunk.
constexpr uint32_t kChunk = 800;

// True for the eleven types above.
bool IsTransferType(uint32_t type);

// 140 bytes: 0 or the client's handle, the sender's handle, fast, the name.
struct Request {
    static constexpr size_t kSize = 140;
    static constexpr size_t kNameSize = 131;

    uint32_t otherHandle = 0;
    uint32_t ownHandle = 0;
    bool fast = false;
    char name[kNameSize] = {};

    void Write(uint8_t out[kSize]) const;
    // False for a wrong length or a name that does not end in its field.
    bool Read(const uint8_t* bytes, size_t size);
};

// 24 bytes: the handle the other side sent, the answering side's handle,
// fast and the size of the file on the sending side.
struct Answer {
    static constexpr size_t kSize = 24;

    uint32_t otherHandle = 0;
    uint32_t ownHandle = 0;
    bool fast = false;
    uint32_t size = 0;

    void Write(uint8_t out[kSize]) const;
    bool Read(const uint8_t* bytes, size_t size);
};

// A handle alone (4 bytes).
constexpr size_t kHandleSize = 4;
bool ReadHandle(const uint8_t* bytes, size_t size, uint32_t* handle);
// A chunk: the handle and 1 to kChunk data bytes.
bool ReadChunk(const uint8_t* bytes, size_t size, uint32_t* handle, const uint8_t** data, uint32_t* length);

} // namespace nftransfer
