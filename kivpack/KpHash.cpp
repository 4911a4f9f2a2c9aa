/*
 * Hashes package names and compares them under the same ASCII case folding, so names that compare
 * equal also hash equal.
 */
#include "kivpack/KpHash.h"

#include "platform/sys/NoCase.h"

#include <cstdint>
#include <cstring>

namespace {
// The first sixteen odd primes; index 0 is never used.
const uint32_t kWeights[16] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59};

} // namespace

unsigned KpHash(const char* name)
{
    if (!name)
        return 0;
    size_t length = strlen(name);
    uint32_t h = static_cast<uint32_t>(length);
    size_t counted = length < 15 ? length : 15;
    for (size_t j = 1; j <= counted; ++j) {
        unsigned char c = pl::AsciiLower(static_cast<unsigned char>(name[length - j]));
        int32_t value = static_cast<int8_t>(c);
        // For "Ab" the result is 2 + 98 * 5 + 97 * 7 = 1171: the last byte takes weight 5, and
        // overflow wraps as unsigned.
        h += static_cast<uint32_t>(value) * kWeights[j];
    }
    return h;
}

bool KpNameEqual(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return pl::EqualNoCase(a, b);
}
