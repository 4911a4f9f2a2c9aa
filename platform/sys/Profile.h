#pragma once

// Private profile ("INI") files with the behaviour of the Windows functions
// of the same names: sections and keys ignore case and surrounding blanks,
// lines starting with ';' are comments, the first section or key of a name
// wins. The file name is resolved like every path (backslashes, any case).
namespace pl {

// Copies the value of key in section into buffer (cut to size - 1 bytes,
// always NUL-terminated) and returns the bytes copied. A missing key gives
// def (null: "") without its trailing blanks; a value enclosed in matching
// single or double quotes loses them. A null key lists the section's keys, a
// null section lists the section names: each name NUL-terminated and the
// list ending in a second NUL; a list that does not fit is cut, ends in two
// NULs and returns size - 2.
unsigned GetPrivateProfileString(const char* section, const char* key, const char* def,
                                 char* buffer, unsigned size, const char* file);

// The value as an integer: optional blanks and sign, then decimal digits or
// "0x" and hex digits, up to the first other character ("12abc" is 12, "abc"
// is 0). A missing or empty value gives def. Windows returns it as UINT;
// the bits are the same.
int GetPrivateProfileInt(const char* section, const char* key, int def, const char* file);

// Sets key=value in section, creating the file, the section or the key as
// needed. A null key deletes the section, a null value deletes the key. Other
// lines, comments included, are kept. The new contents are written to a
// temporary file that then replaces the old one, so a crash never leaves a
// half-written file. False when section is null or the file cannot be
// written.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

} // namespace pl
