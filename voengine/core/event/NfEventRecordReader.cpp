#include "voengine/core/event/NfEventRecordReader.h"

#include "kivpack/KpFile.h"
#include "voengine/core/files/NfBytes.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/console/NfOutput.h"

namespace {
// Record files are a game's worth of events; anything bigger is not one.
constexpr unsigned kMaxRecordFile = 256u << 20;
} // namespace

bool NfEventRecordReader::Open(const char* path, KpPackage* packages)
{
    m_data.clear();
    m_position = 0;
    m_damaged = false;
    KpFile file(path, packages);
    if (!file.IsValid())
        return false;
    const unsigned size = file.GetSize();
    if (size > kMaxRecordFile) {
        NfPrintError("%s: not an event record file (too large)", path);
        return false;
    }
    m_data.resize(size);
    return size == 0 || file.Read(m_data.data(), 1, size) == size;
}

void NfEventRecordReader::Assign(const unsigned char* data, size_t size)
{
    m_data.assign(data, data + size);
    m_position = 0;
    m_damaged = false;
}

bool NfEventRecordReader::Next(NfEvent* event)
{
    if (m_damaged || m_position >= m_data.size())
        return false;
    const size_t left = m_data.size() - m_position;
    const unsigned char* record = m_data.data() + m_position;
    // The length field says how far the record reaches; Decode checks the
    // rest, including a length that runs past the end of the file.
    const size_t length = left >= 4 ? nfbytes::GetU32(record) : left;
    if (length > left || !NfEvent::Decode(record, length, event)) {
        if (length > left)
            NfPrintError("Event record damaged at byte %zu: a record runs past the end", m_position);
        m_damaged = true;
        return false;
    }
    m_position += length;
    return true;
}
