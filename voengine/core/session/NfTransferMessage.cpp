/*
 * Turns transfer messages into bytes and back, with fixed offsets and no state of its own. The
 * writers fill a buffer the caller provides. The readers check pointer and length before touching
 * a byte, and when they return false they leave the record or outputs as they were.
 */
#include "voengine/core/session/NfTransferMessage.h"

#include "voengine/core/files/NfBytes.h"

#include <cstring>

namespace nftransfer {

bool IsTransferType(uint32_t type)
{
    switch (type) {
    case NFTRANSFER_DOWNLOAD:
    case NFTRANSFER_UPLOAD:
    case NFTRANSFER_UPLOAD_ACCEPTED:
    case NFTRANSFER_ANSWER:
    case NFTRANSFER_UPLOAD_ANSWER:
    case NFTRANSFER_NEXT:
    case NFTRANSFER_START:
    case NFTRANSFER_HOST_DATA:
    case NFTRANSFER_CLIENT_DATA:
    case NFTRANSFER_HOST_END:
    case NFTRANSFER_CLIENT_END:
        return true;
    default:
        return false;
    }
}

void Request::Write(uint8_t out[kSize]) const
{
    std::memset(out, 0, kSize);
    nfbytes::PutU32(out, otherHandle);
    nfbytes::PutU32(out + 4, ownHandle);
    out[8] = fast ? 1 : 0;
    // Copies 130 of the 131 name bytes; the last stays zero from the memset, so the name sent
    // always ends within its field.
    std::memcpy(out + 9, name, kNameSize - 1);
}

bool Request::Read(const uint8_t* bytes, size_t size)
{
    // The length test comes first, as it keeps the search for the NUL inside the payload.
    if (!bytes || size != kSize || !std::memchr(bytes + 9, 0, kNameSize))
        return false;
    otherHandle = nfbytes::GetU32(bytes);
    ownHandle = nfbytes::GetU32(bytes + 4);
    fast = bytes[8] != 0;
    std::memcpy(name, bytes + 9, kNameSize);
    return true;
}

void Answer::Write(uint8_t out[kSize]) const
{
    // Bytes 9 to 11 and 16 to 23 belong to no field and go out as zero.
    std::memset(out, 0, kSize);
    nfbytes::PutU32(out, otherHandle);
    nfbytes::PutU32(out + 4, ownHandle);
    out[8] = fast ? 1 : 0;
    nfbytes::PutU32(out + 12, size);
}

bool Answer::Read(const uint8_t* bytes, size_t length)
{
    if (!bytes || length != kSize)
        return false;
    otherHandle = nfbytes::GetU32(bytes);
    ownHandle = nfbytes::GetU32(bytes + 4);
    fast = bytes[8] != 0;
    size = nfbytes::GetU32(bytes + 12);
    return true;
}

bool ReadHandle(const uint8_t* bytes, size_t size, uint32_t* handle)
{
    if (!bytes || size != kHandleSize)
        return false;
    *handle = nfbytes::GetU32(bytes);
    return true;
}

bool ReadChunk(const uint8_t* bytes, size_t size, uint32_t* handle, const uint8_t** data, uint32_t* length)
{
    // Total size must be 5 to 804 bytes, so a handle without data is refused; 804 gives a length
    // of 800. The data is not copied: it points into the caller's buffer and lives only as long.
    if (!bytes || size <= kHandleSize || size > kHandleSize + kChunk)
        return false;
    *handle = nfbytes::GetU32(bytes);
    *data = bytes + kHandleSize;
    *length = uint32_t(size - kHandleSize);
    return true;
}

} // namespace nftransfer
