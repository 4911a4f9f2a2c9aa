#pragma once
// The interpreter's string steps. Strings live in the database's table and
// cells hold their handles; a step that consumes a string releases the
// reference its cell held, and one that makes a string pushes a new one.
// Each takes the stack pointer and gives it back moved by what the step
// popped or pushed; inline, so that the interpreter's one loop compiles
// them in place.
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoSharedString.h"
#include "voengine/mission/script/VoStringTable.h"
#include "voengine/mission/script/VoThread.h"
#include "voengine/mission/script/VoValueText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

struct VoStringOps {
    static bool SameText(const VoStringTable& strings, uint32_t a, uint32_t b)
    {
        if (a == b)
            return true;
        const VoSharedString* sa = strings.Get(a);
        const VoSharedString* sb = strings.Get(b);
        if (!sa || !sb)
            return false;
        return sa->GetLength() == sb->GetLength() && memcmp(sa->GetText(), sb->GetText(), sa->GetLength()) == 0;
    }

    // Whether the two top strings are (equal) or are not (!equal) the same
    // text, as 1 or 0.
    static VoCell* Compare(VoCell* sp, const VoStringTable& strings, bool equal)
    {
        const uint32_t b = (--sp)->bits;
        const uint32_t a = sp[-1].bits;
        const bool same = SameText(strings, a, b);
        strings.Release(a);
        strings.Release(b);
        sp[-1].bits = equal ? same : !same;
        return sp;
    }

    // The two top strings joined, cut to the table's longest string with an
    // error line; the null string when memory runs out.
    static VoCell* Join(VoCell* sp, VoStringTable& strings, const VoThread* thread)
    {
        const uint32_t b = (--sp)->bits;
        const uint32_t a = sp[-1].bits;
        const VoSharedString* sa = strings.Get(a);
        const VoSharedString* sb = strings.Get(b);
        size_t la = sa ? sa->GetLength() : 0;
        size_t lb = sb ? sb->GetLength() : 0;
        if (la + lb > VoStringTable::kMaxLength) {
            VoThread::ReportError(thread, "joined string cut to %zu characters", VoStringTable::kMaxLength);
            la = std::min(la, VoStringTable::kMaxLength);
            lb = VoStringTable::kMaxLength - la;
        }
        uint32_t joined = 0;
        try {
            std::string text;
            text.reserve(la + lb);
            text.append(sa ? sa->GetText() : "", la);
            text.append(sb ? sb->GetText() : "", lb);
            joined = strings.New(text.data(), text.size());
        } catch (const std::bad_alloc&) {
            joined = 0;
        }
        strings.Release(a);
        strings.Release(b);
        sp[-1].bits = joined;
        return sp;
    }

    // A literal from the code: words code words of text, ended by a zero
    // byte or by the last word, cut to the table's longest string.
    static VoCell* PushLiteral(VoCell* sp, VoStringTable& strings, const uint32_t* text, uint32_t words)
    {
        const char* chars = reinterpret_cast<const char*>(text);
        const size_t length = strnlen(chars, size_t(words) * sizeof(uint32_t));
        (sp++)->bits = strings.New(chars, std::min(length, VoStringTable::kMaxLength));
        return sp;
    }

    static VoCell* ToInt(VoCell* sp, const VoStringTable& strings)
    {
        const uint32_t s = sp[-1].bits;
        sp[-1].SetInt(VoTextToInt(strings.GetText(s)));
        strings.Release(s);
        return sp;
    }

    static VoCell* ToFloat(VoCell* sp, const VoStringTable& strings)
    {
        const uint32_t s = sp[-1].bits;
        sp[-1].SetFloat(VoTextToFloat(strings.GetText(s)));
        strings.Release(s);
        return sp;
    }

    static VoCell* FromInt(VoCell* sp, VoStringTable& strings)
    {
        char text[16];
        const size_t length = VoIntToText(sp[-1].Int(), text);
        sp[-1].bits = strings.New(text, length);
        return sp;
    }

    static VoCell* FromFloat(VoCell* sp, VoStringTable& strings)
    {
        char text[kFloatTextSize];
        const size_t length = VoFloatToText(sp[-1].Float(), text);
        sp[-1].bits = strings.New(text, length);
        return sp;
    }
};
