#pragma once
// The interpreter's coord3d steps: a coordinate is three float cells on the
// value stack, x lowest. Each takes the stack pointer and gives it back
// moved by what the step popped or pushed; inline, so that the
// interpreter's one loop compiles them in place.
#include "voengine/mission/script/VoCell.h"

struct VoCoordOps {
    static constexpr int kCells = 3;

    // The operator of the two top coordinates, axis by axis, into the lower.
    template <class Operator>
    static VoCell* Combine(VoCell* sp)
    {
        sp -= kCells;
        VoCell* a = sp - kCells;
        for (int i = 0; i < kCells; ++i)
            a[i].SetFloat(Operator()(a[i].Float(), sp[i].Float()));
        return sp;
    }

    static VoCell* Negate(VoCell* sp)
    {
        for (int i = 1; i <= kCells; ++i)
            sp[-i].SetFloat(-sp[-i].Float());
        return sp;
    }

    // A float on the stack becomes the coordinate with it on every axis.
    static VoCell* FromFloat(VoCell* sp)
    {
        sp[0].bits = sp[1].bits = sp[-1].bits;
        return sp + kCells - 1;
    }

    static VoCell* FromInt(VoCell* sp)
    {
        sp[-1].SetFloat(static_cast<float>(sp[-1].Int()));
        return FromFloat(sp);
    }
};
