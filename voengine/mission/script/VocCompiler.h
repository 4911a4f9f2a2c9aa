#pragma once
#include "voengine/mission/script/VoTypes.h"
#include "voengine/mission/script/VocCountedStack.h"
#include "voengine/mission/script/VocGrammar.h"
#include "voengine/mission/script/VocLexRules.h"
#include "voengine/text/GrammarLog.h"
#include "voengine/text/ParseNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KpFile;
class KpPackage;
class VoDatabase;
class VoEventType;
class VoObject;
class VoObjectEvent;

// The mission script compiler. It cuts a script into tokens with the
// language's lexer states, parses them with its grammar and walks the tree
// once, checking the language's rules and writing objects, variables, event
// declarations and the bytecode of every event, action and timer straight
// into its database. Its log is the listing: the script's name on the first
// line, then every message in the order it arose; its error flag tells
// whether the last script failed. The first error ends the compilation;
// what the database received before it stays.
//
// The machine trusts the code it gets, so the compiler is its checker:
// every value it leaves on a thread's stack is counted on a type stack whose
// greatest depth becomes the event's stack size, and every cell index it
// emits comes from the scope that owns the cell.
class VocCompiler : public GrammarLog {
public:
    // Nesting of expressions and statements a script may use (rule
    // references inside one another; lists do not count).
    static constexpr int kMaxNesting = 256;
    // Scripts that include one another may go this many files deep.
    static constexpr int kMaxIncludeDepth = 16;
    // Largest included script file read.
    static constexpr unsigned kMaxIncludeBytes = 16u << 20;

    // includer: the compiler of the script whose "include" this compiler
    // serves, or null.
    VocCompiler(VoDatabase* database, KpPackage* packages, const VocCompiler* includer = nullptr);
    ~VocCompiler() override;

    // Compiles one script text (name: its file name, for messages) and
    // returns the listing, valid until the next compilation.
    const char* Compile(const char* text, const char* name);

    // Empties the listing, writes the name line and parses text: the parse
    // tree, or null when there is nothing to compile ("%s : Nothing to
    // do.\n", no error) or an error was reported (the listing then ends
    // with "%s : Aborting...\n").
    ParseTree Parse(const char* text, const char* name);

    // Puts a copy of path at the head of the include paths (searched
    // first). The list starts with one empty path, which stands for the
    // data root.
    void AddIncludePath(const char* path);
    const std::vector<std::string>& GetIncludePaths() const { return m_includePaths; }
    // The file under the first include path that holds it (newest first),
    // looked for in the cache, on disk and in the packages; null when none
    // does, and for a name that is absolute or climbs out with "..".
    std::unique_ptr<KpFile> OpenInclude(const char* fileName) const;

    // The name a value type is printed with.
    static const char* GetTypeName(eTypes type) { return VoTypeName(type); }
    // Appends the code that converts a value of type from to type to; on a
    // conversion that does not exist writes the casting error (line 0:
    // "(?)"), sets the error flag and returns false.
    bool Cast(eTypes from, eTypes to, int line);
    // The bytecode listing of one event's code (count words) into log,
    // which is emptied first; returns its text. Addresses are byte offsets
    // from the first word.
    const char* DumpCode(const uint32_t* code, size_t count, TextLog* log) const;

    // The chain of scripts including one another: true when this compiler
    // or one that (indirectly) includes it compiles a file of that name
    // (names compare without case, "/" and "\" alike), so including it
    // again would never end.
    bool IsInIncludeChain(const char* fileName) const;
    const VocCompiler* GetIncluder() const { return m_includer; }
    // 1 for a script compiled directly, one more per include.
    int GetIncludeDepth() const;

