#pragma once
#include <cstdint>

// The opcodes of the script machine. A word of code is an opcode (1 to 70)
// followed by its operand words, if any.
enum VOOPCODE : int {
    VOP_AND = 1,
    VOP_OR = 2,
    VOP_XOR = 3,
    VOP_NOT = 4,
    VOP_CMPSTR_EQ = 5,
    VOP_CMPSTR_NE = 6,
    VOP_CMP_EQ = 7,
    VOP_CMP_NE = 8,
    VOP_CMP_GE = 9,
    VOP_CMP_GT = 10,
    VOP_CMP_LE = 11,
    VOP_CMP_LT = 12,
    VOP_CMPFLT_GE = 13,
    VOP_CMPFLT_GT = 14,
    VOP_CMPFLT_LE = 15,
    VOP_CMPFLT_LT = 16,
    VOP_JT = 17,           // jump target
    VOP_JNT = 18,          // jump target
    VOP_JMP = 19,          // jump target
    VOP_LOCK = 20,
    VOP_UNLOCK = 21,
    VOP_LOCK_LOCAL = 22,   // cell index
    VOP_UNLOCK_LOCAL = 23, // cell index
    VOP_LOCK_MAIN = 24,    // cell index
    VOP_UNLOCK_MAIN = 25,  // cell index
    VOP_PUSH_STRING = 26,  // text length in words, then the text
    VOP_PUSH = 27,         // immediate
    VOP_POP = 28,
    VOP_PUSH_LOCAL = 29,   // cell index
    VOP_POP_LOCAL = 30,    // cell index
    VOP_PUSH_MAIN = 31,    // cell index
    VOP_POP_MAIN = 32,     // cell index
    VOP_PUSH_REMOTE = 33,  // cell index
    VOP_POP_REMOTE = 34,   // cell index
    VOP_PUSH_PROCESS = 35,
    VOP_PUSH_THREAD = 36,
    VOP_CALL_EVENT = 37,   // event declaration
    VOP_CALL_STATIC = 38,  // function declaration
    VOP_CALL_DYNAMIC = 39, // function declaration
    VOP_IADD = 40,
    VOP_ISUB = 41,
    VOP_IMUL = 42,
    VOP_IDIV = 43,
    VOP_IMOD = 44,
    VOP_INEG = 45,
    VOP_FADD = 46,
    VOP_FSUB = 47,
    VOP_FMUL = 48,
    VOP_FDIV = 49,
    VOP_FMOD = 50,
    VOP_FNEG = 51,
    VOP_C3DADD = 52,
    VOP_C3DSUB = 53,
    VOP_C3DMUL = 54,
    VOP_C3DDIV = 55,
    VOP_C3DNEG = 56,
    VOP_SADD = 57,
    VOP_FTOI = 58,
    VOP_ITOF = 59,
    VOP_ATOI = 60,
    VOP_ITOA = 61,
    VOP_ATOF = 62,
    VOP_FTOA = 63,
    VOP_FTOC3D = 64,
    VOP_ITOC3D = 65,
    VOP_UDTOI = 66, // type
    VOP_WAIT = 67,
    VOP_RETURN = 68,
    VOP_END = 69,
    VOP_KILL = 70,
};

// The opcode's text in bytecode listings, printf-style where it prints an
// operand ("JT  \t0x%08x", "PUSH\tlocal[%d]"); null for a word that is no
// opcode the listing names (0, 33, 34, above 70).
const char* VoOpcodeText(uint32_t op);
// Operand words after the opcode word: 1 for jumps, cell indexes,
// immediates, declarations and UDTOI's type; 0 for the rest. PUSH of a
// string has 1 here plus the words its operand counts.
int VoOperandWords(uint32_t op);
