/*
 * Fills a printf-style text from typed arguments, working through the format once from left to
 * right. Plain characters are copied. Each conversion is taken apart, rebuilt with bounded width
 * and precision, and handed to snprintf with a value the As... methods have converted to the type
 * that conversion needs. Arguments are used up strictly in order, and only by conversions that
 * print. The buffer version calls the string version and then cuts the result.
 */
#include "voengine/core/console/NfTextFormat.h"

#include <cstdio>
#include <cstring>

// Converting a double outside the range of long long is undefined in C++, so the real case filters
// such values before its cast.
long long NfTextArg::AsSigned() const
{
    switch (m_kind) {
    case kSigned:
        return m_signed;
    case kUnsigned:
        return (long long)m_unsigned;
    case kReal:
        // Only a NaN differs from itself; it becomes 0.
        if (m_real != m_real)
            return 0;
        // The limit lies a little below 2^63 (about 9.223e18), so reals from 9.2e18 upwards
        // already give the largest value.
        if (m_real >= 9.2e18)
            return 9223372036854775807LL;
        if (m_real <= -9.2e18)
            return -9223372036854775807LL - 1;
        return (long long)m_real;
    case kText:
        return 0;
    }
    return 0;
}

// Everything but an unsigned argument goes through AsSigned and wraps modulo 2^64: -1 becomes
// 18446744073709551615.
unsigned long long NfTextArg::AsUnsigned() const
{
    if (m_kind == kUnsigned)
        return m_unsigned;
    return (unsigned long long)AsSigned();
}

double NfTextArg::AsReal() const
{
    switch (m_kind) {
    case kSigned:
        return double(m_signed);
    case kUnsigned:
        return double(m_unsigned);
    case kReal:
        return m_real;
    case kText:
        return 0.0;
    }
    return 0.0;
}

std::string NfTextArg::AsText() const
{
    // 64 bytes are ample: the longest 64-bit decimal has 20 characters, and %g stays shorter.
    char text[64];
    switch (m_kind) {
    case kSigned:
        snprintf(text, sizeof text, "%lld", m_signed);
        return text;
    case kUnsigned:
        snprintf(text, sizeof text, "%llu", m_unsigned);
        return text;
    case kReal:
        snprintf(text, sizeof text, "%g", m_real);
        return text;
    case kText:
        return m_text;
    }
    return std::string();
}

std::string NfTextFormat::Format(const char* format, std::initializer_list<NfTextArg> args)
{
    std::string out;
    if (!format)
        return out;
    const NfTextArg* next = args.begin();
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        // Kept so that an unfinished conversion can be printed as it was written.
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        // Flags, width, precision and length modifiers; the rebuilt conversion
        // keeps only what is safe to hand to snprintf.
        std::string conv = "%";
        // The test for zero is needed because strchr also finds the terminator of its list.
        while (*p && std::strchr("-+ #0", *p))
            conv += *p++;
        bool star = false;
        int width = 0;
        if (*p == '*') {
            star = true;
            ++p;
        }
        while (*p >= '0' && *p <= '9') {
            // Clamping after each digit keeps the product small: "%99999d" goes 9, 99, then stays
            // at 256, so no digit run can overflow the int.
            width = width * 10 + (*p - '0');
            if (width > kMaxWidth)
                width = kMaxWidth;
            ++p;
        }
        // -1 means no precision was given; a lone '.' means 0, so "%.f" is rebuilt as "%.0f".
        int precision = -1;
        if (*p == '.') {
            ++p;
            precision = 0;
            if (*p == '*') {
                star = true;
                ++p;
            }
            while (*p >= '0' && *p <= '9') {
                precision = precision * 10 + (*p - '0');
                if (precision > kMaxWidth)
                    precision = kMaxWidth;
                ++p;
            }
        }
        // Length modifiers are dropped, since the arguments are already widened and the integer
        // cases below add their own "ll".
        while (*p && std::strchr("hlLqjzt", *p))
            ++p;
        const char conversion = *p;
        // The text ended inside a conversion: "50%" comes out unchanged, '%' included.
        if (!conversion) {
            out.append(start);
            break;
        }
        ++p;
        if (width)
            conv += std::to_string(width);
        if (precision >= 0)
            conv += "." + std::to_string(precision);
        // Skipped before an argument is taken, so the conversions that follow still get the
        // arguments they would have had.
        if (star || !std::strchr("diuoxXcseEfFgG", conversion)) {
            // Nothing this system's texts use; printed as nothing.
            continue;
        }
        if (next == args.end())
            continue;
        const NfTextArg& arg = *next++;
        // The worst case is %f of the largest double: sign, 309 digits, point and 256 decimals
        // make 567 characters, which fit in the 576 bytes.
        char buffer[2 * kMaxWidth + 64];
        switch (conversion) {
        case 'd':
        case 'i':
            conv += "lld";
            snprintf(buffer, sizeof buffer, conv.c_str(), arg.AsSigned());
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            conv += "ll";
            conv += conversion;
            snprintf(buffer, sizeof buffer, conv.c_str(), arg.AsUnsigned());
            break;
        case 'c':
            conv += 'c';
            // A zero character ends the buffer's text early, so it adds nothing itself to the
            // output.
            snprintf(buffer, sizeof buffer, conv.c_str(), int((unsigned char)arg.AsSigned()));
            break;
        case 's': {
            const std::string text = arg.AsText();
            conv += 's';
            // The text may be long; only width and precision are applied to
            // it through snprintf, in pieces that fit.
            if (precision < 0 && int(text.size()) >= width) {
                out += text;
                continue;
            }
            snprintf(buffer, sizeof buffer, conv.c_str(), text.c_str());
            break;
        }
        default:
            conv += conversion;
            snprintf(buffer, sizeof buffer, conv.c_str(), arg.AsReal());
            break;
        }
        out += buffer;
    }
    return out;
}

// The result may exceed size - 1, which tells the caller that the text was cut. With a null buffer
// or size 0 nothing is written and the length is still returned.
int NfTextFormat::Format(char* out, size_t size, const char* format, std::initializer_list<NfTextArg> args)
{
    const std::string text = Format(format, args);
    if (out && size) {
        const size_t n = text.size() < size - 1 ? text.size() : size - 1;
        std::memcpy(out, text.data(), n);
        out[n] = 0;
    }
    return int(text.size());
}
