// Code generation of expressions. Each expression leaves one value on the
// thread's stack and one entry (its type and cells) on the type stack.
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoOpcode.h"
#include "voengine/mission/script/VocCompiler.h"
#include "voengine/mission/script/VocToken.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

// Turns expression trees into stack bytecode in m_code, while m_typeStack mirrors at compile time
// what the thread's stack will hold. This method is the entry for operands: it generates a node,
// demands exactly one new type entry, and returns false once an error stands. Chains of binary
// operators are unrolled by GenerateOperators, with BeginOperator emitting the left side and
// EndOperator the conversion and the operation. Emitted pops and pushes must be matched by PopType
// and PushType, since FinishEvent takes the event's stack size from the type stack's maximum and
// refuses an event that leaves it unbalanced.
bool VocCompiler::Expression(const ParseNode* node)
{
    if (!node)
        return UnknownSymbol(node);
    const int before = m_typeStack.GetCount();
    Generate(node);
    if (IsError())
        return false;
    // Anything but one value here means a tree of a shape the grammar does
    // not make.
    if (m_typeStack.GetCount() != before + 1)
        return UnknownSymbol(node);
    return true;
}

// Casts the value on top and swaps its type entry. The entry is popped and pushed again, not
// overwritten, because types differ in cells: a coord3d takes three, a float one. On failure the
// entry stays as it was.
bool VocCompiler::ConvertTop(eTypes to, int line)
{
    const eTypes from = TopType();
    if (!Cast(from, to, line))
        return false;
    if (from != to) {
        PopType();
        PushType(to);
    }
    return true;
}

// An operator whose left operand is on the stack and whose right operand
// is still to come.
struct VocCompiler::PendingOperator {
    const ParseNode* node = nullptr;
    // The left operand's type, which the right one is converted to.
    eTypes type = VOTYPE_INTEGER;
    // Type stack entries once the right operand is there.
    int count = 0;
    // Logical operators: the jump taken when the left operand decides.
    size_t decided = 0;
};

// Follows right operands in a loop instead of recursing, so a long chain costs heap and not native
// stack. For a - (b - c), the loop emits a and b, Expression emits c, and the unwinding emits the
// inner subtraction and then the outer one.
void VocCompiler::GenerateOperators(const ParseNode* node)
{
    std::vector<PendingOperator> pending;
    const ParseNode* operand = node;
    for (;;) {
        PendingOperator op;
        op.node = operand;
        if (!BeginOperator(&op))
            return;
        pending.push_back(op);
        operand = operand->GetChild(1);
        // A missing right operand also ends the loop; Expression below then reports it.
        if (!operand || !operand->GetToken() || !VocIsBinaryOperator(operand->GetCode()) || operand->GetChildCount() != 2)
            break;
    }
    if (!Expression(operand))
        return;
    // Innermost first, as each result is the right operand of the operator before it. For a - (b -
    // c) on an empty stack the recorded counts are 2 and 3: three entries before the inner
    // subtraction, two after it.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        // Anything but one value for the right operand means a tree of a
        // shape the grammar does not make.
        if (m_typeStack.GetCount() != it->count) {
            UnknownSymbol(it->node);
            return;
        }
        if (!EndOperator(*it))
            return;
    }
}

// Emits the left operand and settles the operator's type from it alone, so 2.5 + 1 adds as floats
// while 1 + 2.5 asks for its right operand as an integer. Comparisons keep the left type
// unchanged.
bool VocCompiler::BeginOperator(PendingOperator* op)
{
    const ParseNode* node = op->node;
    if (!Expression(node->GetChild(0)))
        return false;
    switch (node->GetCode()) {
    case VOC_OR:
    case VOC_AND:
        // Short-circuit: the right operand runs only when the left one does
        // not decide.
        if (!ConvertTop(VOTYPE_INTEGER, node->GetLine()))
            return false;
        // The jump consumes the tested value, hence the PopType. The right operand then takes the
        // left one's place, so count is one above the level before the whole expression, not two.
        // The target is filled in by EndOperator.
        op->decided = EmitJump(node->GetCode() == VOC_AND ? VOP_JNT : VOP_JT);
        PopType();
        op->count = m_typeStack.GetCount() + 1;
        return true;
    case VOC_APPEND:
        if (!ConvertTop(VOTYPE_STRING, node->GetLine()))
            return false;
        break;
    case VOC_ADD:
    case VOC_SUB:
    case VOC_MUL:
    case VOC_DIV:
        // Arithmetic has no string form, so a string on the left is parsed to a float: "3" + 4
        // becomes ATOF, the 4 converted to float, then FADD.
        if (TopType() == VOTYPE_STRING) {
            Emit(VOP_ATOF);
            PopType();
            PushType(VOTYPE_FLOAT);
        }
        break;
    default:
        break;
    }
    op->type = TopType();
    op->count = m_typeStack.GetCount() + 1;
    return true;
}

