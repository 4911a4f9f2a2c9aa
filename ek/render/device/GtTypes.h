#pragma once
#include <cstdint>

// Blend of a new colour (src) with the screen's colour (dst). A material may
// also carry 4 (alpha per corner from the polygon's paint); the screen base
// defines no blend of its own for it.
enum GT_ALPHA : int32_t {
    GT_ALPHA_NONE = 0,      // src
    GT_ALPHA_ADD = 1,       // src * (1 - dst) + dst
    GT_ALPHA_MULTIPLY = 2,  // dst * src
    GT_ALPHA_BLEND = 3,     // src * src alpha + dst * (1 - src alpha)
};

// Depth handling of the following primitives. Fog, where a device has it,
// applies only in the states with a depth test.
enum GT_RS : int32_t {
    GT_RS_ZTEST_ZWRITE = 1,
    GT_RS_ZWRITE = 2,
    GT_RS_ZTEST = 3,
    GT_RS_NONE = 4,
};

// Kind of a device option's value.
enum GT_TYPE : int32_t {
    GT_TYPE_BOOL = 1,
    GT_TYPE_INT = 2,
    GT_TYPE_FLOAT = 3,
    GT_TYPE_TEXT = 4,
    GT_TYPE_INT_RANGE = 5,
    GT_TYPE_FLOAT_RANGE = 6,
    GT_TYPE_LIST = 7,
};
