#pragma once
#include <cstddef>
#include <memory>

// A growing message text with an error flag: the tokenizer, the grammar
// engine and the script compiler write their messages here, and the script
// compiler's listing is one of these.
class TextLog {
public:
    TextLog();
    virtual ~TextLog();
    TextLog(const TextLog&) = delete;
    TextLog& operator=(const TextLog&) = delete;

    // printf into a 1024-byte buffer (a longer message is cut to 1023
    // characters) and appended; returns the characters appended, 0 for an
    // empty message.
    virtual int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void SetError();

    // Appends a whole text uncut (for example another log's listing);
    // returns the characters appended.
    size_t Append(const char* text);
    // Empties the text and clears the error flag.
    void Clear();

    bool IsError() const { return m_error; }
    // The text so far; "" while empty.
    const char* GetText() const { return m_text ? m_text.get() : ""; }
    size_t GetLength() const { return m_length; }
    size_t GetCapacity() const { return m_capacity; }

private:
    size_t Add(const char* text, size_t length);

    bool m_error;
    std::unique_ptr<char[]> m_text;
    size_t m_length;
    size_t m_capacity;
};
