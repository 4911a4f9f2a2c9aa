#pragma once
#include <cstdint>

// What the interpreter dispatches on: one op per code word of an event
// (VoCodePrepare). At the start of each instruction it is the opcode
// itself (1 to 70), or one of the fused ops below when the instruction
// begins a common sequence, which then runs as one step; everywhere else
// (operands, and words that are no opcode) it is VMOP_INVALID. Operands are
// still read from the code words, and the instructions inside a fused
// sequence keep their own ops, so jumps land exactly as in the code.
enum VOMACHINEOP : uint8_t {
    VMOP_INVALID = 0,
    // 1..70: the opcodes of VoOpcode.h.
    VMOP_FIRST_FUSED = 71,

    // PUSH local[a]; PUSH local[b]; CMP_x; JNT L: jumps unless a x b.
    VMOP_JNT_LL_EQ = VMOP_FIRST_FUSED,
    VMOP_JNT_LL_NE,
    VMOP_JNT_LL_GE,
    VMOP_JNT_LL_GT,
    VMOP_JNT_LL_LE,
    VMOP_JNT_LL_LT,
    // PUSH local[a]; PUSH v; CMP_x; JNT L.
    VMOP_JNT_LI_EQ,
    VMOP_JNT_LI_NE,
    VMOP_JNT_LI_GE,
    VMOP_JNT_LI_GT,
    VMOP_JNT_LI_LE,
    VMOP_JNT_LI_LT,
    // PUSH main[a]; PUSH v; CMP_x; JNT L.
    VMOP_JNT_MI_EQ,
    VMOP_JNT_MI_NE,
    VMOP_JNT_MI_GE,
    VMOP_JNT_MI_GT,
    VMOP_JNT_MI_LE,
    VMOP_JNT_MI_LT,
    // CMP_x; JNT L on the two values on the stack.
    VMOP_JNT_EQ,
    VMOP_JNT_NE,
    VMOP_JNT_GE,
    VMOP_JNT_GT,
    VMOP_JNT_LE,
    VMOP_JNT_LT,
    // PUSH local[a]; PUSH v; IADD or ISUB; POP local[c].
    VMOP_ADD_LIL,
    VMOP_SUB_LIL,
    // PUSH local[a]; PUSH local[b]; IADD or ISUB; POP local[c].
    VMOP_ADD_LLL,
    VMOP_SUB_LLL,
    // PUSH main[a]; PUSH v; IADD or ISUB; POP main[c].
    VMOP_ADD_MIM,
    VMOP_SUB_MIM,
    // PUSH v; POP local[c] and PUSH v; POP main[c].
    VMOP_SET_L,
    VMOP_SET_M,
    // PUSH local[a]; POP local[c].
    VMOP_MOVE_LL,
    // PUSH local[a]; PUSH local[b] and PUSH local[a]; PUSH v.
    VMOP_PUSH_LL,
    VMOP_PUSH_LI,
    // PUSH process; CALL event d: an event of the thread's own process.
    VMOP_CALL_OWN,
    // PUSH local[a]; PUSH process; CALL event d: an event of the own process
    // called with one local as its argument.
    VMOP_CALL_OWN_L,
    // PUSH local[a]; PUSH v; IADD; POP local[c]; JMP L: a loop's step and
    // its jump back.
    VMOP_ADD_LIL_JMP,
    VMOP_COUNT,
};
