#pragma once
#include <cstddef>
#include <vector>

class KpPackage;
class NfEvent;

// Walks an event record file by the records' own length fields. Every
// record is checked as one from a peer (NfEvent::Decode): the walk stops at
// the first bad one, which is reported once, and nothing after it is read.
class NfEventRecordReader {
public:
    NfEventRecordReader() = default;
    NfEventRecordReader(const NfEventRecordReader&) = delete;
    NfEventRecordReader& operator=(const NfEventRecordReader&) = delete;

    // Reads the whole file (from the cache, the disk or the package chain
    // given, e.g. the root's); false when it cannot be read.
    bool Open(const char* path, KpPackage* packages = nullptr);
    // Takes the bytes of a record file already in memory.
    void Assign(const unsigned char* data, size_t size);

    // The next record; false at the end or at a damaged record.
    bool Next(NfEvent* event);
    // True once a damaged record stopped the walk.
    bool IsDamaged() const { return m_damaged; }

private:
    std::vector<unsigned char> m_data;
    size_t m_position = 0;
    bool m_damaged = false;
};
