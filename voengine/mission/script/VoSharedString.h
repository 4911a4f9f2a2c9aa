#pragma once
#include <cstdint>
#include <string>

template <class T> class VoHandleTable;

// An immutable, reference-counted script string. Whoever holds a string
// cell owns one reference. Strings that script cells hold live in the
// database's string table (VoStringTable) under a handle, which the string
// gives back when its last reference goes. Only the game thread touches them.
class VoSharedString {
public:
    // A new string with one reference holding a copy of text; a null text
    // makes a string without text, which reads as "". Null when memory runs
    // out.
    static VoSharedString* Create(const char* text);
    // The same from length bytes of text, which need no terminating NUL.
    static VoSharedString* Create(const char* text, size_t length);

    VoSharedString(const VoSharedString&) = delete;
    VoSharedString& operator=(const VoSharedString&) = delete;

    void Retain() { ++m_references; }
    // Drops one reference; the last one deletes the string.
    void Release();

    const char* GetText() const { return m_text.c_str(); }
    size_t GetLength() const { return m_text.size(); }
    bool HasText() const { return m_hasText; }
    int GetReferences() const { return m_references; }
    // The handle of the table it is listed in; 0 when in none.
    uint32_t GetHandle() const { return m_handle; }

protected:
    VoSharedString(const char* text, size_t length, bool hasText);
    virtual ~VoSharedString();

private:
    friend class VoStringTable;
    int m_references;
    std::string m_text;
    bool m_hasText;
    VoHandleTable<VoSharedString>* m_table;
    uint32_t m_handle;
};
