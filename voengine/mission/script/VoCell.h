#pragma once
#include <cstdint>
#include <cstring>

// One 32-bit cell of a script value: an integer, the bits of a float, or a
// handle (a string, a trigger, and on a thread's stack a process or a
// thread). Handles index tables owned by the script database (see
// VoHandleTable), so a cell never holds a pointer and means the same on
// every machine; handle 0 is null.
struct VoCell {
    uint32_t bits;

    uint32_t Bits() const { return bits; }
    void SetBits(uint32_t value) { bits = value; }

    int32_t Int() const
    {
        int32_t value;
        memcpy(&value, &bits, sizeof(value));
        return value;
    }
    void SetInt(int32_t value) { memcpy(&bits, &value, sizeof(bits)); }

    float Float() const
    {
        float value;
        memcpy(&value, &bits, sizeof(value));
        return value;
    }
    void SetFloat(float value) { memcpy(&bits, &value, sizeof(bits)); }

    uint32_t Handle() const { return bits; }
    void SetHandle(uint32_t handle) { bits = handle; }
};

static_assert(sizeof(VoCell) == 4, "script cells are 32 bits wide");