// Runs with the right operand on top of the stack, converts it and replaces both operands by one
// result, in code and on the type stack alike.
bool VocCompiler::EndOperator(const PendingOperator& op)
{
    const int code = op.node->GetCode();
    // The right child exists here, since Expression has already succeeded on it.
    const int rightLine = op.node->GetChild(1)->GetLine();
    switch (code) {
    case VOC_OR:
    case VOC_AND: {
        const bool isAnd = code == VOC_AND;
        if (!ConvertTop(VOTYPE_INTEGER, rightLine))
            return false;
        // Both jumps lead to the same constant. For "and": left, JNT F, right, JNT F, PUSH 1, JMP
        // end, F: PUSH 0, end. So 5 and 3 gives 1, and a left 0 goes straight to F. For "or" the
        // tests are JT and the constants swap.
        const size_t second = EmitJump(isAnd ? VOP_JNT : VOP_JT);
        PopType();
        Emit(VOP_PUSH, isAnd ? 1 : 0);
        const size_t end = EmitJump(VOP_JMP);
        Patch(op.decided);
        Patch(second);
        Emit(VOP_PUSH, isAnd ? 0 : 1);
        Patch(end);
        // Two PUSH words were emitted but only one of them runs, so the type stack gains a single
        // entry.
        PushType(VOTYPE_INTEGER);
        return true;
    }
    case VOC_APPEND:
        if (!ConvertTop(VOTYPE_STRING, rightLine))
            return false;
        Emit(VOP_SADD);
        PopType();
        PopType();
        PushType(VOTYPE_STRING);
        return true;
    case VOC_ADD:
    case VOC_SUB:
    case VOC_MUL:
    case VOC_DIV:
        if (!ConvertTop(op.type, rightLine))
            return false;
        EmitArithmetic(code, op.type);
        PopType();
        PopType();
        PushType(op.type);
        return true;
    default:
        // The result is an integer whatever was compared, so the two operand entries are replaced
        // by an integer and not by op.type.
        if (!ConvertTop(op.type, rightLine) || !EmitComparison(code, op.type, op.node->GetLine()))
            return false;
        PopType();
        PopType();
        PushType(VOTYPE_INTEGER);
        return true;
    }
}

// The three tables share one column order: add, subtract, multiply, divide. A code other than the
// first three selects division, and a type other than float or coord3d selects the integer row.
void VocCompiler::EmitArithmetic(int code, eTypes type)
{
    const int index = code == VOC_ADD ? 0 : code == VOC_SUB ? 1 : code == VOC_MUL ? 2 : 3;
    static const uint32_t kFloat[] = {VOP_FADD, VOP_FSUB, VOP_FMUL, VOP_FDIV};
    static const uint32_t kCoord[] = {VOP_C3DADD, VOP_C3DSUB, VOP_C3DMUL, VOP_C3DDIV};
    static const uint32_t kInteger[] = {VOP_IADD, VOP_ISUB, VOP_IMUL, VOP_IDIV};
    Emit(type == VOTYPE_FLOAT ? kFloat[index] : type == VOTYPE_COORD3D ? kCoord[index] : kInteger[index]);
}

