/*
 * Proves an event's code well formed in two passes. The first goes through the words in order,
 * marks where instructions begin and rejects what is unknown or cut short. The second follows
 * every branch from word 0 with a worklist, carrying the stack depth, and relies on the first
 * having made operands and opcodes readable. The object and database checks run this over their
 * lists and stop at the first error, which travels up as text; an empty string means no error.
 */
#include "voengine/mission/script/VoCodeCheck.h"

#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoOpcode.h"
#include "voengine/mission/script/VoTypes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::string At(size_t word, const std::string& what)
{
    return "word " + std::to_string(word) + ": " + what;
}

// Cells an instruction takes from the stack and puts on it.
struct Effect {
    int pops;
    int pushes;
};

// Fixed effects only. The call opcodes also land in the default here, but their counts depend on
// the declaration and are replaced in CheckEvent.
Effect EffectOf(uint32_t op)
{
    switch (op) {
    case VOP_NOT:
    case VOP_INEG:
    case VOP_FNEG:
    case VOP_FTOI:
    case VOP_ITOF:
    case VOP_ATOI:
    case VOP_ITOA:
    case VOP_ATOF:
    case VOP_FTOA:
    case VOP_UDTOI:
    case VOP_PUSH_REMOTE:
        return {1, 1};
    case VOP_JT:
    case VOP_JNT:
    case VOP_LOCK:
    case VOP_UNLOCK:
    case VOP_POP:
    case VOP_POP_LOCAL:
    case VOP_POP_MAIN:
    case VOP_WAIT:
        return {1, 0};
    case VOP_JMP:
    case VOP_LOCK_LOCAL:
    case VOP_UNLOCK_LOCAL:
    case VOP_LOCK_MAIN:
    case VOP_UNLOCK_MAIN:
    case VOP_RETURN:
    case VOP_END:
    case VOP_KILL:
        return {0, 0};
    case VOP_PUSH_STRING:
    case VOP_PUSH:
    case VOP_PUSH_LOCAL:
    case VOP_PUSH_MAIN:
    case VOP_PUSH_PROCESS:
    case VOP_PUSH_THREAD:
        return {0, 1};
    case VOP_POP_REMOTE:
        return {2, 0};
    case VOP_C3DADD:
    case VOP_C3DSUB:
    case VOP_C3DMUL:
    case VOP_C3DDIV:
        return {6, 3};
    case VOP_C3DNEG:
        return {3, 3};
    case VOP_FTOC3D:
    case VOP_ITOC3D:
        return {1, 3};
    default: // the two-operand operators and comparisons
        return {2, 1};
    }
}

} // namespace

