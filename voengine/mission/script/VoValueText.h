#pragma once
#include <cstddef>
#include <cstdint>

// The numeric conversions of the script machine, the same on every machine
// whatever the C library's locale.

// The decimal integer at the start of text, like the C library's atoi:
// leading white space and one sign allowed, 0 when there are no digits;
// values beyond the 32-bit range are clamped.
int32_t VoTextToInt(const char* text);
// The decimal number at the start of text, like atof: leading white space,
// a sign, digits with an optional point and exponent, "inf" and "nan";
// 0 when there is none.
float VoTextToFloat(const char* text);
// Decimal digits with a minus sign when negative; returns the length
// written to out, which holds at least 12 characters.
size_t VoIntToText(int32_t value, char* out);
// Two decimals, as printf's "%.2f"; out holds at least kFloatTextSize.
constexpr size_t kFloatTextSize = 64;
size_t VoFloatToText(float value, char* out);
// Truncated towards zero and clamped to the 32-bit range; NaN gives 0.
int32_t VoFloatToInt(float value);
