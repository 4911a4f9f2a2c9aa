#pragma once
// The interpreter's integer, float and logic steps on its value stack. Each
// takes the stack pointer and gives it back moved by what the step popped;
// inline, so that the interpreter's one loop compiles them in place.
// Integers wrap as 32-bit two's complement; comparisons push 1 or 0.
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoThread.h"
#include "voengine/mission/script/VoValueText.h"

#include <climits>
#include <cstdint>
#include <functional>

struct VoArithmeticOps {
    // The integer operator (on the wrapped bits) of the two top cells into
    // the lower one.
    template <class Operator>
    static VoCell* Bits(VoCell* sp)
    {
        sp[-2].bits = Operator()(sp[-2].bits, sp[-1].bits);
        return sp - 1;
    }

    static VoCell* Not(VoCell* sp)
    {
        sp[-1].bits = sp[-1].bits == 0;
        return sp;
    }

    static VoCell* Negate(VoCell* sp)
    {
        sp[-1].bits = 0u - sp[-1].bits;
        return sp;
    }

    template <class Compare>
    static VoCell* CompareInts(VoCell* sp)
    {
        sp[-2].bits = Compare()(sp[-2].Int(), sp[-1].Int());
        return sp - 1;
    }

    template <class Compare>
    static VoCell* CompareFloats(VoCell* sp)
    {
        sp[-2].bits = Compare()(sp[-2].Float(), sp[-1].Float());
        return sp - 1;
    }

    template <class Operator>
    static VoCell* Floats(VoCell* sp)
    {
        sp[-2].SetFloat(Operator()(sp[-2].Float(), sp[-1].Float()));
        return sp - 1;
    }

    static VoCell* NegateFloat(VoCell* sp)
    {
        sp[-1].SetFloat(-sp[-1].Float());
        return sp;
    }

    // Integer quotient or remainder. A zero divisor is an error line and a
    // zero result; -1 is handled apart, since the smallest integer divided
    // by it does not fit (an error, wrapping) and its remainder faults on
    // the processor.
    static VoCell* DivideInts(VoCell* sp, bool divide, const VoThread* thread)
    {
        --sp;
        const int32_t b = sp[0].Int();
        VoCell& top = sp[-1];
        const int32_t a = top.Int();
        if (b == 0) {
            VoThread::ReportError(thread, divide ? "integer division by zero" : "integer remainder by zero");
            top.SetInt(0);
        } else if (b == -1) {
            if (divide && a == INT32_MIN)
                VoThread::ReportError(thread, "integer division overflows");
            top.bits = divide ? 0u - top.bits : 0u;
        } else {
            top.SetInt(divide ? a / b : a % b);
        }
        return sp;
    }

    // The float remainder is taken of both values cut to integers, as the
    // scripts have always had it.
    static VoCell* FloatRemainder(VoCell* sp, const VoThread* thread)
    {
        --sp;
        const int32_t b = VoFloatToInt(sp[0].Float());
        VoCell& top = sp[-1];
        const int32_t a = VoFloatToInt(top.Float());
        if (b == 0) {
            VoThread::ReportError(thread, "remainder by zero");
            top.SetFloat(0.0f);
        } else {
            top.SetFloat(static_cast<float>(b == -1 ? 0 : a % b));
        }
        return sp;
    }

    static VoCell* FloatToInt(VoCell* sp)
    {
        sp[-1].SetInt(VoFloatToInt(sp[-1].Float()));
        return sp;
    }

    static VoCell* IntToFloat(VoCell* sp)
    {
        sp[-1].SetFloat(static_cast<float>(sp[-1].Int()));
        return sp;
    }
};
