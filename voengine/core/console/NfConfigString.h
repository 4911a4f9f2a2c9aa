#pragma once

class NfConfig;

// One line of an NfConfig, with tokenising for lines of a key and a value.
// Token results live in the line's own buffer until the next token call on
// the same line (or in a per-thread buffer for the static form), and never
// in memory another line frees.
class NfConfigString {
public:
    static constexpr int kMaxToken = 1023;

    NfConfigString(const NfConfigString&) = delete;
    NfConfigString& operator=(const NfConfigString&) = delete;

    const char* GetString() const { return m_text; }
    NfConfigString* GetNext() const { return m_next; }
    NfConfigString* GetPrev() const { return m_prev; }

    // Token n (from 0) separated by any of " =:;,()" and tab; "" when the
    // line has fewer tokens.
    const char* GetToken(unsigned n);
    const char* GetToken(unsigned n, const char* delimiters);
    static const char* GetToken(const char* text, unsigned n, const char* delimiters);
    // The word left or right of the n-th "=" (from 0), brackets and braces
    // grouping; null when the line has fewer "=".
    const char* GetAssign(unsigned n, bool left);

private:
    friend class NfConfig;

    NfConfigString(NfConfig* config, const char* text);
    ~NfConfigString();
    void SetText(const char* text);
    char* TokenBuffer();
    static void Token(const char* text, unsigned n, const char* delimiters, char* out);

    NfConfigString* m_next = nullptr;
    NfConfigString* m_prev = nullptr;
    NfConfig* m_config;
    char* m_text = nullptr;
    char* m_token = nullptr;
};
