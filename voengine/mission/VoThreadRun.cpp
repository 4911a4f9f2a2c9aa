// The interpreter loop of the script machine. The compiler has sized every
// stack and laid out every cell, and code only ever comes from it in the
// same run, so the loop tests no types and no bounds (debug builds assert
// them). What it does guard: integer division faults, handles whose object
// went, handlers that answer with the wrong number of result cells, and
// runs that never wait.
#include "voengine/mission/VoCell.h"
#include "voengine/mission/VoDatabase.h"
#include "voengine/mission/VoEventType.h"
#include "voengine/mission/VoFunctionCall.h"
#include "voengine/mission/VoObject.h"
#include "voengine/mission/VoObjectEvent.h"
#include "voengine/mission/VoOpcode.h"
#include "voengine/mission/VoProcess.h"
#include "voengine/mission/VoSharedString.h"
#include "voengine/mission/VoThread.h"
#include "voengine/mission/VoTypes.h"
#include "voengine/mission/VoValueText.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {

// Copies the bits instead of casting, so 0xFFFFFFFF reads as -1 without relying on how an
// out-of-range conversion behaves.
int32_t AsInt(uint32_t bits)
{
    int32_t value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// Equal handles match without a lookup, which makes two null strings equal; a handle with no
// string behind it then equals no other handle. Lengths are compared first, so memcmp never reads
// past the shorter text.
bool SameText(const VoStringTable& strings, uint32_t a, uint32_t b)
{
    if (a == b)
        return true;
    const VoSharedString* sa = strings.Get(a);
    const VoSharedString* sb = strings.Get(b);
    if (!sa || !sb)
        return false;
    return sa->GetLength() == sb->GetLength() && memcmp(sa->GetText(), sb->GetText(), sa->GetLength()) == 0;
}

// The number of stack cells that compiled code expects back from a built-in: none without a return
// type, otherwise the width of the type.
int ResultCells(const VoEventType& function)
{
    const eTypes type = function.GetReturnType();
    return type == VOTYPE_NONE ? 0 : VoTypeCells(type);
}

} // namespace

