#pragma once
#include "voengine/mission/VocGrammar.h"
#include "voengine/mission/VocLexRules.h"
#include "voengine/mission/VoTypes.h"
#include "voengine/text/GrammarLog.h"
#include "voengine/text/ParseNode.h"

#include <string>
#include <vector>

class KpPackage;
class VoDatabase;

// The mission script compiler. Its log is the listing: the script's name on
// the first line, then every message in the order it arose; its error flag
// tells whether the last script failed.
//
// This part of it is the front end: it cuts a script into tokens with the
// language's lexer states and parses them with its grammar, writing every
// lexical and parse error into the listing.
class VocCompiler : public GrammarLog {
public:
    // Nesting of expressions and statements a script may use (rule
    // references inside one another; lists do not count).
    static constexpr int kMaxNesting = 256;
    // Scripts that include one another may go this many files deep.
    static constexpr int kMaxIncludeDepth = 16;

    // includer: the compiler of the script whose "include" this compiler
    // serves, or null.
    VocCompiler(VoDatabase* database, KpPackage* packages, const VocCompiler* includer = nullptr);
    ~VocCompiler() override;

    // Empties the listing, writes the name line and parses text: the parse
    // tree, or null when there is nothing to compile ("%s : Nothing to
    // do.\n", no error) or an error was reported (the listing then ends
    // with "%s : Aborting...\n").
    ParseTree Parse(const char* text, const char* name);

    // Puts a copy of path at the head of the include paths (searched
    // first). The list starts with one empty path.
    void AddIncludePath(const char* path);
    const std::vector<std::string>& GetIncludePaths() const { return m_includePaths; }

    // The name a value type is printed with.
    static const char* GetTypeName(eTypes type) { return VoTypeName(type); }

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

    std::vector<std::string> m_includePaths;
    VocLexRules m_lexRules;
    VocGrammar m_grammar;
    VoDatabase* m_database;
    KpPackage* m_packages;
    const VocCompiler* m_includer;
};
