#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>

// One argument of a text used as a format: it carries its own kind, so a
// conversion can never read what was not passed.
class NfTextArg {
public:
    enum Kind { kSigned, kUnsigned, kReal, kText };

    NfTextArg(int v) : m_kind(kSigned), m_signed(v) {}
    NfTextArg(long v) : m_kind(kSigned), m_signed(v) {}
    NfTextArg(long long v) : m_kind(kSigned), m_signed(v) {}
    NfTextArg(unsigned v) : m_kind(kUnsigned), m_unsigned(v) {}
    NfTextArg(unsigned long v) : m_kind(kUnsigned), m_unsigned(v) {}
    NfTextArg(unsigned long long v) : m_kind(kUnsigned), m_unsigned(v) {}
    NfTextArg(double v) : m_kind(kReal), m_real(v) {}
    NfTextArg(const char* v) : m_kind(kText), m_text(v ? v : "") {}

    Kind GetKind() const { return m_kind; }
    long long AsSigned() const;
    unsigned long long AsUnsigned() const;
    double AsReal() const;
    // Numbers as their decimal text.
    std::string AsText() const;

private:
    Kind m_kind;
    long long m_signed = 0;
    unsigned long long m_unsigned = 0;
    double m_real = 0.0;
    const char* m_text = "";
};

// printf-style filling of texts that come from files (the language table):
// %d %i %u %o %x %X %c %s %e %E %f %F %g %G and %%, with flags, width and
// precision, take the arguments in order, each converted to what the
// conversion wants. A conversion without an argument prints nothing, and
// nothing else (%n, '*' widths) reads anything: a "%" in a translated text
// can never reach the stack.
class NfTextFormat {
public:
    static constexpr int kMaxWidth = 256;

    static std::string Format(const char* format, std::initializer_list<NfTextArg> args);
    // Into a buffer, cut to size - 1 characters; returns the full length.
    static int Format(char* out, size_t size, const char* format, std::initializer_list<NfTextArg> args);
};