std::string VoCodeCheck::CheckEvent(const VoDatabase& database, const VoObjectEvent& event)
{
    const uint32_t* code = event.GetCode();
    const size_t size = static_cast<size_t>(event.GetCodeSize());
    if (!code)
        return "no code";
    const int stackSize = event.GetStackSize();
    const int locals = event.GetCellCount();
    // Without an object there are no main cells, so each instruction that names one is refused.
    const int mains = event.GetObject() ? event.GetObject()->GetCellCount() : 0;

    // Where instructions begin, then the stack depth at each, reached by
    // walking every path.
    std::vector<bool> start(size, false);
    for (size_t at = 0; at < size;) {
        start[at] = true;
        const uint32_t op = code[at];
        if (!VoOpcodeText(op) && op != VOP_PUSH_REMOTE && op != VOP_POP_REMOTE)
            return At(at, "unknown opcode " + std::to_string(op));
        size_t words = 1 + static_cast<size_t>(VoOperandWords(op));
        if (at + words > size)
            return At(at, "operand past the end");
        if (op == VOP_PUSH_STRING) {
            const size_t text = code[at + 1];
            // The operand check above guarantees at + 2 <= size, so this subtraction cannot wrap.
            // With size 8 and the instruction at word 3, at most 3 words of text fit.
            if (text == 0 || text > size - at - 2)
                return At(at, "string past the end");
            // The NUL may sit in any byte of the text words, so the search runs over bytes, four
            // to a word.
            if (!memchr(code + at + 2, 0, text * 4))
                return At(at, "string without its NUL");
            words += text;
        }
        at += words;
    }
    // The last word must also begin an instruction, since an operand or string text could happen
    // to have the value of END.
    if (code[size - 1] != VOP_END || !start[size - 1])
        return "code does not end with END";

    // -1 marks an instruction not reached yet. Each one is queued only when its depth is first
    // set, so the walk ends even when the code loops.
    std::vector<int> depth(size, -1);
    std::vector<size_t> pending{0};
    depth[0] = 0;
    // Records that control passes from one instruction to another with d cells on the stack. A
    // second arrival must bring the same depth: a branch that leaves one cell where another leaves
    // none is an error at the meeting point.
    const auto reach = [&](size_t from, size_t to, int d) -> std::string {
        if (to >= size || !start[to])
            return At(from, "jump into no instruction");
        // A target at or before the jump itself counts as a loop, so a jump to its own word does
        // too.
        if (to <= from && d != 0)
            return At(from, "loop with values on the stack");
        if (depth[to] == -1) {
            depth[to] = d;
            pending.push_back(to);
        } else if (depth[to] != d) {
            return At(to, "reached at stack depths " + std::to_string(depth[to]) + " and " + std::to_string(d));
        }
        return std::string();
    };
    while (!pending.empty()) {
        const size_t at = pending.back();
        pending.pop_back();
        const uint32_t op = code[at];
        // The first operand word: a cell index, a declaration number, an absolute jump target or a
        // string's length in words, depending on the opcode.
        const uint32_t operand = VoOperandWords(op) ? code[at + 1] : 0;
        int d = depth[at];
        Effect effect = EffectOf(op);
        int touched = 0; // cells written above what stays, by a handler
        switch (op) {
        case VOP_LOCK_LOCAL:
        case VOP_UNLOCK_LOCAL:
        case VOP_PUSH_LOCAL:
        case VOP_POP_LOCAL:
            if (operand >= uint32_t(locals))
                return At(at, "local cell " + std::to_string(operand) + " of " + std::to_string(locals));
            break;
        case VOP_LOCK_MAIN:
        case VOP_UNLOCK_MAIN:
        case VOP_PUSH_MAIN:
        case VOP_POP_MAIN:
            if (operand >= uint32_t(mains))
                return At(at, "main cell " + std::to_string(operand) + " of " + std::to_string(mains));
            break;
        case VOP_CALL_EVENT:
        case VOP_CALL_STATIC:
        case VOP_CALL_DYNAMIC: {
            const VoEventType* declaration = database.GetDeclaration(operand);
            if (!declaration)
                return At(at, "declaration " + std::to_string(operand) + " does not exist");
            // A call takes one cell beyond its arguments. With two argument cells and a one-cell
            // result, depth 5 falls to 2 and ends at 3; an event call leaves no result, so it
            // would end at 2.
            effect.pops = declaration->GetArgumentCells() + 1;
            effect.pushes = 0;
            if (op != VOP_CALL_EVENT && declaration->GetReturnType() != VOTYPE_NONE)
                effect.pushes = VoTypeCells(declaration->GetReturnType());
            touched = effect.pushes;
            break;
        }
        default:
            break;
        }
        if (d < effect.pops)
            return At(at, "stack underflow");
        d -= effect.pops;
        // The limit is tested after the pops, because results reuse the cells of the operands. On
        // a full stack of 4, an addition passes with 4 - 2 + 1 = 3, but a push fails with 5.
        if (d + std::max(effect.pushes, touched) > stackSize)
            return At(at, "stack of " + std::to_string(stackSize) + " overflows");
        d += effect.pushes;

        // The string's text lies inside the code, so the next instruction begins after it.
        const size_t next = at + 1 + static_cast<size_t>(VoOperandWords(op)) +
                            (op == VOP_PUSH_STRING ? static_cast<size_t>(operand) : 0);
        std::string error;
        switch (op) {
        case VOP_JMP:
            error = reach(at, operand, d);
            break;
        // The condition is already popped, so the jump target and the following instruction are
        // both entered at the same depth.
        case VOP_JT:
        case VOP_JNT:
            error = reach(at, operand, d);
            if (error.empty())
                error = reach(at, next, d);
            break;
        // A path stops here and nothing more is queued. KILL is not among these cases: it goes on
        // to the next word like a plain instruction, which must therefore exist.
        case VOP_RETURN:
        case VOP_END:
            if (d != 0)
                return At(at, "ends with values on the stack");
            break;
        default:
            error = reach(at, next, d);
            break;
        }
        if (!error.empty())
            return error;
    }
    return std::string();
}

std::string VoCodeCheck::CheckObject(const VoDatabase& database, const VoObject& object)
{
    for (const VoObjectEvent* e = object.GetFirstEvent(); e; e = e->GetNext()) {
        const std::string error = CheckEvent(database, *e);
        // The text reads "object.event: word N: reason", with "?" for an event that has no
        // declaration.
        if (!error.empty())
            return std::string(object.GetName()) + "." +
                   (e->GetDeclaration() ? e->GetDeclaration()->GetName() : "?") + ": " + error;
    }
    return std::string();
}

std::string VoCodeCheck::CheckAll(const VoDatabase& database)
{
    for (const VoObject* o = database.GetObjectByName(nullptr); o; o = o->GetNext()) {
        const std::string error = CheckObject(database, *o);
        if (!error.empty())
            return error;
    }
    return std::string();
}
