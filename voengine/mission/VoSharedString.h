#pragma once
#include <string>

// An immutable, reference-counted script string. Whoever holds a string
// cell owns one reference. Only the game thread touches them.
class VoSharedString {
public:
    // A new string with one reference holding a copy of text; a null text
    // makes a string without text, which reads as "". Null when memory runs
    // out.
    static VoSharedString* Create(const char* text);

    VoSharedString(const VoSharedString&) = delete;
    VoSharedString& operator=(const VoSharedString&) = delete;

    void Retain() { ++m_references; }
    // Drops one reference; the last one deletes the string.
    void Release();

    const char* GetText() const { return m_text.c_str(); }
    bool HasText() const { return m_hasText; }
    int GetReferences() const { return m_references; }

protected:
    explicit VoSharedString(const char* text);
    virtual ~VoSharedString();

private:
    int m_references;
    std::string m_text;
    bool m_hasText;
};
