/*
 * Turns a script's text into a parse tree and tells failures through the listing and error flag
 * inherited from GrammarLog. Parse runs the tokenizer, the grammar and the closing checks in that
 * order, and goes on to the next stage while the flag is clear. The includer pointers link
 * compilers into a chain from the innermost script outwards, which the include queries at the end
 * walk.
 */
#include "voengine/mission/VocCompiler.h"

#include "platform/sys/NoCase.h"
#include "voengine/text/GrammarParse.h"
#include "voengine/text/GrammarRule.h"
#include "voengine/text/Tokenizer.h"

VocCompiler::VocCompiler(VoDatabase* database, KpPackage* packages, const VocCompiler* includer)
    : m_includePaths(1), m_grammar(this), m_database(database), m_packages(packages), m_includer(includer)
{
}

VocCompiler::~VocCompiler() = default;

void VocCompiler::AddIncludePath(const char* path)
{
    m_includePaths.insert(m_includePaths.begin(), path ? path : "");
}

bool VocCompiler::Abort()
{
    Printf("%s : Aborting...\n", GetSourceName());
    return false;
}

ParseTree VocCompiler::Parse(const char* text, const char* name)
{
    SetSourceName(name);
    // The name line has to be printed after this, or it would be emptied out with the old listing.
    Clear();
    Printf("%s\n", GetSourceName());

    Tokenizer tokens(text, this, &m_lexRules.Main());
    // Tested before the token list, so that a lexical error which leaves no tokens ends in
    // "Aborting" and not in "Nothing to do".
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
        // The grammar gave no tree but reported nothing, so the flag is still clear and has to be
        // set here.
        SetError();
        Abort();
        return nullptr;
    }
    // The program rule may stop before the last token; a tree that covers just the front of the
    // script counts as a failure.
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

namespace {
bool SameFile(const char* a, const char* b)
{
    // Both characters are folded before they are compared, so "Sub/A" equals "sub\a". A name that
    // is a prefix of the other differs where its zero meets a character.
    for (;; ++a, ++b) {
        unsigned char ca = pl::AsciiLower(static_cast<unsigned char>(*a));
        unsigned char cb = pl::AsciiLower(static_cast<unsigned char>(*b));
        if (ca == '/')
            ca = '\\';
        if (cb == '/')
            cb = '\\';
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}
} // namespace

bool VocCompiler::IsInIncludeChain(const char* fileName) const
{
    if (!fileName)
        return false;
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
