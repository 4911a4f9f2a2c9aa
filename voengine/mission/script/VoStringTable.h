#pragma once
#include "voengine/mission/script/VoHandleTable.h"

#include <cstddef>
#include <cstdint>

class VoSharedString;

// The strings that script cells hold, by handle. A string cell owns one
// reference to the string its handle names; handle 0 is the null string.
// Owned by the script database.
class VoStringTable {
public:
    // Longest text a script string holds; longer results are cut.
    static constexpr size_t kMaxLength = 65535;

    VoStringTable() = default;
    // Strings still listed keep their memory (whoever holds them still
    // owns references) but leave the table.
    ~VoStringTable();
    VoStringTable(const VoStringTable&) = delete;
    VoStringTable& operator=(const VoStringTable&) = delete;

    // A new listed string with one reference; 0 when memory runs out. A
    // null text makes a string without text.
    uint32_t New(const char* text);
    uint32_t New(const char* text, size_t length);
    // Lists a string made elsewhere (VoSharedString::Create) and takes over
    // its one reference; 0 for null, or when the table is full (the string
    // is then released). A string listed already gives its handle.
    uint32_t Add(VoSharedString* string);

    // The string of a handle; null for 0 and for a handle whose string went.
    VoSharedString* Get(uint32_t handle) const { return m_table.Get(handle); }
    // Its text; "" for a null string and a string without text.
    const char* GetText(uint32_t handle) const;
    // Nothing for the null string.
    void Retain(uint32_t handle) const;
    void Release(uint32_t handle) const;

    // Strings alive.
    size_t GetCount() const { return m_table.GetCount(); }

private:
    VoHandleTable<VoSharedString> m_table;
};
