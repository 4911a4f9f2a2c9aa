// Feeds arbitrary text to the mission script front end (tokenizer and
// parser), to the whole compiler and the machine (every event the text
// compiles to is checked against its stack sizes and cells, then run for a
// few refreshes with the built-ins answered by a stand-in), to the
// tokenizer as the text box uses it (lines), and to the pattern matcher
// (first line the pattern, the rest the text). Each either succeeds or
// reports; a crash, a hang, a sanitizer report or a result that breaks the
// rules checked below is a finding.
#include "ScriptStandIn.h"

#include "voengine/mission/script/VoScript.h"
#include "voengine/text/TextToolkit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool ok)
{
    if (!ok)
        abort();
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void Script(const char* text)
{
    static VoDatabase database(nullptr);
    VocCompiler& compiler = *database.GetCompiler();
    ParseTree tree = compiler.Parse(text, "fuzz.vos");
    const std::string listing = compiler.GetText();
    if (tree) {
        Check(!compiler.IsError());
        Check(listing == "fuzz.vos\n");
        Check(ParseNode::Height(tree.get()) <= VocCompiler::kMaxNesting + 2);
    } else if (compiler.IsError()) {
        Check(EndsWith(listing, "fuzz.vos : Aborting...\n"));
    } else {
        Check(listing == "fuzz.vos\nfuzz.vos : Nothing to do.\n");
    }
}

void Run(const char* text)
{
    // One database for every input (its compiler and grammar are dear to
    // build); emptied and given the built-ins again each time.
    static VoDatabase db(nullptr);
    static ScriptStandIn builtins(db);
    db.FlushAll();
    builtins.SetupVoFunctions(db);
    builtins.SetupVoServerFunctions(db);
    db.SetInstructionBudget(20000);
    db.Compile(text, "fuzz.vos");
    Check(VoCodeCheck::CheckAll(db).empty());
    if (db.IsError())
        return;
    for (VoObject* o = db.GetObjectByName(nullptr); o; o = o->GetNext()) {
        VoProcess* p = db.NewProcess("fuzz", o, &builtins);
        const uint32_t handle = p ? p->GetHandle() : 0;
        // A run may kill the process: it is looked up again by its handle.
        for (VoObjectEvent* e = o->GetFirstEvent(); e && db.GetProcess(handle); e = e->GetNext())
            if (e->GetDeclaration()->GetArgumentCells() == 0)
                db.GetProcess(handle)->StartEvent(e->GetDeclaration()->GetName(), nullptr, true);
    }
    for (int i = 0; i < 8; ++i)
        db.RefreshAll(0.3f);
    db.FlushProcesses();
    Check(db.GetStrings().GetCount() == 0);
}

void Lines(const char* text)
{
    LexRuleSet lines;
    lines.AddRule(0, "*\n", nullptr, LEX_NEWLINE, nullptr);
    const std::string withEnd = std::string(text) + "\n";
    TextLog log;
    Tokenizer t(withEnd.c_str(), &log, &lines);
    int newlines = 0;
    for (const char* p = withEnd.c_str(); *p; ++p)
        newlines += *p == '\n';
    Check(!log.IsError());
    Check(t.GetCount() == newlines);
    int line = 1;
    for (const Token* k = t.GetFirst(); k; k = k->GetNext())
        Check(k->GetLine() == ++line && EndsWith(k->GetText(), "\n"));
}

void Pattern(const char* text)
{
    const char* newline = strchr(text, '\n');
    if (!newline || newline - text > 64)
        return;
    const std::string pattern(text, static_cast<size_t>(newline - text));
    const unsigned char* input = reinterpret_cast<const unsigned char*>(newline + 1);
    const size_t length = strlen(newline + 1);
    PatternMatcher m;
    const unsigned char* end = m.MatchPattern(pattern.c_str(), input);
    Check(!end || (end >= input && end <= input + length));

    LexRuleSet set;
    set.AddRule(1, pattern.c_str(), nullptr, 0, nullptr);
    const LexRule* rule = nullptr;
    const unsigned char* ruleEnd = m.Match(input, &set, &rule);
    Check(!ruleEnd || (ruleEnd > input && ruleEnd == end && rule == set.GetNext(nullptr)));
    // Skipping rules by their first character never hides a match.
    Check(!end || end == input || ruleEnd == end);

    m.ClearClass();
    m.ParseClass(pattern.c_str());
    for (size_t i = 0; i < length; ++i)
        m.TestChar(input[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Script(text.c_str());
    Run(text.c_str());
    Lines(text.c_str());
    Pattern(text.c_str());
    return 0;
}
