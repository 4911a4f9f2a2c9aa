#pragma once

// The name hash of package tables. Only the length and the last 15 bytes
// count; ASCII letters are folded to lower case and bytes 0x80..0xFF count as
// negative, so the value matches what existing archives store. A null or
// empty name hashes to 0.
unsigned KpHash(const char* name);

// ASCII case-insensitive equality, the way package names compare.
bool KpNameEqual(const char* a, const char* b);
