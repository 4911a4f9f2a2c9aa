// Code generation of statements. A statement leaves the type stack as it
// found it.
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoOpcode.h"
#include "voengine/mission/script/VocCompiler.h"
#include "voengine/mission/script/VocToken.h"

#include <cstring>
#include <vector>

// The loop starts at the condition's first instruction, so both the closing jump and a 'continue'
// in the body test the condition again: condition, JNT exit, body, JMP start, exit. The start
// stays on m_loopStack while the body is generated, so GenerateContinue finds the innermost loop
// on top.
void VocCompiler::GenerateWhile(const ParseNode* node)
{
    const uint32_t start = Here();
    m_loopStack.Push(start, 1);
    if (!Expression(node->GetChild(0)) || !ConvertTop(VOTYPE_INTEGER, node->GetLine()))
        return;
    const size_t exit = EmitJump(VOP_JNT);
    PopType();
    Generate(node->GetChild(1));
    if (IsError())
        return;
    Emit(VOP_JMP, start);
    Patch(exit);
    m_loopStack.Pop();
}

// An else-if chain is one loop: each arm jumps to the common end.
void VocCompiler::GenerateIf(const ParseNode* node)
{
    // Places of the jumps that leave the arms. In "if (a) A else if (b) B else C" two are
    // collected, after A and after B; a's JNT lands on the test of b, and b's JNT on C.
    std::vector<size_t> ends;
    for (const ParseNode* arm = node; arm;) {
        if (!Expression(arm->GetChild(0)) || !ConvertTop(VOTYPE_INTEGER, arm->GetLine()))
            return;
        const size_t skip = EmitJump(VOP_JNT);
        PopType();
        Generate(arm->GetChild(1));
        if (IsError())
            return;
        const ParseNode* otherwise = arm->GetChild(2);
        if (!otherwise) {
            Patch(skip);
            break;
        }
        ends.push_back(EmitJump(VOP_JMP));
        Patch(skip);
        if (arm->IsChain() && otherwise->GetCode() == VOC_IF) {
            arm = otherwise;
            continue;
        }
        Generate(otherwise);
        if (IsError())
            return;
        break;
    }
    for (size_t end : ends)
        Patch(end);
}

void VocCompiler::GenerateWait(const ParseNode* node)
{
    if (!Expression(node->GetChild(0)) || !ConvertTop(VOTYPE_FLOAT, node->GetLine()))
        return;
    Emit(VOP_WAIT);
    PopType();
}

void VocCompiler::GenerateSync(const ParseNode* node)
{
    const ParseNode* condition = node->GetChild(0);
    const ParseNode* timeout = node->GetChild(1);
    if (!timeout) {
        // Waits half a second before the first test.
        const uint32_t start = Here();
        EmitPushFloat(0.5f);
        PushType(VOTYPE_FLOAT);
        Emit(VOP_WAIT);
        PopType();
        if (!Expression(condition) || !ConvertTop(VOTYPE_INTEGER, node->GetLine()))
            return;
        Emit(VOP_JNT, start);
        PopType();
        return;
    }

    // Tests first; then counts the timeout down in a local of its own by
    // half a second per wait.
    if (!m_event)
        return void(UnknownSymbol(node));
    const char* left = m_event->AddNumberedVariable(VOTYPE_FLOAT);
    if (!left) {
        Failed("%s(%d) : Error: Too many variables in this event.\n", GetSourceName(), node->GetLine());
        return;
    }
    const uint32_t u = static_cast<uint32_t>(m_event->GetCellIndex(left));
    if (!Expression(condition) || !ConvertTop(VOTYPE_INTEGER, node->GetLine()))
        return;
    // A condition that already holds jumps past everything below, so the timeout expression is not
    // even evaluated.
    const size_t held = EmitJump(VOP_JT);
    PopType();
    if (!Expression(timeout) || !ConvertTop(VOTYPE_FLOAT, node->GetLine()))
        return;
    Emit(VOP_POP_LOCAL, u);
    PopType();
    // The loop comes back to this check, so the timeout is evaluated once. With 1.0 the local goes
    // 1.0, 0.5, 0.0: two waits, and a last test of the condition before 0.0 <= 0 ends the loop. A
    // timeout of 0 or less does not wait.
    const uint32_t start = Here();
    Emit(VOP_PUSH_LOCAL, u);
    EmitPushFloat(0.0f);
    PushType(VOTYPE_FLOAT);
    PushType(VOTYPE_FLOAT);
    Emit(VOP_CMPFLT_LE);
    PopType();
    PopType();
    PushType(VOTYPE_INTEGER);
    const size_t expired = EmitJump(VOP_JT);
    PopType();
    EmitPushFloat(0.5f);
    PushType(VOTYPE_FLOAT);
    Emit(VOP_WAIT);
    PopType();
    Emit(VOP_PUSH_LOCAL, u);
    EmitPushFloat(0.5f);
    PushType(VOTYPE_FLOAT);
    PushType(VOTYPE_FLOAT);
    Emit(VOP_FSUB);
    PopType();
    Emit(VOP_POP_LOCAL, u);
    PopType();
    if (!Expression(condition) || !ConvertTop(VOTYPE_INTEGER, node->GetLine()))
        return;
    Emit(VOP_JNT, start);
    PopType();
    Patch(held);
    Patch(expired);
}

