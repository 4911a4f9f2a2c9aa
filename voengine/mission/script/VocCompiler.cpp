/*
 * Turns script text into a parse tree and walks the tree to produce bytecode, collecting messages
 * in a listing as it goes. Compile runs Parse, resets the generator state and calls Generate,
 * which picks a generator by node code. The error flag steers the walk: Failed sets it and
 * Generate does nothing once it is set, so the recursion unwinds. Code words gather in m_code,
 * where a jump is written with a zero operand and patched once its target is known. Compilers
 * serving an include link to their includer, which gives the chain for the loop and depth checks.
 */
#include "voengine/mission/script/VocCompiler.h"

#include "platform/sys/NoCase.h"
#include "voengine/mission/script/VoConversion.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoOpcode.h"
#include "voengine/mission/script/VocToken.h"
#include "voengine/text/GrammarParse.h"
#include "voengine/text/GrammarRule.h"
#include "voengine/text/Tokenizer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

VocCompiler::VocCompiler(VoDatabase* database, KpPackage* packages, const VocCompiler* includer)
    : m_includePaths(1), m_grammar(this), m_database(database), m_packages(packages), m_includer(includer),
      m_hasDumpPath(false), m_object(nullptr), m_event(nullptr), m_declaration(nullptr), m_memberSeen(false),
      m_inSolitare(false), m_solitareStart(0), m_solitareLock(0)
{
}

VocCompiler::~VocCompiler()
{
    delete m_event;
}

void VocCompiler::AddIncludePath(const char* path)
{
    m_includePaths.insert(m_includePaths.begin(), path ? path : "");
}

// Only writes the closing line and leaves the error flag alone, so the branches of Parse that
// write their own error message call SetError first.
bool VocCompiler::Abort()
{
    Printf("%s : Aborting...\n", GetSourceName());
    return false;
}

ParseTree VocCompiler::Parse(const char* text, const char* name)
{
    SetSourceName(name);
    Clear();
    Printf("%s\n", GetSourceName());

    Tokenizer tokens(text, this, &m_lexRules.Main());
    if (IsError()) {
        Abort();
        return nullptr;
    }
    if (!tokens.GetFirst()) {
        Printf("%s : Nothing to do.\n", GetSourceName());
        return nullptr;
    }

    GrammarParse parse(tokens.GetFirst(), this, kMaxNesting);
    GrammarCursor cursor = parse.Begin();
    ParseTree tree = m_grammar.Program().Parse(cursor, nullptr, 0);
    if (IsError()) {
        Abort();
        return nullptr;
    }
    if (!tree) {
        Printf("%s : Parse error: ???\n", GetSourceName());
        SetError();
        Abort();
        return nullptr;
    }
    // The program rule can match just the leading part of the tokens; the first one it left unread
    // gives the line for the message.
    if (const Token* left = cursor.Current()) {
        Printf("%s(%d) : Syntax error: End of file expected.\n", GetSourceName(), left->GetLine());
        SetError();
        Abort();
        return nullptr;
    }
    if (!parse.CheckHeight(tree.get())) {
        Abort();
        return nullptr;
    }
    return tree;
}

void VocCompiler::ResetGenerator()
{
    // The dump path and memberSeen carry over: an object start resets both.
    m_object = nullptr;
    DropEvent();
    m_declaration = nullptr;
    // Compile clears the code when it ends but not the two stacks, so entries left by a script
    // that stopped midway are dropped here, before the next one is generated.
    m_code.clear();
    m_typeStack.Reset();
    m_loopStack.Reset();
    m_inSolitare = false;
}

const char* VocCompiler::Compile(const char* text, const char* name)
{
    ParseTree tree = Parse(text ? text : "", name);
    if (!tree)
        return GetText();
    ResetGenerator();
    Generate(tree.get());
    // Whatever an error left half done goes; the parse tree, which the dump
    // path may point into, goes with this call.
    DropEvent();
    m_object = nullptr;
    m_declaration = nullptr;
    m_hasDumpPath = false;
    m_code.clear();
    return GetText();
}

namespace {
bool SameFile(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = pl::AsciiLower(static_cast<unsigned char>(*a));
        unsigned char cb = pl::AsciiLower(static_cast<unsigned char>(*b));
        if (ca == '/')
            ca = '\\';
        if (cb == '/')
            cb = '\\';
        if (ca != cb)
            return false;
        // Equal characters up to a terminator mean that both names end here, since a shorter name
        // would already have differed at its own terminator. "Maps/A.txt" and "maps\a.txt" match.
        if (ca == 0)
            return true;
    }
}
} // namespace

bool VocCompiler::IsInIncludeChain(const char* fileName) const
{
    if (!fileName)
        return false;
    // The walk starts at this compiler, so a script that includes itself is caught as well as a
    // longer loop.
    for (const VocCompiler* c = this; c; c = c->m_includer)
        if (SameFile(c->GetSourceName(), fileName))
            return true;
    return false;
}

int VocCompiler::GetIncludeDepth() const
{
    int depth = 0;
    for (const VocCompiler* c = this; c; c = c->m_includer)
        ++depth;
    return depth;
}