    VoDatabase* GetDatabase() const { return m_database; }
    KpPackage* GetPackages() const { return m_packages; }
    const VocLexRules& GetLexRules() const { return m_lexRules; }
    VocGrammar& GetGrammar() { return m_grammar; }

private:
    bool Abort();
    void ResetGenerator();
    // The tree walk: dispatches on the node's code; returns at once on an
    // error.
    void Generate(const ParseNode* node);
    void GenerateList(const ParseNode* node);
    bool Failed(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool UnknownSymbol(const ParseNode* node);

    // Objects, events and declarations.
    void GenerateObject(const ParseNode* node);
    void GenerateEvent(const ParseNode* node);
    bool GenerateAutoexecStart(const ParseNode* node, VoEventType* declaration);
    void FinishEvent();
    void DropEvent();
    void GenerateInherit(const ParseNode* node);
    void GenerateDeclaration(const ParseNode* node);
    bool DeclareName(const ParseNode* name, eTypes type);

    // Directives.
    void GenerateDirective(const ParseNode* node);
    void Include(const ParseNode* node, const char* argument);
    void DumpEvent(const VoObjectEvent* event);

    // Statements.
    void GenerateWhile(const ParseNode* node);
    void GenerateIf(const ParseNode* node);
    void GenerateWait(const ParseNode* node);
    void GenerateSync(const ParseNode* node);
    void GenerateSolitare(const ParseNode* node);
    void GenerateContinue(const ParseNode* node);
    void GenerateReturn();
    void GenerateAssignment(const ParseNode* node);
    void ReleaseSolitareLock();

    // Expressions: each pushes exactly one type stack entry on success.
    bool Expression(const ParseNode* node);
    bool ConvertTop(eTypes to, int line);
    // A binary operator and the operators chained into its right operand,
    // in one loop: each operator's left part, then the last operand, then
    // each operator's end, innermost first (the code nested calls would
    // give), so a chain of any length compiles without recursing per link.
    struct PendingOperator;
    void GenerateOperators(const ParseNode* node);
    bool BeginOperator(PendingOperator* op);
    bool EndOperator(const PendingOperator& op);
    void EmitArithmetic(int code, eTypes type);
    bool EmitComparison(int code, eTypes type, int line);
    void GenerateNot(const ParseNode* node);
    void GenerateNegate(const ParseNode* node);
    void GenerateLiteral(const ParseNode* node);
    void GenerateCoord(const ParseNode* node);
    void GenerateVariable(const ParseNode* node);
    void GenerateCall(const ParseNode* node, bool statement);

    // Variables: where a name lives for the event being compiled.
    struct Target {
        bool found;
        bool local;
        int cell;
        eTypes type;
    };
    Target Lookup(const char* name) const;
    void Store(const Target& target);

    // Code words and the type stack.
    void Emit(uint32_t word) { m_code.push_back(word); }
    void Emit(uint32_t op, uint32_t operand)
    {
        m_code.push_back(op);
        m_code.push_back(operand);
    }
    // A jump whose target is set by Patch; returns the operand's index.
    size_t EmitJump(uint32_t op);
    void Patch(size_t operand) { m_code[operand] = Here(); }
    uint32_t Here() const { return static_cast<uint32_t>(m_code.size()); }
    void EmitPushFloat(float value);
    void PushType(eTypes type) { m_typeStack.Push(type, VoTypeCells(type)); }
    eTypes PopType() { return static_cast<eTypes>(m_typeStack.Pop()); }
    eTypes TopType() const { return static_cast<eTypes>(m_typeStack.Peek()); }

    std::vector<std::string> m_includePaths;
    VocLexRules m_lexRules;
    VocGrammar m_grammar;
    VoDatabase* m_database;
    KpPackage* m_packages;
    const VocCompiler* m_includer;

    // The generator's state.
    bool m_hasDumpPath;
    std::string m_dumpPath;
    VoObject* m_object;
    VoObjectEvent* m_event;
    VoEventType* m_declaration;
    std::vector<uint32_t> m_code;
    VocCountedStack m_typeStack;
    VocCountedStack m_loopStack;
    bool m_memberSeen;
    bool m_inSolitare;
    uint32_t m_solitareStart;
    int m_solitareLock;
};
