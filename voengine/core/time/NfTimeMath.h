#pragma once
#include <cstdint>
#include <limits>

// Millisecond arithmetic that saturates instead of overflowing: times can
// arrive in events from other peers and from record files, so any value is
// possible.
namespace nftime {

inline int64_t Add(int64_t a, int64_t b)
{
    int64_t out;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

inline int64_t Sub(int64_t a, int64_t b)
{
    int64_t out;
    if (__builtin_sub_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

} // namespace nftime
