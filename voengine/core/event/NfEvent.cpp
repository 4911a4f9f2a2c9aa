/*
 * Stores an event as one flat byte record that is read and written by offset. The header holds the
 * length at 0, the code at 5 and the target at 13; the fields are packed without alignment, so
 * access goes through the nfbytes helpers. Incoming bytes enter through Decode, which copies them
 * only after Check accepts them. The accessors test no offsets, so callers must stay inside the
 * record.
 */
#include "voengine/core/event/NfEvent.h"

#include "voengine/core/files/NfBytes.h"
#include "voengine/core/event/NfEventLayout.h"
#include "voengine/core/console/NfOutput.h"

#include <cassert>
#include <cstring>

NfEvent::NfEvent(unsigned target, NFEVENT type)
{
    // Payload bytes that are never set read as zero.
    std::memset(m_record, 0, sizeof m_record);
    SetU32(0, kHeaderSize);
    SetU8(4, 1);
    SetU32(5, type);
    SetU32(9, 0);
    SetU32(13, target);
}

NfEvent::NfEvent(const NfEvent& other)
{
    // The whole record is copied, not just the length in its header.
    std::memcpy(m_record, other.m_record, sizeof m_record);
}

NfEvent& NfEvent::operator=(const NfEvent& other)
{
    if (this != &other)
        std::memcpy(m_record, other.m_record, sizeof m_record);
    return *this;
}

// Changes only the length field; the payload bytes stay as they are.
void NfEvent::SetSize(unsigned length)
{
    assert(length >= kHeaderSize && length <= kMaxSize);
    SetU32(0, length);
}

uint32_t NfEvent::GetU32(unsigned offset) const { return nfbytes::GetU32(m_record + offset); }
void NfEvent::SetU32(unsigned offset, uint32_t value) { nfbytes::PutU32(m_record + offset, value); }
float NfEvent::GetF32(unsigned offset) const { return nfbytes::GetF32(m_record + offset); }
void NfEvent::SetF32(unsigned offset, float value) { nfbytes::PutF32(m_record + offset, value); }
int64_t NfEvent::GetI64(unsigned offset) const { return int64_t(nfbytes::GetU64(m_record + offset)); }
void NfEvent::SetI64(unsigned offset, int64_t value) { nfbytes::PutU64(m_record + offset, uint64_t(value)); }

// A coordinate takes 12 bytes: x, y and z as consecutive floats.
EkCoord3d NfEvent::GetCoord(unsigned offset) const
{
    return EkCoord3d(GetF32(offset), GetF32(offset + 4), GetF32(offset + 8));
}

void NfEvent::SetCoord(unsigned offset, const EkCoord3d& value)
{
    SetF32(offset, value.x);
    SetF32(offset + 4, value.y);
    SetF32(offset + 8, value.z);
}

const char* NfEvent::GetText(unsigned offset, unsigned size) const
{
    // Writes to the record even though the method is const: the field's last byte is forced to
    // zero so that the text always ends inside it. The size must be at least 1.
    m_record[offset + size - 1] = 0;
    return reinterpret_cast<const char*>(m_record + offset);
}

void NfEvent::SetText(unsigned offset, unsigned size, const char* text)
{
    // Clears the field first, so no old characters remain behind a shorter text; the source must
    // therefore not lie in this field.
    std::memset(m_record + offset, 0, size);
    if (!text)
        return;
    // A field of 16 bytes keeps at most 15 characters, leaving the last one zero.
    const size_t n = strnlen(text, size - 1);
    std::memcpy(m_record + offset, text, n);
}

// The tests build on one another: header fields are read only once the size covers a header, and
// the payload minimum is asked only for a known code.
bool NfEvent::Check(const void* data, size_t size, const char** reason)
{
    const char* why = nullptr;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!data || size < kHeaderSize)
        why = "shorter than its header";
    else if (size > kMaxSize)
        why = "longer than any event";
    else if (nfbytes::GetU32(bytes) != size)
        why = "its length field does not match its size";
    else if (!IsKnownCode(nfbytes::GetU32(bytes + 5)))
        why = "unknown event code";
    else if (size < NfEventLayout::MinimumSize(nfbytes::GetU32(bytes + 5), nfbytes::GetU32(bytes + 13)))
        why = "shorter than its payload";
    if (reason)
        *reason = why;
    return why == nullptr;
}

bool NfEvent::Decode(const void* data, size_t size, NfEvent* out)
{
    const char* reason = nullptr;
    if (!Check(data, size, &reason)) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // The code occupies bytes 5 to 8, so shorter data is reported with code 0.
        const uint32_t code = data && size >= 9 ? nfbytes::GetU32(bytes + 5) : 0;
        NfPrintError("Event dropped (code %u, %u bytes): %s", unsigned(code), unsigned(size), reason);
        return false;
    }
    // A reused event must not show old bytes beyond the new size. On failure the target is left
    // untouched.
    std::memset(out->m_record, 0, sizeof out->m_record);
    std::memcpy(out->m_record, data, size);
    NfEventLayout::TerminateTexts(out->m_record, unsigned(size));
    return true;
}
