/*
 * Reads a decimal integer from the front of a text, after optional white space and one sign, and
 * ignores whatever follows the digits. Values out of range are clamped; Atoi turns a failed scan
 * into 0.
 */
#include "voengine/core/console/NfParse.h"

#include <cctype>
#include <climits>

namespace nfparse {

bool ScanInt(const char* text, int* out)
{
    if (!text)
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!std::isdigit(*p))
        return false;
    long long value = 0;
    // The value stops growing once it is past 2147483648, so long digit runs cannot overflow it,
    // while the clamps below still see that it is out of range.
    for (; std::isdigit(*p); ++p)
        if (value <= (long long)INT_MAX + 1)
            value = value * 10 + (*p - '0');
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    if (out)
        *out = int(value);
    return true;
}

int Atoi(const char* text)
{
    int value = 0;
    return ScanInt(text, &value) ? value : 0;
}

} // namespace nfparse
