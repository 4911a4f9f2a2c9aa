/*
 * Puts every script fixture through the compiler twice. The first test only parses and holds the
 * result against the listing: a tree, an error or neither must each come with its own text. The
 * second compiles into a fresh database for each script, checks the code, then starts events and
 * refreshes the processes. Both take their paths from the same folder, so a script added there is
 * covered without a change here.
 */
#include "FuzzFixtures.h"
#include "ScriptStandIn.h"
#include "ScriptTestKit.h"

#include "voengine/mission/script/VoCodeCheck.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using scripttest::Front;

namespace {
// Binary mode hands the parser the fixture's bytes unchanged, line ends included. A file that
// can't be opened reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sizes are compared first because the unsigned subtraction would wrap round for a string
// shorter than the tail.
bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The fuzzer's seeds and findings (tools/fuzz/run.sh script_fuzz): each
// script parses or is refused with a complete listing, as the fuzz target
// checks.
TEST(VocFuzzFixtures, EveryScriptParsesOrIsRefusedCleanly)
{
    const std::vector<std::string> paths = FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/fuzz");
    for (const std::string& path : paths) {
        // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is kept as
        // the name.
        const std::string name = path.substr(path.rfind('/') + 1);
        Front f;
        ParseTree t = f.Parse(ReadFile(path));
        const std::string listing = f.Listing();
        if (t) {
            EXPECT_EQ(listing, "x.vos\n") << name;
            EXPECT_LE(ParseNode::Height(t.get()), VocCompiler::kMaxNesting + 2) << name;
        } else if (f.compiler.IsError()) {
            EXPECT_TRUE(EndsWith(listing, "x.vos : Aborting...\n")) << name << ": " << listing;
        } else {
            EXPECT_EQ(listing, "x.vos\nx.vos : Nothing to do.\n") << name;
        }
        // The more specific prefix comes first: "seed_errors" also begins with "seed_" and would
        // otherwise be required to parse.
        if (name.rfind("seed_errors", 0) == 0) {
            EXPECT_EQ(listing, "x.vos\nx.vos(1) Parse error: Way too many arguments.\nx.vos : Aborting...\n");
        } else if (name.rfind("seed_", 0) == 0) {
            EXPECT_NE(t, nullptr) << name << ": " << listing;
        }
    }
    // An empty or missing folder would let the loop pass without testing anything.
    EXPECT_GE(paths.size(), 3u);
}

// The same fixtures compiled with the game's built-ins, their code checked,
// and every event without arguments run for a few refreshes: nothing
// crashes and no string outlives its processes.
TEST(VocFuzzFixtures, EveryScriptCompilesToSoundCodeAndRuns)
{
    for (const std::string& path : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/fuzz")) {
        const std::string name = path.substr(path.rfind('/') + 1);
        VoDatabase db(nullptr);
        ScriptStandIn builtins(db);
        builtins.SetupVoFunctions(db);
        builtins.SetupVoServerFunctions(db);
        // A fuzzed script may well loop for ever, so the budget is set before any event starts.
        db.SetInstructionBudget(20000);
        // The outcome is left open here, since a refused script is a valid fixture; only
        // seed_machine.vos has to compile.
        db.Compile(ReadFile(path).c_str(), "fuzz.vos");
        EXPECT_EQ(VoCodeCheck::CheckAll(db), "") << name;
        if (name == "seed_machine.vos") {
            EXPECT_FALSE(db.IsError()) << db.GetCompiler()->GetText();
        }
        for (VoObject* o = db.GetObjectByName(nullptr); o; o = o->GetNext()) {
            VoProcess* p = db.NewProcess("fuzz", o, &builtins);
            // StartEvent may end the process, so the loop keeps the handle and looks the process
            // up again before each event instead of trusting the pointer.
            const uint32_t handle = p ? p->GetHandle() : 0;
            for (VoObjectEvent* ev = o->GetFirstEvent(); ev && db.GetProcess(handle); ev = ev->GetNext())
                if (ev->GetDeclaration()->GetArgumentCells() == 0)
                    db.GetProcess(handle)->StartEvent(ev->GetDeclaration()->GetName(), nullptr, true);
        }
        // Eight refreshes of 0.3 advance the processes by 2.4 in all.
        for (int i = 0; i < 8; ++i)
            db.RefreshAll(0.3f);
        // Processes still waiting may hold strings, so they go before the strings are counted.
        db.FlushProcesses();
        EXPECT_EQ(db.GetStrings().GetCount(), 0u) << name;
    }
}
} // namespace
