/*
 * Splits a console line in place: Parse copies it into m_buffer, cuts the copy with zero bytes and
 * points m_word and m_argv into it, so they hold only until the next Parse or the end of the
 * object. Quote works the other way and writes the escapes that Parse undoes. For example, the
 * line say "a b" c gives the word say and the arguments a b and c.
 */
#include "voengine/core/console/NfConsoleLine.h"

#include <cstring>

NfConsoleLine::Result NfConsoleLine::Parse(const char* line)
{
    m_word = nullptr;
    m_argc = 0;
    std::memset(m_argv, 0, sizeof m_argv);
    std::strncpy(m_buffer, line ? line : "", kMaxLine);
    m_buffer[kMaxLine] = 0;
    char* b = m_buffer;

    // Only a "#" in the first column makes a comment; after leading blanks it begins a command
    // word.
    if (b[0] == '#')
        return kNothing;
    int r = 0;
    while (b[r] == ' ')
        ++r;
    if (!b[r])
        return kNothing;

    // The command word.
    m_word = b + r;
    while (b[r] && b[r] != ' ' && b[r] != '=') {
        if (b[r] == '\'')
            b[r] = '"';
        ++r;
    }
    if (!b[r])
        return kCommand;
    // The separator itself is overwritten, so a=5 gives the word a and the argument 5, while a = 5
    // gives two arguments, "=" and "5".
    b[r++] = 0;

    // Arguments, compacted in place: w never passes r.
    int w = r;
    int index = 0;
    bool started = false; // the current argument has begun
    bool ended = false;   // ...and a closing quote ended its text
    bool quoted = false;
    bool overflow = false;
    auto start = [&]() {
        if (started)
            return;
        // Overflow is raised when a 17th argument begins, so blanks after the 16th do no harm.
        // m_argc is still 0 when Parse then returns.
        if (index >= kMaxArguments) {
            overflow = true;
            return;
        }
        m_argv[index] = b + w;
        started = true;
        ended = false;
    };
    auto emit = [&](char c) {
        start();
        if (started && !ended)
            b[w++] = c;
    };
    while (b[r] && !overflow) {
        const char c = b[r];
        if (c == '\\') {
            // The whole backslash run is read first, as its meaning depends on what follows. Three
            // before a quote give one backslash and the quote as a character; two give one
            // backslash and leave the quote for the next turn of the loop.
            int n = 0;
            while (b[r + n] == '\\')
                ++n;
            const char after = b[r + n];
            const bool beforeQuote = after == '"' || after == '\'';
            for (int i = 0; i < (beforeQuote ? n / 2 : n); ++i)
                emit('\\');
            r += n;
            if (beforeQuote && (n & 1)) {
                emit(after);
                ++r;
            }
            continue;
        }
        if (c == '"') {
            if (!quoted) {
                quoted = true;
                if (started && !ended)
                    b[w++] = '"';
            } else {
                quoted = false;
                if (started && !ended) {
                    b[w++] = 0;
                    ended = true;
                }
            }
            ++r;
            continue;
        }
        if (c == ' ') {
            if (!quoted) {
                if (started) {
                    if (!ended)
                        b[w++] = 0;
                    ++index;
                    started = false;
                    ended = false;
                }
            } else if (started) {
                emit(' ');
            }
            ++r;
            continue;
        }
        emit(c == '\'' ? '"' : c);
        ++r;
    }
    if (overflow)
        return kTooManyArguments;
    if (started && !ended)
        b[w] = 0;
    // An argument that runs to the end of the line was not counted by a blank, so it is added
    // here.
    m_argc = started ? index + 1 : index;
    return kCommand;
}

// Text that does not fit is cut, the closing quote included, but out is still ended with a zero.
// Twice the text's length plus 3 bytes is enough for any text.
void NfConsoleLine::Quote(const char* text, char* out, int size)
{
    if (!out || size <= 0)
        return;
    int w = 0;
    auto put = [&](char c) {
        if (w < size - 1)
            out[w++] = c;
    };
    put('"');
    int backslashes = 0;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\\') {
            ++backslashes;
            continue;
        }
        const bool quote = *p == '"' || *p == '\'';
        // One backslash before a quote becomes three and the quote: two that Parse halves to one,
        // and one that escapes the quote.
        for (int i = 0; i < (quote ? 2 * backslashes + 1 : backslashes); ++i)
            put('\\');
        backslashes = 0;
        put(*p);
    }
    // Before the closing quote every backslash is doubled.
    for (int i = 0; i < 2 * backslashes; ++i)
        put('\\');
    put('"');
    out[w] = 0;
}