bool VocCompiler::Failed(const char* format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    // The finished message goes through "%s" so that a percent sign in a file name is not read as
    // a format again. Text beyond 1023 characters has been cut off by then.
    Printf("%s", message);
    SetError();
    return false;
}

bool VocCompiler::UnknownSymbol(const ParseNode* node)
{
    const Token* first = node ? node->GetChildToken(0) : nullptr;
    if (first)
        return Failed("%s(%d) : Error: Unknown symbol.\n", GetSourceName(), first->GetLine());
    return Failed("%s(?) : Error: Unknown symbol.\n", GetSourceName());
}

void VocCompiler::GenerateList(const ParseNode* node)
{
    // Long lists are chains of sequence nodes: walked in a loop, so their
    // length costs no stack.
    for (const ParseNode* n = node; n;) {
        const int count = n->GetChildCount();
        const bool sequence = n->IsSequence() && count > 0;
        for (int i = 0; i < (sequence ? count - 1 : count); ++i) {
            Generate(n->GetChild(i));
            if (IsError())
                return;
        }
        // The last child of a sequence is taken as the rest of the list, so its children are
        // generated and not the node itself. For a sequence of a and a rest that holds b, the
        // order is a, then b.
        n = sequence ? n->GetChild(count - 1) : nullptr;
    }
}

void VocCompiler::Generate(const ParseNode* node)
{
    // A null child is simply skipped, and callers can generate several children in a row without
    // testing for an error in between.
    if (!node || IsError())
        return;
    if (VocIsBinaryOperator(node->GetCode()))
        return GenerateOperators(node);
    switch (node->GetCode()) {
    case VOC_SEMICOLON:
    case VOC_LBRACE:
        GenerateList(node);
        break;
    case VOC_DIRECTIVE:
        GenerateDirective(node);
        break;
    case VOC_OBJECT:
        GenerateObject(node);
        break;
    case VOC_EVENT:
    case VOC_ACTION:
    case VOC_TIMER:
        GenerateEvent(node);
        break;
    case VOC_INHERIT:
        GenerateInherit(node);
        break;
    case VOC_TYPE_STRING:
    case VOC_TYPE_INT:
    case VOC_TYPE_FLOAT:
    case VOC_TYPE_COORD3D:
    case VOC_TYPE_TRIGGER:
        GenerateDeclaration(node);
        break;
    case VOC_KILL:
        Emit(VOP_KILL);
        break;
    case VOC_CONTINUE:
        GenerateContinue(node);
        break;
    case VOC_RETURN:
        GenerateReturn();
        break;
    case VOC_WAIT:
        GenerateWait(node);
        break;
    case VOC_SYNC:
        GenerateSync(node);
        break;
    case VOC_WHILE:
        GenerateWhile(node);
        break;
    case VOC_IF:
        GenerateIf(node);
        break;
    case VOC_SOLITARE:
        GenerateSolitare(node);
        break;
    case VOC_CALL_STATEMENT:
        GenerateCall(node, true);
        break;
    case VOC_CALL:
        GenerateCall(node, false);
        break;
    case VOC_ASSIGN:
        GenerateAssignment(node);
        break;
    case VOC_NEGATE:
        GenerateNegate(node);
        break;
    case VOC_LOGICAL_NOT:
        GenerateNot(node);
        break;
    case VOC_STRING:
    case VOC_NULL:
    case VOC_TRUE:
    case VOC_FALSE:
    case VOC_INTEGER:
    case VOC_FLOAT:
        GenerateLiteral(node);
        break;
    case VOC_COORD3D:
        GenerateCoord(node);
        break;
    case VOC_IDENTIFIER:
        GenerateVariable(node);
        break;
    default:
        UnknownSymbol(node);
        break;
    }
}

bool VocCompiler::Cast(eTypes from, eTypes to, int line)
{
    const VoConversion conversion = VoGetConversion(from, to);
    if (!conversion.valid) {
        if (line)
            return Failed("%s(%d) : Error: Invalid casting: %s to %s.\n", GetSourceName(), line, GetTypeName(from),
                          GetTypeName(to));
        return Failed("%s(?) : Error: Invalid casting: %s to %s.\n", GetSourceName(), GetTypeName(from),
                      GetTypeName(to));
    }
    // A valid conversion may need no code, one opcode, or an opcode with an operand. The type
    // stack is not changed here, so recording the new type is left to the caller.
    if (conversion.words >= 1)
        Emit(static_cast<uint32_t>(conversion.opcode));
    if (conversion.words == 2)
        Emit(static_cast<uint32_t>(conversion.operand));
    return true;
}

size_t VocCompiler::EmitJump(uint32_t op)
{
    Emit(op, 0);
    // With 10 words already emitted, the opcode lands at 10 and its operand at 11, so 11 is
    // returned; Patch(11) called at 20 words then writes 20 there. An index stays valid when the
    // vector grows, which a pointer would not.
    return m_code.size() - 1;
}

void VocCompiler::EmitPushFloat(float value)
{
    uint32_t bits;
    // Copies the bit pattern, so 1.0f is pushed as 0x3F800000, where a numeric conversion would
    // push 1. The type stack is left to the caller.
    memcpy(&bits, &value, sizeof(bits));
    Emit(VOP_PUSH, bits);
}
