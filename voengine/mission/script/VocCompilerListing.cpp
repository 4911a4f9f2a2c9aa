// The bytecode listing of one event's code, for the "dump" directive and
// for tools. Addresses are byte offsets from the event's first word: code
// has no fixed place in memory, and offsets make listings comparable.
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoOpcode.h"
#include "voengine/mission/script/VocCompiler.h"

#include <cstring>
#include <string>

const char* VocCompiler::DumpCode(const uint32_t* code, size_t count, TextLog* log) const
{
    if (!code)
        return "[***] View error: pCode == NULL\n";
    log->Clear();
    size_t at = 0;
    while (at < count) {
        const uint32_t op = code[at];
        const unsigned address = static_cast<unsigned>(at * 4);
        const char* text = VoOpcodeText(op);
        const size_t operands = static_cast<size_t>(VoOperandWords(op));
        // The last operand's index must be below count: with count 5, a one-operand opcode at word
        // 4 is cut off, while one without operands still fits.
        if (!text || at + operands >= count) {
            log->Printf("0x%08x  ???\n", address);
            break;
        }
        const uint32_t operand = operands ? code[at + 1] : 0;
        const std::string format = std::string("0x%08x  ") + text + "\n";
        switch (op) {
        case VOP_JT:
        case VOP_JNT:
        case VOP_JMP:
            // Jump operands are word indexes; times 4 they match the printed addresses, so operand
            // 3 shows as byte 12.
            log->Printf(format.c_str(), address, operand * 4u);
            break;
        case VOP_LOCK_LOCAL:
        case VOP_UNLOCK_LOCAL:
        case VOP_LOCK_MAIN:
        case VOP_UNLOCK_MAIN:
        case VOP_PUSH_LOCAL:
        case VOP_POP_LOCAL:
        case VOP_PUSH_MAIN:
        case VOP_POP_MAIN:
        case VOP_UDTOI:
            log->Printf(format.c_str(), address, static_cast<int>(operand));
            break;
        // The check above guarantees that at + 2 is at most count, so the subtraction can't wrap.
        // With count 10 and at 3, the text starts at word 5 and may take up to 5 words.
        case VOP_PUSH_STRING: {
            // The text's words must lie inside the code.
            if (operand > count - at - 2) {
                log->Printf("0x%08x  ???\n", address);
                return log->GetText();
            }
            const char* inline_ = reinterpret_cast<const char*>(code + at + 2);
            // The length is bounded by the declared words, so text without a NUL is not read past
            // its end; the copy gives the format a terminated string.
            const std::string value(inline_, strnlen(inline_, size_t(operand) * 4));
            log->Printf(format.c_str(), address, value.c_str());
            // Skips the text only; the opcode and its count word are added at the end of the loop.
            at += operand;
            break;
        }
        case VOP_PUSH: {
            // The word carries no type, so its bits are shown both ways: 0.25 also appears as the
            // integer 1048576000.
            int asInt;
            float asFloat;
            memcpy(&asInt, &operand, sizeof(asInt));
            memcpy(&asFloat, &operand, sizeof(asFloat));
            log->Printf(format.c_str(), address, asInt, static_cast<double>(asFloat));
            break;
        }
        case VOP_CALL_EVENT:
        case VOP_CALL_DYNAMIC: {
            const VoEventType* declaration = m_database ? m_database->GetDeclaration(operand) : nullptr;
            log->Printf(format.c_str(), address, declaration ? declaration->GetName() : "?");
            break;
        }
        case VOP_CALL_STATIC: {
            const VoEventType* declaration = m_database ? m_database->GetDeclaration(operand) : nullptr;
            const char* name = declaration ? declaration->GetName() : "?";
            if (declaration && declaration->GetHandler())
                log->Printf(format.c_str(), address, name);
            else
                log->Printf("0x%08x  CALL\tdynamic_func %s (static_func was NULL)\n", address, name);
            break;
        }
        default:
            log->Printf(format.c_str(), address);
            break;
        }
        // Ends after END has been printed, even if more words follow.
        if (op == VOP_END)
            break;
        at += 1 + operands;
    }
    return log->GetText();
}
