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

// What an opcode does to the depth of the stack, in cells: +1 for a push,
// -1 for a value consumed, -3 for a coordinate combined with another, +2
// for a number widened to a coordinate. The calls depend on their
// declaration (kVoStackEffectVaries); the ends of an event leave nothing to
// count (0). Every PUSH_* gives +1, every POP_* and conditional jump -1:
//
//   -3  C3DADD C3DSUB C3DMUL C3DDIV
//   -2  POP_REMOTE
//   -1  AND OR XOR CMPSTR_* CMP_* CMPFLT_* JT JNT LOCK UNLOCK POP POP_LOCAL
//       POP_MAIN IADD ISUB IMUL IDIV IMOD FADD FSUB FMUL FDIV FMOD SADD WAIT
//    0  NOT JMP LOCK_/UNLOCK_LOCAL LOCK_/UNLOCK_MAIN PUSH_REMOTE INEG FNEG
//       C3DNEG FTOI ITOF ATOI ITOA ATOF FTOA UDTOI RETURN END KILL
//   +1  PUSH PUSH_STRING PUSH_LOCAL PUSH_MAIN PUSH_PROCESS PUSH_THREAD
//   +2  FTOC3D ITOC3D
constexpr int kVoStackEffectVaries = -1000;
// The effect of an opcode (0 for a word that is no opcode).
int VoStackEffect(uint32_t op);
