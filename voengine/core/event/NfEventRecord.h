#pragma once
#include <cstdio>

class NfEvent;

// The framework's event record file: event records exactly as they are in
// memory, back to back, with no header or separators. At most one is open.
class NfEventRecord {
public:
    NfEventRecord() = default;
    ~NfEventRecord() { Close(); }
    NfEventRecord(const NfEventRecord&) = delete;
    NfEventRecord& operator=(const NfEventRecord&) = delete;

    // Creates or empties the file; false when it cannot be created.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Appends the record; true when no file is open or the whole record was
    // written.
    bool Append(const NfEvent& event);

private:
    FILE* m_file = nullptr;
};