// Emits the opcode for a comparison of two values of the same type, or reports an error and
// returns false. Integers and floats share the equality opcodes; only the ordering ones have float
// variants. The type stack is left to EndOperator.
bool VocCompiler::EmitComparison(int code, eTypes type, int line)
{
    uint32_t op = 0;
    if (type == VOTYPE_INTEGER || type == VOTYPE_FLOAT) {
        const bool fl = type == VOTYPE_FLOAT;
        switch (code) {
        case VOC_EQ:
            op = VOP_CMP_EQ;
            break;
        case VOC_NE:
            op = VOP_CMP_NE;
            break;
        case VOC_LE:
            op = fl ? VOP_CMPFLT_LE : VOP_CMP_LE;
            break;
        case VOC_GE:
            op = fl ? VOP_CMPFLT_GE : VOP_CMP_GE;
            break;
        case VOC_GT:
            op = fl ? VOP_CMPFLT_GT : VOP_CMP_GT;
            break;
        // A code not listed above is taken as less-than.
        default:
            op = fl ? VOP_CMPFLT_LT : VOP_CMP_LT;
            break;
        }
    } else if (type == VOTYPE_STRING) {
        if (code != VOC_EQ && code != VOC_NE)
            return Failed("%s(%d) : Error: This compare operator can't be used with strings.\n", GetSourceName(),
                          line);
        op = code == VOC_EQ ? VOP_CMPSTR_EQ : VOP_CMPSTR_NE;
    } else {
        return Failed("%s(%d) : Error: Illegal compare operation.\n", GetSourceName(), line);
    }
    Emit(op);
    return true;
}

// The operand is made an integer first, and NOT replaces it in place, so the type stack is already
// right afterwards.
void VocCompiler::GenerateNot(const ParseNode* node)
{
    if (!Expression(node->GetChild(0)) || !ConvertTop(VOTYPE_INTEGER, node->GetLine()))
        return;
    Emit(VOP_NOT);
}

// The negation opcodes keep the operand's type and size, so no type entry changes. A string is
// refused here, not parsed to a float as it is on the left of arithmetic.
void VocCompiler::GenerateNegate(const ParseNode* node)
{
    const ParseNode* operand = node->GetChild(0);
    if (!Expression(operand))
        return;
    switch (TopType()) {
    case VOTYPE_INTEGER:
        Emit(VOP_INEG);
        break;
    case VOTYPE_FLOAT:
        Emit(VOP_FNEG);
        break;
    case VOTYPE_COORD3D:
        Emit(VOP_C3DNEG);
        break;
    default:
        Failed("%s(%d) Error: Neg operator only valid for coord3d, integer and float.\n", GetSourceName(),
               operand->GetLine());
        break;
    }
}

namespace {
// Decimal digits read into 32 bits, wrapping: "2147483648" is the bits of
// the smallest integer, so that its negation reads as that integer.
uint32_t ReadInteger(const char* text)
{
    // Unsigned, so that overflow wraps by definition: "4294967297" ends as 1. Reading stops at the
    // first character that is not a digit, and empty text gives 0.
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10u + static_cast<uint32_t>(*text - '0');
    return value;
}

// Digits, a point and digits, rounded once to single precision, whatever
// the C library's locale.
float ReadFloat(const char* text)
{
    float value = 0.0f;
    const auto result = std::from_chars(text, text + strlen(text), value, std::chars_format::fixed);
    // from_chars reports too large and too small alike and leaves value untouched. Text that
    // starts with 0 and has a point counts as too small and becomes 0; other text becomes
    // HUGE_VALF.
    if (result.ec == std::errc::result_out_of_range)
        value = strchr(text, '.') && text[0] == '0' ? 0.0f : HUGE_VALF;
    return value;
}
} // namespace

// A missing leaf or text reads as "", which gives 0, 0.0 or an empty string. A node code without a
// case pushes nothing, and Expression then reports it because the count has not grown.
void VocCompiler::GenerateLiteral(const ParseNode* node)
{
    const ParseNode* leaf = node->GetChild(0);
    const char* text = leaf && leaf->GetText() ? leaf->GetText() : "";
    switch (node->GetCode()) {
    case VOC_INTEGER:
        Emit(VOP_PUSH, ReadInteger(text));
        PushType(VOTYPE_INTEGER);
        break;
    case VOC_FLOAT:
        EmitPushFloat(ReadFloat(text));
        PushType(VOTYPE_FLOAT);
        break;
    case VOC_STRING: {
        // The text, its NUL and zero bytes up to the next whole word.
        const size_t length = strlen(text);
        // Rounds up with the NUL included: "abc" needs 7 / 4 = 1 word, "abcd" needs 8 / 4 = 2, and
        // an empty string still takes 1. The count goes out as the operand, so that a reader such
        // as DumpCode can step over the text.
        const size_t words = (length + 1 + 3) / 4;
        Emit(VOP_PUSH_STRING, static_cast<uint32_t>(words));
        const size_t at = m_code.size();
        // The zero fill supplies the NUL and the padding, so only the characters are copied. The
        // position is kept as an index because the resize may move the buffer.
        m_code.resize(at + words, 0);
        memcpy(&m_code[at], text, length);
        PushType(VOTYPE_STRING);
        break;
    }
    case VOC_NULL:
        // A null is typed as a string with the value 0, and no inline text follows.
        Emit(VOP_PUSH, 0);
        PushType(VOTYPE_STRING);
        break;
    case VOC_TRUE:
    case VOC_FALSE:
        Emit(VOP_PUSH, node->GetCode() == VOC_TRUE ? 1 : 0);
        PushType(VOTYPE_INTEGER);
        break;
    }
}

