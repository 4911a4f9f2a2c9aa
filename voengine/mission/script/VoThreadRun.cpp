// The interpreter loop of the script machine. The compiler has sized every
// stack and laid out every cell, and code only ever comes from it in the
// same run, so the loop tests no types and no bounds (debug builds assert
// them). What it does guard: integer division faults, handles whose object
// went, handlers that answer with the wrong number of result cells, and
// runs that never wait.
//
// It dispatches on the event's prepared ops (VoMachineOp.h), one per code
// word, reading operands from the code: pc is a word index, so a fused
// sequence and the instructions inside it read the same words.
#include "voengine/mission/script/VoArithmeticOps.h"
#include "voengine/mission/script/VoCallOps.h"
#include "voengine/mission/script/VoCoordOps.h"
#include "voengine/mission/script/VoInPlaceChain.h"
#include "voengine/mission/script/VoJumpOps.h"
#include "voengine/mission/script/VoMachine.h"
#include "voengine/mission/script/VoMachineOp.h"
#include "voengine/mission/script/VoOpcode.h"
#include "voengine/mission/script/VoStringOps.h"

#include <cassert>
#include <cstring>
#include <functional>

namespace {

int32_t AsInt(uint32_t bits)
{
    int32_t value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// Where each op's code begins in the interpreter; ops without code of
// their own go where invalid words go.
struct DispatchTable {
    const void* targets[VMOP_COUNT];
};

struct Target {
    int op;
    const void* code;
};

DispatchTable MakeDispatchTable(const void* invalid, std::initializer_list<Target> targets)
{
    DispatchTable table;
    for (const void*& t : table.targets)
        t = invalid;
    for (const Target& t : targets)
        table.targets[t.op] = t.code;
    return table;
}

} // namespace

VoThread::Exit VoThread::Execute(VoDatabase& database)
{
    // The thread whose code runs: this one, or an event it called that runs
    // in place inside this loop (see VMOP_CALL_OWN) until it ends.
    VoThread* self = this;
    VoInPlaceChain chain;
    const VoStringTable& strings = database.m_strings;
    VoProcess* const process = m_process;
    const uint32_t* code;
    const uint8_t* ops;
    VoCell* locals;
    VoCell* main;
    size_t pc;
    VoCell* sp;
    int64_t budget = database.m_budgetLeft;
#ifndef NDEBUG
#define VO_LOCAL(n) (assert(int(n) < self->m_event->GetCellCount()), locals[n])
#define VO_MAIN(n) (assert(int(n) < self->m_event->GetObject()->GetCellCount()), main[n])
#else
#define VO_LOCAL(n) locals[n]
#define VO_MAIN(n) main[n]
#endif
#define VO_LOAD()                                                                                                    \
    do {                                                                                                             \
        code = self->m_event->GetCode();                                                                             \
        ops = self->m_event->GetOps();                                                                               \
        locals = self->m_locals;                                                                                     \
        main = self->m_main;                                                                                         \
        pc = static_cast<size_t>(self->m_ip - code);                                                                 \
        sp = self->m_sp;                                                                                             \
    } while (0)
    VO_LOAD();

    // Keeps the run's registers in the thread around anything that may run
    // other code (calls, handlers) and when the run ends.
#define VO_SAVE() (self->m_ip = code + pc, self->m_sp = sp, database.m_budgetLeft = budget)
#define VO_OPERAND(i) code[pc + (i)]
#define VO_POP() (--sp)->bits
#define VO_PUSH(value) ((sp++)->bits = (value))
    // A jump to word target from the instruction at pc (see VoJumpOps).
#define VO_JUMP(target)                                                                                              \
    do {                                                                                                             \
        const size_t to_ = (target);                                                                                 \
        if (__builtin_expect(VoJumpOps::Spends(pc, to_, budget), 0)) {                                               \
            pc = to_;                                                                                                \
            VO_SAVE();                                                                                               \
            if (!database.RenewBudget()) {                                                                           \
                if (self != this)                                                                                    \
                    goto l_callee_over_budget;                                                                       \
                return Exit::OverBudget;                                                                             \
            }                                                                                                        \
            budget = database.m_budgetLeft;                                                                          \
        }                                                                                                            \
        pc = to_;                                                                                                    \
    } while (0)
#define VO_NEXT()                                                                                                    \
    do {                                                                                                             \
        assert(sp >= self->m_stack && sp <= self->m_stackEnd);                                                       \
        op = ops[pc];                                                                                                \
        goto* kTargets.targets[op];                                                                                  \
    } while (0)
    // One step of a group (the Vo*Ops headers) that only moves the stack,
    // then on to the instruction words words on.
#define VO_STEP(words, call)                                                                                         \
    do {                                                                                                             \
        sp = call;                                                                                                   \
        pc += (words);                                                                                               \
        VO_NEXT();                                                                                                   \
    } while (0)
    // Instructions that let other code see the thread: a thread run in
    // place stops before them, to go on as a thread of its own.
#define VO_SHOWS_ITSELF()                                                                                            \
    if (self->m_inPlace) {                                                                                           \
        VO_SAVE();                                                                                                   \
        if (self != this)                                                                                            \
            goto l_callee_promote;                                                                                   \
        return Exit::Promote;                                                                                        \
    }

    // Threaded dispatch: every op ends by jumping straight to the next
    // op's code through this table, so each has its own, well predicted,
    // indirect jump.
    static const DispatchTable kTargets = MakeDispatchTable(&&l_invalid, {
        {VOP_AND, &&l_VOP_AND},
        {VOP_OR, &&l_VOP_OR},
        {VOP_XOR, &&l_VOP_XOR},
        {VOP_NOT, &&l_VOP_NOT},
        {VOP_CMPSTR_EQ, &&l_VOP_CMPSTR_EQ},
        {VOP_CMPSTR_NE, &&l_VOP_CMPSTR_NE},
        {VOP_CMP_EQ, &&l_VOP_CMP_EQ},
        {VOP_CMP_NE, &&l_VOP_CMP_NE},
        {VOP_CMP_GE, &&l_VOP_CMP_GE},
        {VOP_CMP_GT, &&l_VOP_CMP_GT},
        {VOP_CMP_LE, &&l_VOP_CMP_LE},
        {VOP_CMP_LT, &&l_VOP_CMP_LT},
        {VOP_CMPFLT_GE, &&l_VOP_CMPFLT_GE},
        {VOP_CMPFLT_GT, &&l_VOP_CMPFLT_GT},
        {VOP_CMPFLT_LE, &&l_VOP_CMPFLT_LE},
        {VOP_CMPFLT_LT, &&l_VOP_CMPFLT_LT},
        {VOP_JT, &&l_VOP_JT},
        {VOP_JNT, &&l_VOP_JNT},
        {VOP_JMP, &&l_VOP_JMP},
        {VOP_LOCK, &&l_VOP_LOCK},
        {VOP_UNLOCK, &&l_VOP_UNLOCK},
        {VOP_LOCK_LOCAL, &&l_VOP_LOCK_LOCAL},
        {VOP_UNLOCK_LOCAL, &&l_VOP_UNLOCK_LOCAL},
        {VOP_LOCK_MAIN, &&l_VOP_LOCK_MAIN},
        {VOP_UNLOCK_MAIN, &&l_VOP_UNLOCK_MAIN},
        {VOP_PUSH_STRING, &&l_VOP_PUSH_STRING},
        {VOP_PUSH, &&l_VOP_PUSH},
        {VOP_POP, &&l_VOP_POP},
        {VOP_PUSH_LOCAL, &&l_VOP_PUSH_LOCAL},
        {VOP_POP_LOCAL, &&l_VOP_POP_LOCAL},
        {VOP_PUSH_MAIN, &&l_VOP_PUSH_MAIN},
        {VOP_POP_MAIN, &&l_VOP_POP_MAIN},
        {VOP_PUSH_REMOTE, &&l_VOP_PUSH_REMOTE},
        {VOP_POP_REMOTE, &&l_VOP_POP_REMOTE},
        {VOP_PUSH_PROCESS, &&l_VOP_PUSH_PROCESS},
        {VOP_PUSH_THREAD, &&l_VOP_PUSH_THREAD},
        {VOP_CALL_EVENT, &&l_VOP_CALL_EVENT},
        {VMOP_CALL_OWN, &&l_VMOP_CALL_OWN},
        {VMOP_CALL_OWN_L, &&l_VMOP_CALL_OWN_L},
        {VOP_CALL_STATIC, &&l_VOP_CALL_STATIC},
        {VOP_CALL_DYNAMIC, &&l_VOP_CALL_DYNAMIC},
        {VOP_IADD, &&l_VOP_IADD},
        {VOP_ISUB, &&l_VOP_ISUB},
        {VOP_IMUL, &&l_VOP_IMUL},
        {VOP_IDIV, &&l_VOP_IDIV},
        {VOP_IMOD, &&l_VOP_IMOD},
        {VOP_INEG, &&l_VOP_INEG},
        {VOP_FADD, &&l_VOP_FADD},
        {VOP_FSUB, &&l_VOP_FSUB},
        {VOP_FMUL, &&l_VOP_FMUL},
        {VOP_FDIV, &&l_VOP_FDIV},
        {VOP_FMOD, &&l_VOP_FMOD},
        {VOP_FNEG, &&l_VOP_FNEG},
        {VOP_C3DADD, &&l_VOP_C3DADD},
        {VOP_C3DSUB, &&l_VOP_C3DSUB},
        {VOP_C3DMUL, &&l_VOP_C3DMUL},
        {VOP_C3DDIV, &&l_VOP_C3DDIV},
        {VOP_C3DNEG, &&l_VOP_C3DNEG},
        {VOP_SADD, &&l_VOP_SADD},
        {VOP_FTOI, &&l_VOP_FTOI},
        {VOP_ITOF, &&l_VOP_ITOF},
        {VOP_ATOI, &&l_VOP_ATOI},
        {VOP_ATOF, &&l_VOP_ATOF},
        {VOP_ITOA, &&l_VOP_ITOA},
        {VOP_FTOA, &&l_VOP_FTOA},
        {VOP_FTOC3D, &&l_VOP_FTOC3D},
        {VOP_ITOC3D, &&l_VOP_ITOC3D},
        {VOP_UDTOI, &&l_VOP_UDTOI},
        {VOP_WAIT, &&l_VOP_WAIT},
        {VOP_RETURN, &&l_VOP_RETURN},
        {VOP_END, &&l_VOP_END},
        {VOP_KILL, &&l_VOP_KILL},
        {VMOP_JNT_LL_EQ, &&l_VMOP_JNT_LL_EQ},
        {VMOP_JNT_LL_NE, &&l_VMOP_JNT_LL_NE},
        {VMOP_JNT_LL_GE, &&l_VMOP_JNT_LL_GE},
        {VMOP_JNT_LL_GT, &&l_VMOP_JNT_LL_GT},
        {VMOP_JNT_LL_LE, &&l_VMOP_JNT_LL_LE},
        {VMOP_JNT_LL_LT, &&l_VMOP_JNT_LL_LT},
        {VMOP_JNT_LI_EQ, &&l_VMOP_JNT_LI_EQ},
        {VMOP_JNT_LI_NE, &&l_VMOP_JNT_LI_NE},
        {VMOP_JNT_LI_GE, &&l_VMOP_JNT_LI_GE},
        {VMOP_JNT_LI_GT, &&l_VMOP_JNT_LI_GT},
        {VMOP_JNT_LI_LE, &&l_VMOP_JNT_LI_LE},
        {VMOP_JNT_LI_LT, &&l_VMOP_JNT_LI_LT},
        {VMOP_JNT_MI_EQ, &&l_VMOP_JNT_MI_EQ},
        {VMOP_JNT_MI_NE, &&l_VMOP_JNT_MI_NE},
        {VMOP_JNT_MI_GE, &&l_VMOP_JNT_MI_GE},
        {VMOP_JNT_MI_GT, &&l_VMOP_JNT_MI_GT},
        {VMOP_JNT_MI_LE, &&l_VMOP_JNT_MI_LE},
        {VMOP_JNT_MI_LT, &&l_VMOP_JNT_MI_LT},
        {VMOP_JNT_EQ, &&l_VMOP_JNT_EQ},
        {VMOP_JNT_NE, &&l_VMOP_JNT_NE},
        {VMOP_JNT_GE, &&l_VMOP_JNT_GE},
        {VMOP_JNT_GT, &&l_VMOP_JNT_GT},
        {VMOP_JNT_LE, &&l_VMOP_JNT_LE},
        {VMOP_JNT_LT, &&l_VMOP_JNT_LT},
        {VMOP_ADD_LIL, &&l_VMOP_ADD_LIL},
        {VMOP_ADD_LIL_JMP, &&l_VMOP_ADD_LIL_JMP},
        {VMOP_SUB_LIL, &&l_VMOP_SUB_LIL},
        {VMOP_ADD_LLL, &&l_VMOP_ADD_LLL},
        {VMOP_SUB_LLL, &&l_VMOP_SUB_LLL},
        {VMOP_ADD_MIM, &&l_VMOP_ADD_MIM},
        {VMOP_SUB_MIM, &&l_VMOP_SUB_MIM},
        {VMOP_SET_L, &&l_VMOP_SET_L},
        {VMOP_SET_M, &&l_VMOP_SET_M},
        {VMOP_MOVE_LL, &&l_VMOP_MOVE_LL},
        {VMOP_PUSH_LL, &&l_VMOP_PUSH_LL},
        {VMOP_PUSH_LI, &&l_VMOP_PUSH_LI},
    });
    uint8_t op;
    VO_NEXT();

    // Logic, integer and float arithmetic and comparisons.
    l_VOP_AND:
        VO_STEP(1, VoArithmeticOps::Bits<std::bit_and<uint32_t>>(sp));
    l_VOP_OR:
        VO_STEP(1, VoArithmeticOps::Bits<std::bit_or<uint32_t>>(sp));
    l_VOP_XOR:
        VO_STEP(1, VoArithmeticOps::Bits<std::bit_xor<uint32_t>>(sp));
    l_VOP_NOT:
        VO_STEP(1, VoArithmeticOps::Not(sp));
    l_VOP_IADD:
        VO_STEP(1, VoArithmeticOps::Bits<std::plus<uint32_t>>(sp));
    l_VOP_ISUB:
        VO_STEP(1, VoArithmeticOps::Bits<std::minus<uint32_t>>(sp));
    l_VOP_IMUL:
        VO_STEP(1, VoArithmeticOps::Bits<std::multiplies<uint32_t>>(sp));
    l_VOP_IDIV:
    l_VOP_IMOD:
        VO_STEP(1, VoArithmeticOps::DivideInts(sp, op == VOP_IDIV, self));
    l_VOP_INEG:
        VO_STEP(1, VoArithmeticOps::Negate(sp));
    l_VOP_FADD:
        VO_STEP(1, VoArithmeticOps::Floats<std::plus<float>>(sp));
    l_VOP_FSUB:
        VO_STEP(1, VoArithmeticOps::Floats<std::minus<float>>(sp));
    l_VOP_FMUL:
        VO_STEP(1, VoArithmeticOps::Floats<std::multiplies<float>>(sp));
    l_VOP_FDIV:
        VO_STEP(1, VoArithmeticOps::Floats<std::divides<float>>(sp));
    l_VOP_FMOD:
        VO_STEP(1, VoArithmeticOps::FloatRemainder(sp, self));
    l_VOP_FNEG:
        VO_STEP(1, VoArithmeticOps::NegateFloat(sp));
    l_VOP_FTOI:
        VO_STEP(1, VoArithmeticOps::FloatToInt(sp));
    l_VOP_ITOF:
        VO_STEP(1, VoArithmeticOps::IntToFloat(sp));
    l_VOP_CMP_EQ:
        VO_STEP(1, VoArithmeticOps::CompareInts<std::equal_to<int32_t>>(sp));
    l_VOP_CMP_NE:
        VO_STEP(1, VoArithmeticOps::CompareInts<std::not_equal_to<int32_t>>(sp));
    l_VOP_CMP_GE:
        VO_STEP(1, VoArithmeticOps::CompareInts<std::greater_equal<int32_t>>(sp));
    l_VOP_CMP_GT:
        VO_STEP(1, VoArithmeticOps::CompareInts<std::greater<int32_t>>(sp));
    l_VOP_CMP_LE:
        VO_STEP(1, VoArithmeticOps::CompareInts<std::less_equal<int32_t>>(sp));
    l_VOP_CMP_LT:
        VO_STEP(1, VoArithmeticOps::CompareInts<std::less<int32_t>>(sp));
    l_VOP_CMPFLT_GE:
        VO_STEP(1, VoArithmeticOps::CompareFloats<std::greater_equal<float>>(sp));
    l_VOP_CMPFLT_GT:
        VO_STEP(1, VoArithmeticOps::CompareFloats<std::greater<float>>(sp));
    l_VOP_CMPFLT_LE:
        VO_STEP(1, VoArithmeticOps::CompareFloats<std::less_equal<float>>(sp));
    l_VOP_CMPFLT_LT:
        VO_STEP(1, VoArithmeticOps::CompareFloats<std::less<float>>(sp));

    // Coordinates.
    l_VOP_C3DADD:
        VO_STEP(1, VoCoordOps::Combine<std::plus<float>>(sp));
    l_VOP_C3DSUB:
        VO_STEP(1, VoCoordOps::Combine<std::minus<float>>(sp));
    l_VOP_C3DMUL:
        VO_STEP(1, VoCoordOps::Combine<std::multiplies<float>>(sp));
    l_VOP_C3DDIV:
        VO_STEP(1, VoCoordOps::Combine<std::divides<float>>(sp));
    l_VOP_C3DNEG:
        VO_STEP(1, VoCoordOps::Negate(sp));
    l_VOP_FTOC3D:
        VO_STEP(1, VoCoordOps::FromFloat(sp));
    l_VOP_ITOC3D:
        VO_STEP(1, VoCoordOps::FromInt(sp));

    // Strings.
    l_VOP_CMPSTR_EQ:
    l_VOP_CMPSTR_NE:
        VO_STEP(1, VoStringOps::Compare(sp, strings, op == VOP_CMPSTR_EQ));
    l_VOP_SADD:
        VO_STEP(1, VoStringOps::Join(sp, database.m_strings, self));
    l_VOP_ATOI:
        VO_STEP(1, VoStringOps::ToInt(sp, strings));
    l_VOP_ATOF:
        VO_STEP(1, VoStringOps::ToFloat(sp, strings));
    l_VOP_ITOA:
        VO_STEP(1, VoStringOps::FromInt(sp, database.m_strings));
    l_VOP_FTOA:
        VO_STEP(1, VoStringOps::FromFloat(sp, database.m_strings));
    l_VOP_PUSH_STRING: {
        const uint32_t words = VO_OPERAND(1);
        VO_STEP(2 + words, VoStringOps::PushLiteral(sp, database.m_strings, code + pc + 2, words));
    }
    l_VOP_LOCK:
        strings.Retain(VO_POP());
        pc += 1;
        VO_NEXT();
    l_VOP_UNLOCK:
        strings.Release(VO_POP());
        pc += 1;
        VO_NEXT();
    l_VOP_LOCK_LOCAL:
        strings.Retain(VO_LOCAL(VO_OPERAND(1)).bits);
        pc += 2;
        VO_NEXT();
    l_VOP_UNLOCK_LOCAL:
        strings.Release(VO_LOCAL(VO_OPERAND(1)).bits);
        pc += 2;
        VO_NEXT();
    l_VOP_LOCK_MAIN:
        strings.Retain(VO_MAIN(VO_OPERAND(1)).bits);
        pc += 2;
        VO_NEXT();
    l_VOP_UNLOCK_MAIN:
        strings.Release(VO_MAIN(VO_OPERAND(1)).bits);
        pc += 2;
        VO_NEXT();

    // Moving cells between the stack, the thread's locals and the process's
    // main cells.
    l_VOP_PUSH:
        VO_PUSH(VO_OPERAND(1));
        pc += 2;
        VO_NEXT();
    l_VOP_POP:
        --sp;
        pc += 1;
        VO_NEXT();
    l_VOP_PUSH_LOCAL:
        VO_PUSH(VO_LOCAL(VO_OPERAND(1)).bits);
        pc += 2;
        VO_NEXT();
    l_VOP_POP_LOCAL:
        VO_LOCAL(VO_OPERAND(1)).bits = VO_POP();
        pc += 2;
        VO_NEXT();
    l_VOP_PUSH_MAIN:
        VO_PUSH(VO_MAIN(VO_OPERAND(1)).bits);
        pc += 2;
        VO_NEXT();
    l_VOP_POP_MAIN:
        VO_MAIN(VO_OPERAND(1)).bits = VO_POP();
        pc += 2;
        VO_NEXT();
    l_VOP_PUSH_REMOTE: {
        // Never compiled; kept for completeness, and checked, since the
        // process can be any.
        const uint32_t cell = VO_OPERAND(1);
        const VoProcess* p = database.GetProcess(VO_POP());
        const bool inside = p && p->GetMain() && cell < uint32_t(p->GetObject()->GetCellCount());
        VO_PUSH(inside ? p->GetMain()[cell].bits : 0);
        pc += 2;
        VO_NEXT();
    }
    l_VOP_POP_REMOTE: {
        const uint32_t cell = VO_OPERAND(1);
        const VoProcess* p = database.GetProcess(VO_POP());
        const uint32_t value = VO_POP();
        if (p && p->GetMain() && cell < uint32_t(p->GetObject()->GetCellCount()))
            p->GetMain()[cell].bits = value;
        pc += 2;
        VO_NEXT();
    }
    l_VOP_PUSH_PROCESS:
        VO_PUSH(process->m_handle);
        pc += 1;
        VO_NEXT();
    l_VOP_PUSH_THREAD:
        VO_SHOWS_ITSELF();
        VO_PUSH(self->m_handle);
        pc += 1;
        VO_NEXT();

    // Jumps.
    l_VOP_JT:
        if (VO_POP())
            VO_JUMP(VO_OPERAND(1));
        else
            pc += 2;
        VO_NEXT();
    l_VOP_JNT:
        if (!VO_POP())
            VO_JUMP(VO_OPERAND(1));
        else
            pc += 2;
        VO_NEXT();
    l_VOP_JMP:
        VO_JUMP(VO_OPERAND(1));
        VO_NEXT();

    // Calls.
    l_VMOP_CALL_OWN_L:
        // The argument first, then on as PUSH process; CALL event.
        VO_PUSH(VO_LOCAL(VO_OPERAND(1)).bits);
        pc += 2;
        op = VMOP_CALL_OWN;
        goto l_VMOP_CALL_OWN;
    l_VMOP_CALL_OWN: {
        // Most called events run to their end at once: run one in place
        // inside this loop, without a thread of its own. A thread run in
        // place here may do so again: nothing sees the chain until one of
        // them shows itself, and then all of it becomes threads
        // (l_callee_promote). The object remembers the event a call
        // reaches by the handle the code names, so a repeated call looks
        // nothing up.
        const uint32_t handle = VO_OPERAND(2);
        const auto* last = VoMachine::LastCallOf(process->m_object, handle, database.m_layoutGeneration);
        if (!last) {
            if (const VoEventType* declaration = database.GetDeclaration(handle))
                last = &VoMachine::Remember(process->m_object, declaration);
        }
        VoObjectEvent* const event = last ? last->inPlace : nullptr;
        if (event && !m_inPlace && chain.Fits(event, self) && database.m_runDepth < VoDatabase::kMaxRunDepth) {
            const int argumentCells = last->argumentCells;
            sp -= argumentCells;
            pc += 3;
            budget -= event->GetCodeSize() + 1;
            if (budget < 0) {
                VO_SAVE();
                if (!database.RenewBudget()) {
                    event->GetDeclaration()->ReleaseArguments(sp, strings);
                    if (self != this)
                        goto l_callee_over_budget;
                    return Exit::OverBudget;
                }
                budget = database.m_budgetLeft;
            }
            // The caller's registers stay in the chain, for its return and
            // for promotion (which puts them back in the thread); the budget
            // stays in its register, as no other code runs.
            VoCell* const calleeMain = process->m_main ? process->m_main + last->offset : nullptr;
            self = chain.Enter(VoInPlaceChain::Registers{code, ops, locals, main, pc, sp}, self, event, sp,
                               argumentCells, process, calleeMain);
            ++database.m_runDepth;
            assert(last->code == event->GetCode() && last->ops == event->GetOps());
            code = last->code;
            ops = last->ops;
            locals = self->m_locals;
            main = calleeMain;
            pc = 0;
            sp = self->m_sp;
            VO_NEXT();
        }
        goto l_call_event;
    }
    l_VOP_CALL_EVENT:
    l_call_event: {
        // The fused form calls on the thread's own process, whose handle
        // PUSH process would have pushed.
        const bool own = op == VMOP_CALL_OWN;
        const VoEventType* declaration = database.GetDeclaration(VO_OPERAND(own ? 2 : 1));
        assert(declaration);
        VO_SHOWS_ITSELF();
        if (!declaration) {
            VO_SAVE();
            return Exit::Invalid;
        }
        VoProcess* target = own ? process : database.m_processTable.Get(VO_POP());
        sp -= declaration->GetArgumentCells();
        pc += own ? 3 : 2;
        VO_SAVE();
        const VoMachine::CallResult result = VoMachine::CallEvent(target, declaration, sp, self);
        budget = database.m_budgetLeft;
        if (result == VoMachine::CallResult::OverBudget)
            return Exit::OverBudget;
        if (process->m_doomed)
            return Exit::Doomed;
        VO_NEXT();
    }
    l_VOP_CALL_STATIC:
    l_VOP_CALL_DYNAMIC: {
        VO_SHOWS_ITSELF();
        const VoEventType* function = database.GetDeclaration(VO_OPERAND(1));
        assert(function);
        if (!function) {
            VO_SAVE();
            return Exit::Invalid;
        }
        sp -= function->GetArgumentCells() + 1;
        pc += 2;
        VO_SAVE();
        sp = VoCallOps::CallBuiltIn(self, *function, op == VOP_CALL_STATIC, sp, strings);
        budget = database.m_budgetLeft;
        if (process->m_doomed) {
            self->m_sp = sp;
            return Exit::Doomed;
        }
        VO_NEXT();
    }
    l_VOP_UDTOI: {
        VO_SHOWS_ITSELF();
        const int type = AsInt(VO_OPERAND(1));
        const uint32_t value = sp[-1].bits;
        void* object = type == VOTYPE_TRIGGER ? database.GetTrigger(value) : nullptr;
        int result = 0;
        pc += 2;
        if (object && self->m_handler) {
            VO_SAVE();
            result = self->m_handler->UserDefinedToInt(static_cast<eTypes>(type), object);
            if (process->m_doomed)
                return Exit::Doomed;
        }
        sp[-1].SetInt(result);
        VO_NEXT();
    }

    // Ends of the run.
    l_VOP_WAIT:
        VO_SHOWS_ITSELF();
        self->m_wait = (--sp)->Float();
        pc += 1;
        VO_SAVE();
        return Exit::Wait;
    l_VOP_RETURN:
    l_VOP_END:
        if (chain.Depth() > 0)
            goto l_callee_return;
        pc += 1;
        VO_SAVE();
        return Exit::End;
    l_VOP_KILL:
        VO_SHOWS_ITSELF();
        pc += 1;
        VO_SAVE();
        if (self->m_handler) {
            VoCell cell;
            cell.SetHandle(process->m_handle);
            self->m_handler->Call(1, &cell);
        }
        process->m_alive = false;
        budget = database.m_budgetLeft;
        if (process->m_doomed)
            return Exit::Doomed;
        VO_NEXT();

    // Fused sequences (VoCodePrepare). Word offsets: PUSH x at 0, the
    // second push at 2, the operator at 4, POP or JNT at 5 (its operand at
    // 6). Compare and jump unless it holds: a and b read by the variant,
    // the fall-through next words on, the target in word at.
#define VO_JNT_FUSED(NAME, COMPARE, A, B, NEXT, AT, POPS)                                                            \
    l_##NAME : {                                                                                                     \
        const bool holds_ = VoJumpOps::Holds<COMPARE<int32_t>>(A, B);                                                \
        sp -= POPS;                                                                                                  \
        if (holds_)                                                                                                  \
            pc += NEXT;                                                                                              \
        else                                                                                                         \
            VO_JUMP(VO_OPERAND(AT));                                                                                 \
        VO_NEXT();                                                                                                   \
    }
#define VO_JNT_ALL(PREFIX, A, B, NEXT, AT, POPS)                                                                     \
    VO_JNT_FUSED(PREFIX##EQ, std::equal_to, A, B, NEXT, AT, POPS)                                                   \
    VO_JNT_FUSED(PREFIX##NE, std::not_equal_to, A, B, NEXT, AT, POPS)                                               \
    VO_JNT_FUSED(PREFIX##GE, std::greater_equal, A, B, NEXT, AT, POPS)                                              \
    VO_JNT_FUSED(PREFIX##GT, std::greater, A, B, NEXT, AT, POPS)                                                    \
    VO_JNT_FUSED(PREFIX##LE, std::less_equal, A, B, NEXT, AT, POPS)                                                 \
    VO_JNT_FUSED(PREFIX##LT, std::less, A, B, NEXT, AT, POPS)
    VO_JNT_ALL(VMOP_JNT_LL_, VO_LOCAL(VO_OPERAND(1)).Int(), VO_LOCAL(VO_OPERAND(3)).Int(), 7, 6, 0)
    VO_JNT_ALL(VMOP_JNT_LI_, VO_LOCAL(VO_OPERAND(1)).Int(), AsInt(VO_OPERAND(3)), 7, 6, 0)
    VO_JNT_ALL(VMOP_JNT_MI_, VO_MAIN(VO_OPERAND(1)).Int(), AsInt(VO_OPERAND(3)), 7, 6, 0)
    VO_JNT_ALL(VMOP_JNT_, sp[-2].Int(), sp[-1].Int(), 3, 2, 2)
#undef VO_JNT_ALL
#undef VO_JNT_FUSED
    l_VMOP_ADD_LIL_JMP:
        // The jump is charged from its own word, as when unfused.
        VO_LOCAL(VO_OPERAND(6)).bits = VO_LOCAL(VO_OPERAND(1)).bits + VO_OPERAND(3);
        pc += 7;
        VO_JUMP(VO_OPERAND(1));
        VO_NEXT();
    l_VMOP_ADD_LIL:
        VO_LOCAL(VO_OPERAND(6)).bits = VO_LOCAL(VO_OPERAND(1)).bits + VO_OPERAND(3);
        pc += 7;
        VO_NEXT();
    l_VMOP_SUB_LIL:
        VO_LOCAL(VO_OPERAND(6)).bits = VO_LOCAL(VO_OPERAND(1)).bits - VO_OPERAND(3);
        pc += 7;
        VO_NEXT();
    l_VMOP_ADD_LLL:
        VO_LOCAL(VO_OPERAND(6)).bits = VO_LOCAL(VO_OPERAND(1)).bits + VO_LOCAL(VO_OPERAND(3)).bits;
        pc += 7;
        VO_NEXT();
    l_VMOP_SUB_LLL:
        VO_LOCAL(VO_OPERAND(6)).bits = VO_LOCAL(VO_OPERAND(1)).bits - VO_LOCAL(VO_OPERAND(3)).bits;
        pc += 7;
        VO_NEXT();
    l_VMOP_ADD_MIM:
        VO_MAIN(VO_OPERAND(6)).bits = VO_MAIN(VO_OPERAND(1)).bits + VO_OPERAND(3);
        pc += 7;
        VO_NEXT();
    l_VMOP_SUB_MIM:
        VO_MAIN(VO_OPERAND(6)).bits = VO_MAIN(VO_OPERAND(1)).bits - VO_OPERAND(3);
        pc += 7;
        VO_NEXT();
    l_VMOP_SET_L:
        VO_LOCAL(VO_OPERAND(3)).bits = VO_OPERAND(1);
        pc += 4;
        VO_NEXT();
    l_VMOP_SET_M:
        VO_MAIN(VO_OPERAND(3)).bits = VO_OPERAND(1);
        pc += 4;
        VO_NEXT();
    l_VMOP_MOVE_LL:
        VO_LOCAL(VO_OPERAND(3)).bits = VO_LOCAL(VO_OPERAND(1)).bits;
        pc += 4;
        VO_NEXT();
    l_VMOP_PUSH_LL:
        sp[0].bits = VO_LOCAL(VO_OPERAND(1)).bits;
        sp[1].bits = VO_LOCAL(VO_OPERAND(3)).bits;
        sp += 2;
        pc += 4;
        VO_NEXT();
    l_VMOP_PUSH_LI:
        sp[0].bits = VO_LOCAL(VO_OPERAND(1)).bits;
        sp[1].bits = VO_OPERAND(3);
        sp += 2;
        pc += 4;
        VO_NEXT();
    l_invalid:
        // A word that is no opcode: the run ends, and the next one goes
        // on after it.
        VO_SHOWS_ITSELF();
        pc += 1;
        VO_SAVE();
        return Exit::Invalid;

    // Ends of an event run in place inside this loop: back to the thread
    // that called it, which goes on after its call.
l_callee_promote : {
    // A thread of the chain run in place has to be seen: the whole chain
    // becomes threads of their own, appended outermost first as its calls
    // would have appended them, and they run on innermost first, as its
    // returns would have gone.
    VoThread* owns[VoInPlaceChain::kNest];
    const int depth = chain.Depth();
    for (int at = 0; at < depth; ++at)
        chain.SaveCaller(at, at > 0 ? chain.Callee(at - 1) : this);
    for (int at = 0; at < depth; ++at) {
        owns[at] = VoMachine::Promote(chain.Callee(at));
        chain.Callee(at)->m_locals = nullptr; // moved to its own, with their references
    }
    for (int at = depth - 1; at >= 0; --at) {
        VoThread* const own = owns[at];
        if (own && !process->m_doomed) {
            own->m_running = true;
            const Exit exit = own->Execute(database);
            own->m_running = false;
            if (exit == Exit::OverBudget)
                VoMachine::ReportOverBudget(own, database);
            if (exit == Exit::End || exit == Exit::OverBudget)
                VoMachine::FreeThread(own);
        }
        --database.m_runDepth;
        if (!process->m_alive)
            process->Destroy();
    }
    chain.Clear();
    self = this;
    VO_LOAD();
    budget = database.m_budgetLeft;
    if (process->m_doomed)
        return Exit::Doomed;
    VO_NEXT();
}
l_callee_return: {
    // An event run in place ends: the caller's registers come back as its
    // call left them, and the budget stays in its register.
    VoCallOps::ReleaseInPlace(*self->m_event, locals, strings);
    --database.m_runDepth;
    const VoInPlaceChain::Registers& back = chain.Leave();
    self = chain.Innermost(this);
    code = back.code;
    ops = back.ops;
    locals = back.locals;
    main = back.main;
    pc = back.pc;
    sp = back.sp;
    if (process->m_alive && !process->m_doomed)
        VO_NEXT();
    VO_SAVE();
    goto l_callee_check;
}
l_callee_over_budget:
    VoMachine::ReportOverBudget(self, database);
    VoCallOps::ReleaseInPlace(*self->m_event, self->m_locals, strings);
    --database.m_runDepth;
    {
        const VoInPlaceChain::Registers& back = chain.Leave();
        self = chain.Innermost(this);
        code = back.code;
        ops = back.ops;
        locals = back.locals;
        main = back.main;
        pc = back.pc;
        sp = back.sp;
        self->m_ip = code + pc;
        self->m_sp = sp;
    }
    budget = database.m_budgetLeft;
l_callee_check:
    // As after any event run at once: a process it killed goes (once
    // nothing runs in it any more).
    if (!process->m_alive)
        process->Destroy();
    if (process->m_doomed) {
        // The callers still in place end with it.
        while (chain.Depth() > 0) {
            VoCallOps::ReleaseInPlace(*self->m_event, self->m_locals, strings);
            --database.m_runDepth;
            chain.Leave();
            self = chain.Innermost(this);
        }
        return Exit::Doomed;
    }
    VO_NEXT();

#undef VO_LOCAL
#undef VO_MAIN
#undef VO_SAVE
#undef VO_OPERAND
#undef VO_POP
#undef VO_PUSH
#undef VO_JUMP
#undef VO_STEP
#undef VO_SHOWS_ITSELF
#undef VO_NEXT
#undef VO_LOAD
}
