/*
 * Collects messages in one NUL-terminated heap buffer. Printf and Append both end in Add, which
 * grows the buffer; the error flag is separate, and adding text does not set it.
 */
#include "voengine/text/TextLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

TextLog::TextLog() : m_error(false), m_length(0), m_capacity(0) {}

TextLog::~TextLog() = default;

int TextLog::Printf(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int written = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written <= 0)
        return 0;
    // vsnprintf returns the uncut length, so strlen supplies the count really in the buffer.
    return static_cast<int>(Add(buffer, strlen(buffer)));
}

void TextLog::SetError()
{
    m_error = true;
}

size_t TextLog::Append(const char* text)
{
    return text ? Add(text, strlen(text)) : 0;
}

void TextLog::Clear()
{
    m_text.reset();
    m_length = 0;
    m_capacity = 0;
    m_error = false;
}

size_t TextLog::Add(const char* text, size_t length)
{
    if (length == 0)
        return 0;
    // Grows by twice the message, so a run of messages of one size moves the
    // text only every other message.
    if (m_capacity - m_length < length) {
        // From empty, 10 characters give capacity 20, a second 10 fill it and a third raise it to
        // 40. The extra byte allocated holds the NUL, which the capacity leaves out.
        const size_t capacity = m_capacity + 2 * length;
        std::unique_ptr<char[]> grown(new char[capacity + 1]);
        if (m_length)
            memcpy(grown.get(), m_text.get(), m_length);
        grown[m_length] = '\0';
        m_text = std::move(grown);
        m_capacity = capacity;
    }
    memcpy(m_text.get() + m_length, text, length);
    m_length += length;
    m_text[m_length] = '\0';
    return length;
}