void VocCompiler::GenerateCoord(const ParseNode* node)
{
    for (int i = 0; i < 3; ++i) {
        const ParseNode* part = node->GetChild(i);
        if (!Expression(part) || !ConvertTop(VOTYPE_FLOAT, part->GetLine()))
            return;
    }
    // The three floats already lie on the stack as a coord3d does, so no code is needed; only
    // their three type entries are folded into one.
    PopType();
    PopType();
    PopType();
    PushType(VOTYPE_COORD3D);
}

// Searches the event's cells first and the object's after, so an event's argument or variable
// hides an object variable of the same name. A miss returns found as false and cell as -1.
VocCompiler::Target VocCompiler::Lookup(const char* name) const
{
    if (m_event) {
        const int cell = m_event->GetCellIndex(name);
        if (cell >= 0) {
            eTypes type = VOTYPE_NONE;
            const VoEventType* declaration = m_event->GetDeclaration();
            // Arguments have cells in the event, but their types are kept in its declaration,
            // which is asked before the event's own variables.
            if (declaration && declaration->GetArgumentTypeByName(name) != VOTYPE_NONE)
                type = declaration->GetArgumentTypeByName(name);
            else if (const VoVariable* v = m_event->FindVariable(name))
                type = v->type;
            return Target{true, true, cell, type};
        }
    }
    if (m_object) {
        const int cell = m_object->GetVariableIndex(name);
        if (cell >= 0) {
            const VoVariable* v = m_object->FindVariable(name);
            return Target{true, false, cell, v ? v->type : VOTYPE_NONE};
        }
    }
    return Target{false, false, -1, VOTYPE_NONE};
}

// Pushes a variable's value, or one part of a coord3d. With a coord3d at cell 4, the bare name
// pushes cells 4, 5 and 6 as one coord3d entry, and its member z pushes cell 6 as a float.
void VocCompiler::GenerateVariable(const ParseNode* node)
{
    const ParseNode* nameNode = node->GetChild(0);
    const char* name = nameNode && nameNode->GetText() ? nameNode->GetText() : "";
    const int line = nameNode ? nameNode->GetLine() : node->GetLine();
    const ParseNode* memberNode = node->GetChild(1);
    const char* member = memberNode ? memberNode->GetText() : nullptr;

    const Target target = Lookup(name);
    if (!target.found) {
        Failed("%s(%d) : Error: %s is not declared.\n", GetSourceName(), line, name);
        return;
    }
    const uint32_t lockOp = target.local ? VOP_LOCK_LOCAL : VOP_LOCK_MAIN;
    const uint32_t pushOp = target.local ? VOP_PUSH_LOCAL : VOP_PUSH_MAIN;
    const uint32_t cell = static_cast<uint32_t>(target.cell);
    if (target.type == VOTYPE_COORD3D) {
        if (!member) {
            Emit(pushOp, cell);
            Emit(pushOp, cell + 1);
            Emit(pushOp, cell + 2);
            PushType(VOTYPE_COORD3D);
            return;
        }
        // An unknown part gives -1 and falls through to the member error below, which also catches
        // a member asked of a type that has none.
        const int part = !strcmp(member, "x") ? 0 : !strcmp(member, "y") ? 1 : !strcmp(member, "z") ? 2 : -1;
        if (part >= 0) {
            Emit(pushOp, cell + static_cast<uint32_t>(part));
            PushType(VOTYPE_FLOAT);
            return;
        }
    }
    if (member) {
        Failed("%s(%d) : Error: %s is not a member of %s.\n", GetSourceName(), line, member, name);
        return;
    }
    // Strings are counted by lock and unlock, so the cell's string is locked before its value is
    // put on the stack; values of other types need no such step.
    if (target.type == VOTYPE_STRING)
        Emit(lockOp, cell);
    Emit(pushOp, cell);
    PushType(target.type);
}

