/*
 * Holds the text of one line and cuts words out of it without altering it. The token calls split
 * at a set of delimiters, while GetAssign takes the word beside an equals sign. Both write their
 * result into the one buffer that TokenBuffer makes for the line, so a caller who needs two
 * results at once must copy the first.
 */
#include "voengine/core/console/NfConfigString.h"

#include "voengine/core/console/NfText.h"

#include <cstring>

NfConfigString::NfConfigString(NfConfig* config, const char* text) : m_config(config) { SetText(text); }

NfConfigString::~NfConfigString()
{
    delete[] m_text;
    delete[] m_token;
}

void NfConfigString::SetText(const char* text)
{
    // The copy is made before the old text is freed, so text may point into m_text itself.
    char* copy = nftext::CopyText(text ? text : "");
    delete[] m_text;
    m_text = copy;
}

char* NfConfigString::TokenBuffer()
{
    // Made on the first request, so a line that is never tokenised carries no buffer.
    if (!m_token)
        m_token = new char[kMaxToken + 1];
    return m_token;
}

void NfConfigString::Token(const char* text, unsigned n, const char* delimiters, char* out)
{
    out[0] = 0;
    if (!text)
        return;
    // With no delimiters the whole text is token 0.
    if (!delimiters)
        delimiters = "";
    const char* p = text;
    for (unsigned index = 0;; ++index) {
        // A run of delimiters is skipped as one, so there are no empty tokens: "a,,b" split at
        // commas gives "a" for 0 and "b" for 1.
        p += std::strspn(p, delimiters);
        if (!*p)
            return;
        const size_t length = std::strcspn(p, delimiters);
        if (index == n) {
            // A longer token is cut to kMaxToken characters, which leaves the last byte of the
            // buffer for the terminator.
            const size_t kept = length < size_t(kMaxToken) ? length : size_t(kMaxToken);
            std::memcpy(out, p, kept);
            out[kept] = 0;
            return;
        }
        p += length;
    }
}

const char* NfConfigString::GetToken(unsigned n) { return GetToken(n, " =:;,()\t"); }

const char* NfConfigString::GetToken(unsigned n, const char* delimiters)
{
    char* out = TokenBuffer();
    Token(m_text, n, delimiters, out);
    return out;
}

const char* NfConfigString::GetToken(const char* text, unsigned n, const char* delimiters)
{
    // One buffer per thread that nothing ever frees: a result stays valid
    // until the next static call, whatever happens to other lines.
    static thread_local char buffer[kMaxToken + 1];
    Token(text, n, delimiters, buffer);
    return buffer;
}

const char* NfConfigString::GetAssign(unsigned n, bool left)
{
    const char* text = m_text;
    const char* equals = nullptr;
    unsigned seen = 0;
    // The counter moves only at an equals sign, so in "a=b=c" n = 1 stops at the second one.
    for (const char* p = text; *p; ++p)
        if (*p == '=' && seen++ == n) {
            equals = p;
            break;
        }
    if (!equals)
        return nullptr;

    int parens = 0, braces = 0;
    auto track = [&](char c, int sign) {
        if (c == '(')
            parens += sign;
        else if (c == ')')
            parens -= sign;
        else if (c == '{')
            braces += sign;
        else if (c == '}')
            braces -= sign;
    };
    const char* start = nullptr;
    const char* end = nullptr; // one past the last character
    // Only a space outside all brackets ends the word: "pos = (1, 2) x" gives "(1, 2)" on the
    // right.
    if (!left) {
        for (const char* p = equals + 1; *p; ++p) {
            if (!start) {
                if (*p != ' ' && parens == 0 && braces == 0)
                    start = p;
            } else if (*p == ' ' && parens == 0 && braces == 0) {
                end = p;
                break;
            }
            track(*p, 1);
        }
        // Without such a space, or with a bracket left open, the word runs to the end of the line.
        if (start && !end)
            end = start + std::strlen(start);
    } else {
        // Backwards, so closing brackets open a group.
        for (const char* p = equals; p-- > text;) {
            if (!end && *p != ' ' && parens == 0 && braces == 0)
                end = p + 1;
            track(*p, -1);
            if (end && parens == 0 && braces == 0 && (p == text || p[-1] == ' ')) {
                start = p;
                break;
            }
        }
    }
    // A side with no word gives "", unlike the null for a missing equals sign.
    char* out = TokenBuffer();
    out[0] = 0;
    if (start && end && end > start) {
        const size_t length = size_t(end - start) < size_t(kMaxToken) ? size_t(end - start) : size_t(kMaxToken);
        std::memcpy(out, start, length);
        out[length] = 0;
    }
    return out;
}
