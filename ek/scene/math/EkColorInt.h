#pragma once
#include <cstdint>

// One 32-bit colour word, 0xAARRGGBB: in memory the bytes run b, g, r, a.
struct EkColorInt {
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    uint8_t a = 0;

    EkColorInt() = default;
    explicit EkColorInt(uint32_t argb)
        : b(uint8_t(argb)), g(uint8_t(argb >> 8)), r(uint8_t(argb >> 16)), a(uint8_t(argb >> 24))
    {
    }

    uint32_t GetValue() const
    {
        return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
    }
};
static_assert(sizeof(EkColorInt) == 4, "EkColorInt is one 32-bit word");
