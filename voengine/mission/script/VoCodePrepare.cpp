/*
 * Translates event code into one byte per word for the interpreter's dispatch, leaving the code
 * itself unchanged. A fused op is stored only at the first word of its sequence, and the scan then
 * moves on by just that one instruction. The instructions inside the sequence so get ops of their
 * own, and a jump into its middle still finds one. Operand and text words keep VMOP_INVALID.
 */
#include "voengine/mission/script/VoCodePrepare.h"

#include "voengine/mission/script/VoMachineOp.h"
#include "voengine/mission/script/VoOpcode.h"

namespace {

// Index of an integer comparison among EQ, NE, GE, GT, LE, LT; -1 for
// anything else.
int Comparison(uint32_t op)
{
    // The result is added to the first op of a fused family, so those families must list their
    // comparisons in this same order without gaps.
    return op >= VOP_CMP_EQ && op <= VOP_CMP_LT ? int(op - VOP_CMP_EQ) : -1;
}

// Whether the words from at on hold these opcodes as whole instructions
// (each followed by its operand words).
bool Holds(const uint32_t* code, size_t count, size_t at, std::initializer_list<uint32_t> ops)
{
    for (uint32_t op : ops) {
        if (at >= count || code[at] != op)
            return false;
        at += 1 + static_cast<size_t>(VoOperandWords(op));
    }
    // The last instruction's opcode may be the final word with its operand cut off; this refuses
    // such a match.
    return at <= count;
}

// Picks the op for the instruction at this word. Longer sequences are tried before their own
// beginnings, since the first match wins: the add with a jump precedes the plain add, and the bare
// pair of pushes comes last.
uint8_t Fuse(const uint32_t* code, size_t count, size_t at)
{
    const uint32_t op = code[at];
    const auto holds = [&](std::initializer_list<uint32_t> ops) { return Holds(code, count, at, ops); };
    // A comparison and JNT after the operands, two or four words on.
    const auto compareJump = [&](size_t operands, uint8_t first) -> uint8_t {
        const size_t cmp = at + operands;
        // Two words must follow the comparison, JNT and its target. With pushes at words 10 and
        // 12, the comparison is at 14, JNT at 15 and the target at 16, so count must be at least
        // 17. Zero means no fusion.
        if (cmp + 2 < count && Comparison(code[cmp]) >= 0 && code[cmp + 1] == VOP_JNT)
            return static_cast<uint8_t>(first + Comparison(code[cmp]));
        return 0;
    };
    switch (op) {
    case VOP_PUSH_LOCAL:
        if (holds({VOP_PUSH_LOCAL, VOP_PUSH_LOCAL})) {
            if (uint8_t fused = compareJump(4, VMOP_JNT_LL_EQ))
                return fused;
            if (holds({VOP_PUSH_LOCAL, VOP_PUSH_LOCAL, VOP_IADD, VOP_POP_LOCAL}))
                return VMOP_ADD_LLL;
            if (holds({VOP_PUSH_LOCAL, VOP_PUSH_LOCAL, VOP_ISUB, VOP_POP_LOCAL}))
                return VMOP_SUB_LLL;
            return VMOP_PUSH_LL;
        }
        if (holds({VOP_PUSH_LOCAL, VOP_PUSH})) {
            if (uint8_t fused = compareJump(4, VMOP_JNT_LI_EQ))
                return fused;
            if (holds({VOP_PUSH_LOCAL, VOP_PUSH, VOP_IADD, VOP_POP_LOCAL, VOP_JMP}))
                return VMOP_ADD_LIL_JMP;
            if (holds({VOP_PUSH_LOCAL, VOP_PUSH, VOP_IADD, VOP_POP_LOCAL}))
                return VMOP_ADD_LIL;
            if (holds({VOP_PUSH_LOCAL, VOP_PUSH, VOP_ISUB, VOP_POP_LOCAL}))
                return VMOP_SUB_LIL;
            return VMOP_PUSH_LI;
        }
        if (holds({VOP_PUSH_LOCAL, VOP_POP_LOCAL}))
            return VMOP_MOVE_LL;
        if (holds({VOP_PUSH_LOCAL, VOP_PUSH_PROCESS, VOP_CALL_EVENT}))
            return VMOP_CALL_OWN_L;
        break;
    case VOP_PUSH_MAIN:
        if (holds({VOP_PUSH_MAIN, VOP_PUSH})) {
            if (uint8_t fused = compareJump(4, VMOP_JNT_MI_EQ))
                return fused;
            if (holds({VOP_PUSH_MAIN, VOP_PUSH, VOP_IADD, VOP_POP_MAIN}))
                return VMOP_ADD_MIM;
            if (holds({VOP_PUSH_MAIN, VOP_PUSH, VOP_ISUB, VOP_POP_MAIN}))
                return VMOP_SUB_MIM;
        }
        break;
    case VOP_PUSH_PROCESS:
        if (holds({VOP_PUSH_PROCESS, VOP_CALL_EVENT}))
            return VMOP_CALL_OWN;
        break;
    case VOP_PUSH:
        if (holds({VOP_PUSH, VOP_POP_LOCAL}))
            return VMOP_SET_L;
        if (holds({VOP_PUSH, VOP_POP_MAIN}))
            return VMOP_SET_M;
        break;
    default:
        if (Comparison(op) >= 0 && holds({op, VOP_JNT}))
            return static_cast<uint8_t>(VMOP_JNT_EQ + Comparison(op));
        break;
    }
    // An instruction that starts no known sequence keeps its opcode number, so the interpreter's
    // plain ops must share the opcodes' values.
    return static_cast<uint8_t>(op);
}

} // namespace

std::vector<uint8_t> VoPrepareCode(const uint32_t* code, size_t count)
{
    std::vector<uint8_t> ops(count, VMOP_INVALID);
    size_t at = 0;
    while (at < count) {
        const uint32_t op = code[at];
        if (op == 0 || op > VOP_KILL) {
            ++at; // invalid: a run ends here and goes on with the next word
            continue;
        }
        size_t words = 1 + static_cast<size_t>(VoOperandWords(op));
        // Steps over the text so that its words are not read as opcodes. If the length word itself
        // is missing, the size test below ends the scan.
        if (op == VOP_PUSH_STRING && at + 1 < count)
            words += code[at + 1];
        if (at + words > count)
            break; // cut short: what is left stays invalid
        ops[at] = Fuse(code, count, at);
        at += words;
    }
    return ops;
}
