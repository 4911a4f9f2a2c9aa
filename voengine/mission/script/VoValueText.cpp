/*
 * Converts between text and 32-bit integers or floats, and from float to integer. The text readers
 * skip white space, note one sign, read the number and apply the sign last; null gives zero. The
 * writers fill a caller's buffer, end it with a zero byte and return the length without that byte.
 */
#include "voengine/mission/script/VoValueText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace {
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

int32_t VoTextToInt(const char* text)
{
    if (!text)
        return 0;
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Clamping at 2147483648 after each digit keeps the next value * 10 + 9 well inside 64
        // bits, however long the text is. The bound is one above INT32_MAX so that "-9999999999"
        // negates to exactly INT32_MIN, while "9999999999" is cut to INT32_MAX further down.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(value);
}

float VoTextToFloat(const char* text)
{
    if (!text)
        return 0.0f;
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // from_chars takes no sign of its own and reads no locale.
    float value = 0.0f;
    const auto result = std::from_chars(text, text + strlen(text), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of the float range: what strtof gives, infinity or zero.
        const char* e = strpbrk(text, "eE");
        value = e && e[1] == '-' ? 0.0f : HUGE_VALF;
    } else if (result.ec != std::errc()) {
        value = 0.0f;
    }
    return negative ? -value : value;
}

size_t VoIntToText(int32_t value, char* out)
{
    // The longest result, "-2147483648", has 11 characters, which leaves one of the 12 for the
    // terminator.
    const auto result = std::to_chars(out, out + 12, value);
    *result.ptr = '\0';
    return static_cast<size_t>(result.ptr - out);
}

size_t VoFloatToText(float value, char* out)
{
    if (std::isnan(value)) {
        const char* text = std::signbit(value) ? "-nan" : "nan";
        strcpy(out, text);
        return strlen(text);
    }
    if (std::isinf(value)) {
        const char* text = value < 0 ? "-inf" : "inf";
        strcpy(out, text);
        return strlen(text);
    }
    const auto result = std::to_chars(out, out + kFloatTextSize - 1, value, std::chars_format::fixed, 2);
    if (result.ec != std::errc()) {
        out[0] = '\0';
        return 0;
    }
    *result.ptr = '\0';
    return static_cast<size_t>(result.ptr - out);
}

int32_t VoFloatToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // 2147483648.0f is an exact float while INT32_MAX is not, and casting a float outside the
    // integer range is undefined, so both ends are tested before the cast.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
