#pragma once

// Decimal conversions with the C library's leniency (leading blanks, a
// sign, digits, anything after them ignored) but without its undefined
// overflow: values beyond the int range are clamped.
namespace nfparse {

// atoi: 0 when no digits follow the optional sign.
int Atoi(const char* text);
// sscanf "%d": false when no digits follow the optional sign.
bool ScanInt(const char* text, int* out);

} // namespace nfparse
