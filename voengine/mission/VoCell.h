#pragma once
#include <cstdint>
#include <cstring>

class VoSharedString;

// One cell of a script value: an integer, a float, a string, a trigger or,
// on a thread's stack, a process or thread. Scripts count cells as 32-bit
// words; a cell here is 64 bits wide so that it can hold a pointer whole.
// Integers and floats live in the low 32 bits, and every store writes the
// whole cell, so a cell cleared to 0 reads as 0, 0.0 and null alike.
struct VoCell {
    uint64_t raw;

    uint32_t Bits() const { return static_cast<uint32_t>(raw); }
    void SetBits(uint32_t bits) { raw = bits; }

    int32_t Int() const
    {
        const uint32_t bits = Bits();
        int32_t value;
        memcpy(&value, &bits, sizeof(value));
        return value;
    }
    void SetInt(int32_t value)
    {
        uint32_t bits;
        memcpy(&bits, &value, sizeof(bits));
        SetBits(bits);
    }

    float Float() const
    {
        const uint32_t bits = Bits();
        float value;
        memcpy(&value, &bits, sizeof(value));
        return value;
    }
    void SetFloat(float value)
    {
        uint32_t bits;
        memcpy(&bits, &value, sizeof(bits));
        SetBits(bits);
    }

    void* Pointer() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(raw)); }
    void SetPointer(void* p) { raw = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

    VoSharedString* String() const { return static_cast<VoSharedString*>(Pointer()); }
    void SetString(VoSharedString* s) { SetPointer(s); }
};

static_assert(sizeof(VoCell) == 8, "a cell holds a pointer");
