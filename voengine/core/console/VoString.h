#pragma once
#include <cstddef>

// The framework's small owned string: a zero-terminated text in a buffer of
// a known capacity (bytes, terminator included). Every member also exists
// as a static operation on a plain text; null texts are accepted everywhere
// and give false, null, 0 or nothing.
class VoString {
public:
    VoString() = default;
    explicit VoString(unsigned capacity) { Create(capacity); }
    ~VoString() { Destroy(); }
    VoString(const VoString&) = delete;
    VoString& operator=(const VoString&) = delete;

    // Destroy, then for n > 0 a buffer of n bytes holding "".
    void Create(unsigned n);
    void Destroy();
    unsigned GetCapacity() const { return m_capacity; }
    // The text; null without a buffer.
    const char* GetString() const { return m_text; }
    char* GetBuffer() { return m_text; }

    unsigned Length() const { return Length(m_text); }
    // Formats into the buffer; a text that does not fit is cut.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends as much of the text as fits and returns the buffer.
    char* Append(const char* text);
    void Empty();
    const char* Find(char c) const { return Find(m_text, c); }
    const char* Find(const char* text) const { return Find(m_text, text); }
    bool CompareNoCase(const char* text) const { return CompareNoCase(m_text, text); }
    int ConvertToInt() const { return ConvertToInt(m_text); }
    float ConvertToFloat() const { return ConvertToFloat(m_text); }
    // Cuts the text at the first occurrence; false when there is none.
    bool TruncateBy(char c) { return TruncateBy(m_text, c); }
    bool TruncateBy(const char* text) { return TruncateBy(m_text, text); }

    // Case-sensitive equality; a null text equals only an empty buffer.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    // Copies the text, growing the buffer to its length + 1 when needed; a
    // null text destroys the buffer.
    VoString& operator=(const char* text);

    static unsigned Length(const char* text);
    static const char* Find(const char* text, char c);
    static const char* Find(const char* text, const char* part);
    static bool CompareNoCase(const char* a, const char* b);
    static bool Compare(const char* a, const char* b);
    static int ConvertToInt(const char* text);
    static float ConvertToFloat(const char* text);
    static bool TruncateBy(char* text, char c);
    static bool TruncateBy(char* text, const char* part);

private:
    char* m_text = nullptr;
    unsigned m_capacity = 0;
};
