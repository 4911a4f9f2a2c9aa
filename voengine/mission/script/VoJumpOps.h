#pragma once
// The interpreter's jumps: what a jump costs and when a conditional one is
// taken. Inline, so that the interpreter's one loop compiles them in place.
#include <cstddef>
#include <cstdint>

struct VoJumpOps {
    // Charges a jump from the instruction at word from to word to. A jump
    // back is a loop, charged by its length, which bounds what one turn
    // can run; true when that spends the budget, which the caller then
    // renews or stops on.
    static bool Spends(size_t from, size_t to, int64_t& budget)
    {
        if (to > from)
            return false;
        budget -= int64_t(from - to) + 1;
        return budget < 0;
    }

    // Whether a compare-and-jump-unless falls through: the comparison holds.
    template <class Compare>
    static bool Holds(int32_t a, int32_t b)
    {
        return Compare()(a, b);
    }
};