// Interprets from the saved code position until the event waits, ends, or has to stop. Run acts on
// the result: Wait keeps the thread for a later turn, End and OverBudget make it delete the
// thread, and Doomed leaves the thread to the destruction of its process. The position, stack
// pointer and budget live in local copies, so they must be written back before other code can run,
// and the budget read again afterwards.
VoThread::Exit VoThread::Execute(VoDatabase& database)
{
    // Jump targets count from this first word, not from the current one.
    const uint32_t* const code = m_event->GetCode();
    const VoStringTable& strings = database.GetStrings();
    VoProcess* const process = m_process;
    VoCell* const locals = m_locals;
    VoCell* const main = m_main;
    const uint32_t* ip = m_ip;
    VoCell* sp = m_sp;
    int64_t budget = database.m_budgetLeft;
#ifndef NDEBUG
    const int localCells = m_event->GetCellCount();
    const int mainCells = m_event->GetObject() ? m_event->GetObject()->GetCellCount() : 0;
#endif

    // Keeps the run's registers in the thread around anything that may run
    // other code (calls, handlers) and when the run ends.
#define VO_SAVE() (m_ip = ip, m_sp = sp, database.m_budgetLeft = budget)
// VO_POP and VO_PUSH move sp, while VO_TOP works on the top cell in place. sp points at the first
// free cell, so the top is sp[-1]. None of them touches string references.
#define VO_POP() (--sp)->bits
#define VO_PUSH(value) ((sp++)->bits = (value))
#define VO_TOP sp[-1]
// Jumps to a word index within the code. Forward jumps cost nothing, since code cannot repeat
// without a backward one. With ip at word 20 and a target of 5 the budget falls by 15; at exactly
// zero the run still goes on, and only below zero does it stop.
#define VO_JUMP(target)                                                                                              \
    do {                                                                                                             \
        const uint32_t* to_ = code + (target);                                                                       \
        if (to_ <= ip) {                                                                                             \
            /* A loop: charged by its length, which bounds what one turn */                                         \
            /* can run. */                                                                                           \
            budget -= ip - to_;                                                                                      \
            if (budget < 0) {                                                                                        \
                VO_SAVE();                                                                                           \
                return Exit::OverBudget;                                                                             \
            }                                                                                                        \
        }                                                                                                            \
        ip = to_;                                                                                                    \
    } while (0)

    for (;;) {
        assert(sp >= m_stack && sp <= m_stackEnd);
        // The opcode is passed here, so inside a case ip[-1] is the opcode itself until an operand
        // is read, and *ip is the first operand.
        switch (*ip++) {
        // Two-operand opcodes find the right operand on top: it is popped, and the result replaces
        // the left one. This one works bit by bit, so 2 and 1 give 0.
        case VOP_AND: {
            const uint32_t b = VO_POP();
            VO_TOP.bits &= b;
            break;
        }
        case VOP_OR: {
            const uint32_t b = VO_POP();
            VO_TOP.bits |= b;
            break;
        }
        case VOP_XOR: {
            const uint32_t b = VO_POP();
            VO_TOP.bits ^= b;
            break;
        }
        // A logical not, unlike its bitwise neighbours: 0 becomes 1 and 5 becomes 0.
        case VOP_NOT:
            VO_TOP.bits = VO_TOP.bits == 0;
            break;
        case VOP_CMPSTR_EQ:
        case VOP_CMPSTR_NE: {
            const uint32_t b = VO_POP();
            const uint32_t a = VO_TOP.bits;
            // Compared before the releases, because dropping the last reference may free the text.
            // Both operands are used up, so both references are given back.
            const bool same = SameText(strings, a, b);
            strings.Release(a);
            strings.Release(b);
            VO_TOP.bits = ip[-1] == VOP_CMPSTR_EQ ? same : !same;
            break;
        }
        // Equality looks at the raw bits; the order tests below need the signed or the float
        // reading of the same cells.
        case VOP_CMP_EQ: {
            const uint32_t b = VO_POP();
            VO_TOP.bits = VO_TOP.bits == b;
            break;
        }
        case VOP_CMP_NE: {
            const uint32_t b = VO_POP();
            VO_TOP.bits = VO_TOP.bits != b;
            break;
        }
        case VOP_CMP_GE: {
            const int32_t b = AsInt(VO_POP());
            VO_TOP.bits = VO_TOP.Int() >= b;
            break;
        }
        case VOP_CMP_GT: {
            const int32_t b = AsInt(VO_POP());
            VO_TOP.bits = VO_TOP.Int() > b;
            break;
        }
        case VOP_CMP_LE: {
            const int32_t b = AsInt(VO_POP());
            VO_TOP.bits = VO_TOP.Int() <= b;
            break;
        }
        case VOP_CMP_LT: {
            const int32_t b = AsInt(VO_POP());
            VO_TOP.bits = VO_TOP.Int() < b;
            break;
        }
        // With a NaN on either side each of the four float order tests gives 0.
        case VOP_CMPFLT_GE: {
            const float b = (--sp)->Float();
            VO_TOP.bits = VO_TOP.Float() >= b;
            break;
        }
        case VOP_CMPFLT_GT: {
            const float b = (--sp)->Float();
            VO_TOP.bits = VO_TOP.Float() > b;
            break;
        }
        case VOP_CMPFLT_LE: {
            const float b = (--sp)->Float();
            VO_TOP.bits = VO_TOP.Float() <= b;
            break;
        }
        case VOP_CMPFLT_LT: {
            const float b = (--sp)->Float();
            VO_TOP.bits = VO_TOP.Float() < b;
            break;
        }
        case VOP_JT: {
            // The target is read before the test, so that ip has passed the operand when the jump
            // is not taken.
            const uint32_t target = *ip++;
            if (VO_POP())
                VO_JUMP(target);
            break;
        }
        case VOP_JNT: {
            const uint32_t target = *ip++;
            if (!VO_POP())
                VO_JUMP(target);
            break;
        }
        case VOP_JMP:
            // The operand need not be skipped, since the jump replaces ip; the loop length is
            // counted from the operand here.
            VO_JUMP(*ip);
            break;
        // Pushing, popping and storing cells leaves the reference counts alone, so code that
        // copies or overwrites a string handle has to keep them right with the lock and unlock
        // opcodes. This one uses up the handle on the stack; the local and main forms leave their
        // cell unchanged.
        case VOP_LOCK:
            strings.Retain(VO_POP());
            break;
        case VOP_UNLOCK:
            strings.Release(VO_POP());
            break;
        case VOP_LOCK_LOCAL:
            assert(int(*ip) < localCells);
            strings.Retain(locals[*ip++].bits);
            break;
        case VOP_UNLOCK_LOCAL:
            assert(int(*ip) < localCells);
            strings.Release(locals[*ip++].bits);
            break;
        case VOP_LOCK_MAIN:
            assert(int(*ip) < mainCells);
            strings.Retain(main[*ip++].bits);
            break;
        case VOP_UNLOCK_MAIN:
            assert(int(*ip) < mainCells);
            strings.Release(main[*ip++].bits);
            break;
        // The text lies in the code itself, behind its length in words. With 2 words it ends at
        // the first zero byte or after 8 bytes, so a text that fills its words needs no
        // terminator. The reference to the string belongs to the new stack cell.
        case VOP_PUSH_STRING: {
            const uint32_t words = *ip++;
            const char* text = reinterpret_cast<const char*>(ip);
            const size_t length = strnlen(text, size_t(words) * 4);
            VO_PUSH(database.m_strings.New(text, std::min(length, VoStringTable::kMaxLength)));
            ip += words;
            break;
        }
        case VOP_PUSH:
            VO_PUSH(*ip++);
            break;
        // Drops the cell only; a string reference in it has to be released by an unlock.
        case VOP_POP:
            --sp;
            break;
        case VOP_PUSH_LOCAL:
            assert(int(*ip) < localCells);
            VO_PUSH(locals[*ip++].bits);
            break;
        // Overwrites the cell without releasing what it held.
        case VOP_POP_LOCAL:
            assert(int(*ip) < localCells);
            locals[*ip++].bits = VO_POP();
            break;
        case VOP_PUSH_MAIN:
            assert(int(*ip) < mainCells);
            VO_PUSH(main[*ip++].bits);
            break;
        case VOP_POP_MAIN:
            assert(int(*ip) < mainCells);
            main[*ip++].bits = VO_POP();
            break;
        case VOP_PUSH_REMOTE: {
            // Never compiled; kept for completeness, and checked, since the
            // process can be any.
            const uint32_t cell = *ip++;
            const VoProcess* p = database.GetProcess(VO_POP());
            const bool inside = p && p->GetMain() && cell < uint32_t(p->GetObject()->GetCellCount());
            // A process that is gone, or a cell outside its layout, reads as 0.
            VO_PUSH(inside ? p->GetMain()[cell].bits : 0);
            break;
        }
        case VOP_POP_REMOTE: {
            const uint32_t cell = *ip++;
            const VoProcess* p = database.GetProcess(VO_POP());
            // The value lies under the process handle and is popped even when there is nowhere to
            // store it, so the stack stays balanced.
            const uint32_t value = VO_POP();
            if (p && p->GetMain() && cell < uint32_t(p->GetObject()->GetCellCount()))
                p->GetMain()[cell].bits = value;
            break;
        }
        case VOP_PUSH_PROCESS:
            VO_PUSH(process->GetHandle());
            break;
        case VOP_PUSH_THREAD:
            VO_PUSH(m_handle);
            break;
        // The stack holds the arguments and, on top of them, the handle of the target process.
        // With 2 argument cells and sp at 5, the handle is popped from 4 and sp ends at 2, the
        // first argument. Whatever happens next, the arguments are no longer this thread's: they
        // are passed on or released.
        case VOP_CALL_EVENT: {
            const VoEventType* declaration = database.GetDeclaration(*ip++);
            assert(declaration);
            // Without the declaration the number of cells to take off the stack is unknown, so the
            // run cannot go on.
            if (!declaration) {
                VO_SAVE();
                return Exit::Invalid;
            }
            VoProcess* target = database.GetProcess(VO_POP());
            sp -= declaration->GetArgumentCells();
            VO_SAVE();
            VoProcess::CallResult result = VoProcess::CallResult::Dropped;
            if (target)
                result = target->CallEvent(declaration, sp, this);
            else
                declaration->ReleaseArguments(sp, strings);
            // The called event drew on the same budget. If it ran out inside its own run, the call
            // still counts as started, but the negative rest stops this run at its next backward
            // jump.
            budget = database.m_budgetLeft;
            if (result == VoProcess::CallResult::OverBudget)
                return Exit::OverBudget;
            // The call may have destroyed this very process. The pin held by Run keeps its memory
            // until the run has returned, but no more of its code may run.
            if (process->IsDoomed())
                return Exit::Doomed;
            break;
        }
        case VOP_CALL_STATIC:
        case VOP_CALL_DYNAMIC: {
            // Taken before the operand is read, while ip[-1] is still the opcode.
            const bool dynamic = ip[-1] == VOP_CALL_DYNAMIC;
            const VoEventType* function = database.GetDeclaration(*ip++);
            assert(function);
            if (!function) {
                VO_SAVE();
                return Exit::Invalid;
            }
            // The extra cell is the calling thread, which lies after the arguments. With 3
            // argument cells sp goes down by 4, and the handler finds the first argument at sp.
            sp -= function->GetArgumentCells() + 1;
            // A static call prefers the handler of the function itself and falls back to the
            // thread's; a dynamic call goes to the thread's handler.
            VoFunctionCall* handler = !dynamic && function->GetHandler() ? function->GetHandler() : m_handler;
            const int expected = ResultCells(*function);
            VO_SAVE();
            if (handler) {
                const int cells = handler->Call(function->GetId(), sp);
                // The code that follows was compiled for the expected count, so that count moves
                // sp whatever the handler answered. If 3 cells are expected and 1 came, cells 1
                // and 2 are zeroed, so leftover arguments do not pass for results; a negative
                // count is taken as 0.
                if (cells != expected) {
                    ReportError(this, "%s gave %d result cells instead of %d", function->GetName(), cells, expected);
                    for (int i = std::max(cells, 0); i < expected; ++i)
                        sp[i].bits = 0;
                }
            } else {
                // Nobody to call: the arguments are dropped and the result
                // the code expects reads as zero (the null string).
                function->ReleaseArguments(sp, strings);
                for (int i = 0; i < expected; ++i)
                    sp[i].bits = 0;
            }
            sp += expected;
            budget = database.m_budgetLeft;
            if (process->IsDoomed()) {
                // The position saved before the call did not yet include the result cells.
                m_sp = sp;
                return Exit::Doomed;
            }
            break;
        }
        // Done on unsigned bits, so an overflow wraps instead of being undefined: 0x7FFFFFFF plus
        // 1 gives 0x80000000, the smallest integer.
        case VOP_IADD: {
            const uint32_t b = VO_POP();
            VO_TOP.bits += b;
            break;
        }
        case VOP_ISUB: {
            const uint32_t b = VO_POP();
            VO_TOP.bits -= b;
            break;
        }
        case VOP_IMUL: {
            const uint32_t b = VO_POP();
            VO_TOP.bits *= b;
            break;
        }
        case VOP_IDIV:
        case VOP_IMOD: {
            const bool divide = ip[-1] == VOP_IDIV;
            const int32_t b = AsInt(VO_POP());
            const int32_t a = VO_TOP.Int();
            // A zero divisor would fault the processor or be undefined, so the script gets a
            // report and a 0 and runs on.
            if (b == 0) {
                ReportError(this, divide ? "integer division by zero" : "integer remainder by zero");
                VO_TOP.SetInt(0);
            } else if (b == -1) {
                // Also the smallest integer, whose quotient does not fit.
                if (divide && a == INT32_MIN)
                    ReportError(this, "integer division overflows");
                // Unsigned negation wraps: 7 becomes -7, and the smallest integer stays as it is.
                // The remainder by -1 is 0 for every value.
                VO_TOP.bits = divide ? 0u - VO_TOP.bits : 0u;
            } else {
                // Rounds towards zero, and the remainder takes the sign of the left operand: -7
                // and 2 give -3 and -1.
                VO_TOP.SetInt(divide ? a / b : a % b);
            }
            break;
        }
        case VOP_INEG:
            VO_TOP.bits = 0u - VO_TOP.bits;
            break;
        case VOP_FADD: {
            const float b = (--sp)->Float();
            VO_TOP.SetFloat(VO_TOP.Float() + b);
            break;
        }
        case VOP_FSUB: {
            const float b = (--sp)->Float();
            VO_TOP.SetFloat(VO_TOP.Float() - b);
            break;
        }
        case VOP_FMUL: {
            const float b = (--sp)->Float();
            VO_TOP.SetFloat(VO_TOP.Float() * b);
            break;
        }
        // Not reported for a zero divisor, unlike the integer case: the result is then an infinity
        // or a NaN.
        case VOP_FDIV: {
            const float b = (--sp)->Float();
            VO_TOP.SetFloat(VO_TOP.Float() / b);
            break;
        }
        // Works on whole numbers: both sides go through VoFloatToInt first, and the result is
        // turned back into a float, so 7.0 and 4.0 give 3.0.
        case VOP_FMOD: {
            const int32_t b = VoFloatToInt((--sp)->Float());
            const int32_t a = VoFloatToInt(VO_TOP.Float());
            if (b == 0) {
                ReportError(this, "remainder by zero");
                VO_TOP.SetFloat(0.0f);
            } else {
                // A divisor of -1 is answered without dividing, since the smallest integer cannot
                // be divided by it.
                VO_TOP.SetFloat(static_cast<float>(b == -1 ? 0 : a % b));
            }
            break;
        }
        case VOP_FNEG:
            VO_TOP.SetFloat(-VO_TOP.Float());
            break;
        case VOP_C3DADD:
        case VOP_C3DSUB:
        case VOP_C3DMUL:
        case VOP_C3DDIV: {
            const uint32_t op = ip[-1];
            // Each coord3d takes three cells, the right one on top. Lowering sp drops it, yet its
            // cells stay readable until the next push. The result replaces the left one, component
            // by component: (1, 2, 3) times (4, 5, 6) gives (4, 10, 18).
            sp -= 3;
            VoCell* a = sp - 3;
            for (int i = 0; i < 3; ++i) {
                const float x = a[i].Float();
                const float y = sp[i].Float();
                a[i].SetFloat(op == VOP_C3DADD ? x + y : op == VOP_C3DSUB ? x - y : op == VOP_C3DMUL ? x * y : x / y);
            }
            break;
        }
        case VOP_C3DNEG:
            for (int i = 1; i <= 3; ++i)
                sp[-i].SetFloat(-sp[-i].Float());
            break;
        // Joins into a new string and gives up both operands. A missing string counts as empty.
        case VOP_SADD: {
            const uint32_t b = VO_POP();
            const uint32_t a = VO_TOP.bits;
            const VoSharedString* sa = strings.Get(a);
            const VoSharedString* sb = strings.Get(b);
            size_t la = sa ? sa->GetLength() : 0;
            size_t lb = sb ? sb->GetLength() : 0;
            if (la + lb > VoStringTable::kMaxLength) {
                ReportError(this, "joined string cut to %zu characters", VoStringTable::kMaxLength);
                // The left text keeps as much as fits and the right one gets the remaining room,
                // which is none if the left alone reaches the limit.
                la = std::min(la, VoStringTable::kMaxLength);
                lb = VoStringTable::kMaxLength - la;
            }
            uint32_t joined = 0;
            // Building the text may throw when memory runs out; caught here, it leaves the script
            // with the null string instead of unwinding through the loop with the thread still
            // marked as running.
            try {
                std::string text;
                text.reserve(la + lb);
                text.append(sa ? sa->GetText() : "", la);
                text.append(sb ? sb->GetText() : "", lb);
                joined = database.m_strings.New(text.data(), text.size());
            } catch (const std::bad_alloc&) {
                joined = 0;
            }
            strings.Release(a);
            strings.Release(b);
            VO_TOP.bits = joined;
            break;
        }
        case VOP_FTOI:
            VO_TOP.SetInt(VoFloatToInt(VO_TOP.Float()));
            break;
        case VOP_ITOF:
            VO_TOP.SetFloat(static_cast<float>(VO_TOP.Int()));
            break;
        case VOP_ATOI: {
            const uint32_t s = VO_TOP.bits;
            // Converted before the release, which may free the text. The handle is kept in s
            // because the result overwrites its cell.
            VO_TOP.SetInt(VoTextToInt(strings.GetText(s)));
            strings.Release(s);
            break;
        }
        case VOP_ATOF: {
            const uint32_t s = VO_TOP.bits;
            VO_TOP.SetFloat(VoTextToFloat(strings.GetText(s)));
            strings.Release(s);
            break;
        }
        case VOP_ITOA: {
            // A decimal int needs at most 11 characters and a terminator, as in -2147483648.
            char text[16];
            const size_t length = VoIntToText(VO_TOP.Int(), text);
            VO_TOP.bits = database.m_strings.New(text, length);
            break;
        }
        case VOP_FTOA: {
            char text[kFloatTextSize];
            const size_t length = VoFloatToText(VO_TOP.Float(), text);
            VO_TOP.bits = database.m_strings.New(text, length);
            break;
        }
        // One float becomes three equal components, so 2.5 gives (2.5, 2.5, 2.5); the first reuses
        // the cell of the value and the stack grows by two.
        case VOP_FTOC3D:
            sp[0].bits = sp[1].bits = sp[-1].bits;
            sp += 2;
            break;
        case VOP_ITOC3D:
            // Converted first, so that the copies carry float bits and not the integer's.
            sp[-1].SetFloat(static_cast<float>(sp[-1].Int()));
            sp[0].bits = sp[1].bits = sp[-1].bits;
            sp += 2;
            break;
        case VOP_UDTOI: {
            const int type = AsInt(*ip++);
            const uint32_t value = VO_TOP.bits;
            // Only triggers are looked up. A handle whose trigger is gone, another type or a
            // missing handler gives 0.
            void* object = type == VOTYPE_TRIGGER ? database.GetTrigger(value) : nullptr;
            int result = 0;
            if (object && m_handler) {
                VO_SAVE();
                result = m_handler->UserDefinedToInt(static_cast<eTypes>(type), object);
                if (process->IsDoomed())
                    return Exit::Doomed;
            }
            VO_TOP.SetInt(result);
            break;
        }
        case VOP_WAIT:
            // The saved position is already past this opcode, so once Run has counted the time
            // down, the code goes on behind the wait with its locals and stack intact.
            m_wait = (--sp)->Float();
            VO_SAVE();
            return Exit::Wait;
        // Nothing is released here: Run deletes the thread, and its destructor frees the locals.
        case VOP_RETURN:
        case VOP_END:
            VO_SAVE();
            return Exit::End;
        case VOP_KILL:
            VO_SAVE();
            // The handler hears of the end through built-in 1, with the process handle as the
            // argument, while the process is still marked alive. The cell is a separate one, so
            // the stack is not disturbed.
            if (m_handler) {
                VoCell cell;
                cell.SetHandle(process->GetHandle());
                m_handler->Call(1, &cell);
            }
            // Only clears the alive flag. This run goes on to its next wait or its end, unless the
            // process was doomed meanwhile; whoever started the run then destroys the process.
            process->Kill();
            budget = database.m_budgetLeft;
            if (process->IsDoomed())
                return Exit::Doomed;
            break;
        default:
            VO_SAVE();
            return Exit::Invalid;
        }
    }
#undef VO_SAVE
#undef VO_POP
#undef VO_PUSH
#undef VO_TOP
#undef VO_JUMP
}