// Stores 0 in the lock cell of the body being compiled. m_inSolitare stays set, since code after a
// conditional 'return' or 'continue' still runs with the lock held and needs a release of its own.
void VocCompiler::ReleaseSolitareLock()
{
    Emit(VOP_PUSH, 0);
    PushType(VOTYPE_INTEGER);
    Emit(VOP_POP_MAIN, static_cast<uint32_t>(m_solitareLock));
    PopType();
}

// The lock is a variable of the object, not of the event, so it outlives one run of the event. A
// nonzero lock sends control to the else branch, or past the statement if there is none; otherwise
// it is set to 1, the body runs and it goes back to 0. Nothing waits for the lock.
void VocCompiler::GenerateSolitare(const ParseNode* node)
{
    if (m_inSolitare) {
        Failed("%s(%d) : Error: Solitare not allowed inside solitare block.\n", GetSourceName(), node->GetLine());
        return;
    }
    if (!m_object)
        return void(UnknownSymbol(node));
    const char* lock = m_object->AddNumberedVariable(VOTYPE_INTEGER);
    if (!lock) {
        Failed("%s(%d) : Error: Object %s can't take more variables.\n", GetSourceName(), node->GetLine(),
               m_object->GetName());
        return;
    }
    const uint32_t k = static_cast<uint32_t>(m_object->GetVariableIndex(lock));
    Emit(VOP_PUSH_MAIN, k);
    PushType(VOTYPE_INTEGER);
    const size_t busy = EmitJump(VOP_JT);
    PopType();
    Emit(VOP_PUSH, 1);
    PushType(VOTYPE_INTEGER);
    Emit(VOP_POP_MAIN, k);
    PopType();

    m_inSolitare = true;
    m_solitareStart = Here();
    m_solitareLock = static_cast<int>(k);
    Generate(node->GetChild(0));
    // Cleared before the else branch is generated: that branch runs without having taken the lock,
    // so a 'return' in it must not release it, and it may contain a solitare statement itself.
    m_inSolitare = false;
    if (IsError())
        return;
    ReleaseSolitareLock();

    const ParseNode* otherwise = node->GetChild(1);
    if (!otherwise) {
        Patch(busy);
        return;
    }
    const size_t end = EmitJump(VOP_JMP);
    Patch(busy);
    Generate(otherwise);
    if (IsError())
        return;
    Patch(end);
}

void VocCompiler::GenerateContinue(const ParseNode* node)
{
    if (m_loopStack.IsEmpty()) {
        Failed("%s(%d) : Error: Illegal use of 'continue'.\n", GetSourceName(), node->GetLine());
        return;
    }
    // The comparison below is strict because a loop that opens a solitare body starts at exactly
    // m_solitareStart; its 'continue' stays inside the body and must keep the lock.
    const uint32_t start = m_loopStack.Peek();
    // Leaving a solitare body that began inside the loop frees its lock.
    if (m_inSolitare && m_solitareStart > start)
        ReleaseSolitareLock();
    Emit(VOP_JMP, start);
}

void VocCompiler::GenerateReturn()
{
    if (m_inSolitare)
        ReleaseSolitareLock();
    Emit(VOP_RETURN);
}

void VocCompiler::Store(const Target& target)
{
    const uint32_t cell = static_cast<uint32_t>(target.cell);
    const uint32_t unlockOp = target.local ? VOP_UNLOCK_LOCAL : VOP_UNLOCK_MAIN;
    const uint32_t popOp = target.local ? VOP_POP_LOCAL : VOP_POP_MAIN;
    if (target.type == VOTYPE_STRING) {
        // The unlock has to come before the pop, which overwrites the cell and its old string. The
        // new value is already on the stack, so "s = s << t" has read the old s by now.
        Emit(unlockOp, cell);
        Emit(popOp, cell);
    } else if (target.type == VOTYPE_COORD3D) {
        // The last part is on top of the stack, so the cells fill from the end: for cell 10, z
        // goes to 12, y to 11 and x to 10. The single PopType below covers all three.
        Emit(popOp, cell + 2);
        Emit(popOp, cell + 1);
        Emit(popOp, cell);
    } else {
        Emit(popOp, cell);
    }
    PopType();
}

void VocCompiler::GenerateAssignment(const ParseNode* node)
{
    const ParseNode* nameNode = node->GetChild(0);
    const char* name = nameNode && nameNode->GetText() ? nameNode->GetText() : "";
    const bool hasMember = node->GetChildCount() == 4;
    const char* member = hasMember && node->GetChild(2) ? node->GetChild(2)->GetText() : nullptr;
    const ParseNode* value = node->GetChild(hasMember ? 3 : 1);

    Target target = Lookup(name);
    if (!target.found) {
        Failed("%s(%d) : Error: %s is not declared.\n", GetSourceName(), nameNode ? nameNode->GetLine() : 0, name);
        return;
    }
    // A coord3d part is chosen by the member's first character alone; any
    // other member name leaves the whole variable the target.
    if (target.type == VOTYPE_COORD3D && member && member[0] >= 'x' && member[0] <= 'z') {
        // For a coord3d at cell 4, "pos.y" gives 4 + ('y' - 'x') = 5, a single float cell.
        target.cell += member[0] - 'x';
        target.type = VOTYPE_FLOAT;
    }
    if (!Expression(value) || !ConvertTop(target.type, node->GetLine()))
        return;
    Store(target);
}