// With statement set, the result is dropped and the stack ends as it began; otherwise one result
// entry stays for Expression to count.
void VocCompiler::GenerateCall(const ParseNode* node, bool statement)
{
    const ParseNode* nameNode = node->GetChild(0);
    if (!nameNode || !nameNode->GetText()) {
        Failed("%s(%d) : Error: Noname function call ?!\n", GetSourceName(), node->GetLine());
        return;
    }
    const char* name = nameNode->GetText();
    const int line = nameNode->GetLine();

    const VoEventType* declaration = m_database->GetFunctionTypeByName(name);
    const bool builtin = declaration != nullptr;
    // A database function comes first, so an object's event of the same name is not reached by a
    // call. Which lookup succeeded also selects the call opcode further down.
    if (!declaration && m_object) {
        int offset = 0;
        if (const VoObjectEvent* event = m_object->FindEvent(name, &offset))
            declaration = event->GetDeclaration();
    }
    if (!declaration) {
        Failed("%s(%d) : Error: Function %s is not declared.\n", GetSourceName(), line, name);
        return;
    }
    // Child 0 is the name, the rest are the arguments.
    const int arguments = node->GetChildCount() - 1;
    if (arguments != declaration->GetArgumentCount()) {
        Failed("%s(%d) : Error: Too %s arguments for the %s function call.\n", GetSourceName(), line,
               arguments < declaration->GetArgumentCount() ? "few" : "many", name);
        return;
    }
    // Arguments go on from left to right, each converted to its declared type before the next is
    // generated, so the last one lies nearest the top.
    for (int i = 0; i < arguments; ++i) {
        const ParseNode* argument = node->GetChild(i + 1);
        if (!Expression(argument) || !ConvertTop(declaration->GetArgumentType(i), argument->GetLine()))
            return;
    }
    // The process or thread pushed before the call is one more cell.
    m_typeStack.Push(VOTYPE_INTEGER, 1);
    // Pushed and popped at once, just to raise the maximum that becomes the event's stack size. A
    // call with two integer arguments as its first code thus counts three cells.
    m_typeStack.Pop();
    // The call consumes its arguments, so their entries go before any result is pushed.
    for (int i = 0; i < arguments; ++i)
        PopType();
    if (builtin) {
        Emit(VOP_PUSH_THREAD);
        Emit(VOP_CALL_STATIC, declaration->GetHandle());
    } else {
        Emit(VOP_PUSH_PROCESS);
        Emit(VOP_CALL_EVENT, declaration->GetHandle());
    }

    const eTypes result = declaration->GetReturnType();
    if (!statement) {
        // The call has been emitted by now, but the error makes GenerateEvent drop the whole
        // event, so the words are not kept.
        if (result == VOTYPE_NONE) {
            Failed("%s(%d) : Error: %s function doesn't return a value.\n", GetSourceName(), line, name);
            return;
        }
        PushType(result);
        return;
    }
    switch (result) {
    case VOTYPE_NONE:
        break;
    case VOTYPE_STRING:
        // Released, not just dropped: the result owns a reference.
        m_typeStack.Push(result, 1);
        m_typeStack.Pop();
        Emit(VOP_UNLOCK);
        break;
    case VOTYPE_COORD3D:
        // Three cells need three POPs; with fewer, floats would stay on the thread's stack while
        // the type stack counts it as empty.
        m_typeStack.Push(result, 3);
        m_typeStack.Pop();
        Emit(VOP_POP);
        Emit(VOP_POP);
        Emit(VOP_POP);
        break;
    case VOTYPE_INTEGER:
    case VOTYPE_FLOAT:
    case VOTYPE_TRIGGER:
        m_typeStack.Push(result, 1);
        m_typeStack.Pop();
        Emit(VOP_POP);
        break;
    default:
        Failed("%s(%d) : Error: %s function return an unknown type.\n", GetSourceName(), line, name);
        break;
    }
}
