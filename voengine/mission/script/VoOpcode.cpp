/*
 * Answers three questions about a bytecode word: its listing text, how many operand words follow
 * it and how it moves the stack depth. All three are pure lookups on the opcode number and share
 * no state. A reader of code steps by one word plus the operand words, and adds up the stack
 * effects separately. Unknown words get null or 0 rather than an error, so a caller has to check
 * the opcode range itself.
 */
#include "voengine/mission/script/VoOpcode.h"

namespace {
// Indexed by opcode, so the null entries at 0, 33 and 34 hold places: dropping one would shift
// every later text.
const char* const kTexts[] = {
    nullptr,
    "AND",
    "OR",
    "XOR",
    "NOT",
    "CMPSTR_EQ",
    "CMPSTR_NE",
    "CMP_EQ",
    "CMP_NE",
    "CMP_GE",
    "CMP_GT",
    "CMP_LE",
    "CMP_LT",
    "CMPFLT_GE",
    "CMPFLT_GT",
    "CMPFLT_LE",
    "CMPFLT_LT",
    "JT  \t0x%08x",
    "JNT \t0x%08x",
    "JMP \t0x%08x",
    "LOCK",
    "UNLOCK",
    "LOCK\tlocal[%d]",
    "UNLOCK\tlocal[%d]",
    "LOCK\tmain[%d]",
    "UNLOCK\tmain[%d]",
    "PUSH\tnew VoSharedString('%s')",
    "PUSH\t%d (%.2f)",
    "POP",
    "PUSH\tlocal[%d]",
    "POP \tlocal[%d]",
    "PUSH\tmain[%d]",
    "POP \tmain[%d]",
    nullptr,
    nullptr,
    "PUSH\tprocess",
    "PUSH\tthread",
    "CALL\tevent <st0>:%s",
    "CALL\tstatic_func %s",
    "CALL\tdynamic_func %s",
    "IADD",
    "ISUB",
    "IMUL",
    "IDIV",
    "IMOD",
    "INEG",
    "FADD",
    "FSUB",
    "FMUL",
    "FDIV",
    "FMOD",
    "FNEG",
    "C3DADD",
    "C3DSUB",
    "C3DMUL",
    "C3DDIV",
    "C3DNEG",
    "SADD",
    "FTOI",
    "ITOF",
    "ATOI",
    "ITOA",
    "ATOF",
    "FTOA",
    "FTOC3D",
    "ITOC3D",
    "UDTOI\t%d",
    "WAIT",
    "RETURN",
    "END",
    "KILL",
};
// Catches a missing or extra entry, but not two entries in the wrong order.
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == VOP_KILL + 1, "one text per opcode");
} // namespace

const char* VoOpcodeText(uint32_t op)
{
    // The operand is unsigned, so one upper bound is enough; a negative value converted to it
    // lands far above VOP_KILL.
    return op <= VOP_KILL ? kTexts[op] : nullptr;
}

int VoOperandWords(uint32_t op)
{
    switch (op) {
    case VOP_JT:
    case VOP_JNT:
    case VOP_JMP:
    case VOP_LOCK_LOCAL:
    case VOP_UNLOCK_LOCAL:
    case VOP_LOCK_MAIN:
    case VOP_UNLOCK_MAIN:
    // Only the length word counts here. A string of 3 text words takes 1 + 1 + 3 = 5 words of code
    // in total.
    case VOP_PUSH_STRING:
    case VOP_PUSH:
    case VOP_PUSH_LOCAL:
    case VOP_POP_LOCAL:
    case VOP_PUSH_MAIN:
    case VOP_POP_MAIN:
    case VOP_PUSH_REMOTE:
    case VOP_POP_REMOTE:
    case VOP_CALL_EVENT:
    case VOP_CALL_STATIC:
    case VOP_CALL_DYNAMIC:
    case VOP_UDTOI:
        return 1;
    default:
        return 0;
    }
}

int VoStackEffect(uint32_t op)
{
    switch (op) {
    // A coordinate fills three cells: two operands make 6, the result leaves 3, so the depth
    // changes by -3.
    case VOP_C3DADD:
    case VOP_C3DSUB:
    case VOP_C3DMUL:
    case VOP_C3DDIV:
        return -3;
    case VOP_POP_REMOTE:
        return -2;
    case VOP_AND:
    case VOP_OR:
    case VOP_XOR:
    case VOP_CMPSTR_EQ:
    case VOP_CMPSTR_NE:
    case VOP_CMP_EQ:
    case VOP_CMP_NE:
    case VOP_CMP_GE:
    case VOP_CMP_GT:
    case VOP_CMP_LE:
    case VOP_CMP_LT:
    case VOP_CMPFLT_GE:
    case VOP_CMPFLT_GT:
    case VOP_CMPFLT_LE:
    case VOP_CMPFLT_LT:
    case VOP_JT:
    case VOP_JNT:
    case VOP_LOCK:
    case VOP_UNLOCK:
    case VOP_POP:
    case VOP_POP_LOCAL:
    case VOP_POP_MAIN:
    case VOP_IADD:
    case VOP_ISUB:
    case VOP_IMUL:
    case VOP_IDIV:
    case VOP_IMOD:
    case VOP_FADD:
    case VOP_FSUB:
    case VOP_FMUL:
    case VOP_FDIV:
    case VOP_FMOD:
    case VOP_SADD:
    case VOP_WAIT:
        return -1;
    case VOP_PUSH:
    case VOP_PUSH_STRING:
    case VOP_PUSH_LOCAL:
    case VOP_PUSH_MAIN:
    case VOP_PUSH_PROCESS:
    case VOP_PUSH_THREAD:
        return 1;
    // One number cell becomes three coordinate cells, 3 - 1 = 2.
    case VOP_FTOC3D:
    case VOP_ITOC3D:
        return 2;
    case VOP_CALL_EVENT:
    case VOP_CALL_STATIC:
    case VOP_CALL_DYNAMIC:
        // A marker, not a depth: compare with it before adding the effect to a running total.
        return kVoStackEffectVaries;
    default:
        return 0;
    }
}
